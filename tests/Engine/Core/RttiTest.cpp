/*
 * Checks the runtime type records: how a class name is cut from a qualified name, how RegisterType
 * links a record to its parent, and how IsA and GetType answer from those links. The registry is
 * shared by the whole process, so the linking and conflict tests each use made-up names of their
 * own; a name that is already registered would change what they see. The small classes below
 * provide a declared chain down from IBase.
 */
#include <gtest/gtest.h>

#include "Core/KTZBase.h"
#include "Core/KTZRtti.h"
#include "common/ReportTrap.h"

using namespace KTZ;

namespace {
class RttiSample : public IBase {
public:
    KTZ_RTTI(RttiSample, IBase)
};
class RttiSampleChild : public RttiSample {
public:
    KTZ_RTTI(RttiSampleChild, RttiSample)
};
class RttiUndeclared : public RttiSampleChild {}; // answers with its nearest declared ancestor
} // namespace

TEST(TypeName, QualifiedNamesKeepTheLastPart) {
    struct Case {
        const char* qualified;
        const char* expected;
    };
    // The cut is made at the last "::", even inside template arguments, which is why
    // TResource<class KTZ::Model> gives "Model>" with its bracket. A name without "::" comes back
    // unchanged.
    const Case cases[] = {
        {"class KTZ::GameObject", "GameObject"},
        {"class KTZ::TResource<class KTZ::Model>", "Model>"},
        {"KTZ::Space", "Space"},
        {"Plain", "Plain"},
        {"struct KTZ::CollisionStayEvent", "CollisionStayEvent"},
    };
    for (const Case& c : cases) EXPECT_EQ(TypeNameFromQualified(c.qualified), c.expected) << c.qualified;
}

TEST(TypeName, DeclaredClassesUseTheirBareName) {
    EXPECT_EQ(TypeName<RttiSample>(), "RttiSample");
    EXPECT_EQ(TypeName<IBase>(), "IBase");
}

TEST(Rtti, ParentNamedBeforeItRegistersIsLinkedLater) {
    // Naming an unknown parent creates a record for it that has no parent itself yet.
    Rtti* b = RegisterType("RttiTestB", "RttiTestA");
    ASSERT_NE(b->parent, nullptr);
    EXPECT_EQ(b->parent->name, "RttiTestA");
    EXPECT_EQ(b->parent->parent, nullptr);

    // The late registration completes the chain B, A, IBase, so IsA on B now reaches IBase, and A
    // lists B among its children.
    Rtti* a = RegisterType("RttiTestA", "IBase");
    EXPECT_EQ(b->parent, a);
    EXPECT_EQ(a->parent, IBase::TypeOf());
    EXPECT_EQ(a->children.at("RttiTestB"), b);
    EXPECT_TRUE(b->IsA(IBase::TypeOf()));
}

TEST(Rtti, ConflictingParentIsReportedAndTheFirstParentStays) {
    KTZTest::ReportTrap trap;
    Rtti* b = RegisterType("RttiConflictB", "RttiConflictA");
    // A second parent for a known name gives back the existing record unchanged and raises one
    // report, caught by the trap set up above. The report's text, file and line are compared
    // exactly.
    Rtti* again = RegisterType("RttiConflictB", "RttiConflictC");
    EXPECT_EQ(again, b);
    EXPECT_EQ(b->parent->name, "RttiConflictA");
    ASSERT_EQ(trap.reports.size(), 1u);
    EXPECT_EQ(trap.reports[0].caption, "ASSERT FAILED!");
    EXPECT_EQ(trap.reports[0].message, "RTTI Error conflicting Parent!\n");
    EXPECT_EQ(trap.reports[0].file, "src/Engine/Core/KTZRtti");
    EXPECT_EQ(trap.reports[0].line, 24);
    // A consistent repeat is quiet.
    RegisterType("RttiConflictB", "RttiConflictA");
    EXPECT_EQ(trap.reports.size(), 1u);
}

TEST(Rtti, IsAWalksAncestorsOnly) {
    const Rtti* child = RttiSampleChild::TypeOf();
    EXPECT_TRUE(child->IsA(child));
    EXPECT_TRUE(child->IsA(RttiSample::TypeOf()));
    EXPECT_TRUE(child->IsA(IBase::TypeOf()));
    EXPECT_FALSE(RttiSample::TypeOf()->IsA(child));
}

TEST(Rtti, GetTypeAnswersTheNearestDeclaredClass) {
    // The class has no KTZ_RTTI of its own, so it inherits the GetType of RttiSampleChild.
    RttiUndeclared object;
    EXPECT_EQ(object.GetType(), RttiSampleChild::TypeOf());
    IBase base;
    EXPECT_EQ(base.GetType(), IBase::TypeOf());
}

TEST(Rtti, RegistryIteratesInByteOrder) {
    RegisterType("Camera", "IComp");
    RegisterType("AudioSourceComp", "IComp");
    RegisterType("Collider", "TransformComp");
    RegisterType("aLowerCase", nullptr);
    std::vector<std::string> names;
    for (const auto& [name, record] : TypeRegistry()) names.push_back(name);
    // A name that is not found gets the position names.size(), behind all the others.
    auto pos = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(pos("AudioSourceComp"), pos("Camera"));
    EXPECT_LT(pos("Camera"), pos("Collider"));
    EXPECT_LT(pos("Collider"), pos("aLowerCase")); // upper case before lower case
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST(IBase, StartsUnnamedWithIdMinusOneAndEnabled) {
    IBase object;
    EXPECT_EQ(object.name, "");
    EXPECT_EQ(object.id, -1);
    EXPECT_TRUE(object.enabled);
    // SetEnabled returns the state it has just set, not whether something changed: switching off
    // gives false, switching on gives true.
    EXPECT_FALSE(object.SetEnabled(false));
    EXPECT_FALSE(object.enabled);
    EXPECT_TRUE(object.SetEnabled(true));
}
