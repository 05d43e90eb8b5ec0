// Skin activity, IK, transform and path constraints, with expectations worked out by hand from
// the posing rules.
#include "RigTestUtil.h"

#include <cmath>

using namespace rig;
using rigtest::Doc;
using rigtest::Read;

namespace {

// Tolerance for world positions and scales in the checks that name it; angles, in degrees, get
// wider limits of their own.
constexpr float kTol = 2e-3f;

// Loads a rig body and poses it once, constraints included. The data is declared before the
// skeleton built from it, so the skeleton is destroyed first; keep that order.
struct Posed {
    explicit Posed(const std::string& body) {
        auto loaded = Read(Doc(body));
        EXPECT_TRUE(loaded.data) << loaded.error;
        data = std::move(loaded.data);
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed load is recorded
        // and the skeleton stays null. Each test must therefore assert p.skeleton before it calls
        // B.
        if (!data) return;
        skeleton = std::make_unique<Skeleton>(*data);
        skeleton->SetToSetupPose(); // one update from the setup pose (a local constraint may write the pose)
        skeleton->UpdateWorldTransform();
    }
    // The result is dereferenced unchecked: pass only names that the test's JSON defines.
    Bone& B(const char* name) { return *skeleton->FindBone(name); }
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
};

// arm (skin) -> hand (skin) -> ring; the skin lists only hand, which brings arm in with it.
TEST(Skeleton, SkinBoneActivatesItsParentsAndItsConstraints) {
    Posed p(R"("bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "skin": true},
        {"name": "hand", "parent": "arm", "x": 5, "skin": true}, {"name": "ring", "parent": "hand"},
        {"name": "aim", "parent": "root"}],
        "ik": [{"name": "follow", "bones": ["aim"], "target": "hand"}],
        "skins": [{"name": "default"}, {"name": "gloved", "bones": ["hand"]}])");
    ASSERT_TRUE(p.skeleton);
    // No skin has been set yet, so both skin bones are off.
    EXPECT_FALSE(p.B("arm").active);
    EXPECT_FALSE(p.B("hand").active);
    EXPECT_TRUE(p.B("ring").active); // not a skin bone: always on
    // The constraint moves "aim", an ordinary bone, but its target "hand" is off, and that is
    // enough to switch it off.
    EXPECT_FALSE(p.skeleton->GetIkConstraints()[0]->active);

    ASSERT_TRUE(p.skeleton->SetSkin("gloved"));
    // Positions are stale until this update; the checks on worldX below need it.
    p.skeleton->UpdateWorldTransform();
    EXPECT_TRUE(p.B("arm").active);
    EXPECT_TRUE(p.B("hand").active);
    EXPECT_TRUE(p.skeleton->GetIkConstraints()[0]->active);
    // The arm's 10 plus the hand's 5. Were the arm left inactive, the hand would have no valid
    // parent transform to build on.
    EXPECT_NEAR(p.B("hand").worldX, 15, kTol); // placed under its parent, not at the origin
    EXPECT_NEAR(p.B("ring").worldX, 15, kTol);
}

// One rig and the pose expected after its IK has run. A case with a single bone fills the second
// entry with a null name, which the test skips. The strings are only pointed to, so they must
// outlive the tests.
struct IkCase {
    const char* name;
    const char* body;
    struct Expect {
        const char* bone;
        float rotation, scaleX;
    } expect[2];
};
// GoogleTest finds this through the argument's namespace and prints the case by name; without it a
// failure would show the struct's raw bytes.
inline void PrintTo(const IkCase& c, std::ostream* os) { *os << c.name; }

class IkSolve : public ::testing::TestWithParam<IkCase> {};

TEST_P(IkSolve, GivesTheHandWorkedPose) {
    const IkCase& k = GetParam();
    Posed p(k.body);
    ASSERT_TRUE(p.skeleton);
    for (const auto& e : k.expect) {
        if (!e.bone) continue;
        SCOPED_TRACE(e.bone);
        // The applied values are read, not the pose ones, because that is where the solver leaves
        // its result.
        EXPECT_NEAR(p.B(e.bone).arotation, e.rotation, 0.01f);
        EXPECT_NEAR(p.B(e.bone).ascaleX, e.scaleX, kTol);
    }
}

// Two bones of length 10 under g; the target t. `g` and `ik` vary per case.
std::string TwoBone(const std::string& g, const std::string& target, const std::string& ik) {
    // The arguments are JSON fragments pasted into objects. g and ik follow an existing key, so
    // they are empty or start with a comma; target follows a comma, so it must not be empty or
    // start with one.
    return R"("bones": [{"name": "root"}, {"name": "g", "parent": "root")" + g +
           R"(}, {"name": "p", "parent": "g", "length": 10}, {"name": "c", "parent": "p", "x": 10, "length": 10},
        {"name": "t", "parent": "root", )" +
           target + R"(}], "ik": [{"name": "k", "bones": ["p", "c"], "target": "t")" + ik + "}]";
}

// In g's space the first bone lies along x to (10, 0) and the second turns 90 degrees up to (10,
// 10).
const std::string kMirroredUp = TwoBone(R"(, "scaleX": -1)", R"("x": -10, "y": 10)", "");
// The same target with the knee on the other side: up to (0, 10), then -90 degrees across to (10,
// 10).
const std::string kMirroredDown = TwoBone(R"(, "scaleX": -1)", R"("x": -10, "y": 10)", R"(, "bendPositive": false)");
// With the target eased in to 17.75 the bones form an isosceles triangle with half base 8.875.
// acos(8.875 / 10) is 27.44 degrees, so the first bone turns by -27.44 and the second back by
// twice that, 54.88.
const std::string kSoft = TwoBone("", R"("x": 18)", R"(, "softness": 4)");
// The reach is 20, so the scale is 25 / 20 = 1.25. It goes on the first bone only; the second
// inherits it, which is why its own scale is still 1.
const std::string kStretch = TwoBone("", R"("x": 25)", R"(, "stretch": true)");
// The full solution is 90 degrees and a scale of 15 / 10. Half the mix gives 45 degrees and 1 +
// 0.5 * 0.5 = 1.25.
const std::string kOneBoneStretch = R"("bones": [{"name": "root"}, {"name": "p", "parent": "root", "length": 10},
        {"name": "t", "parent": "root", "y": 15}],
        "ik": [{"name": "k", "bones": ["p"], "target": "t", "stretch": true, "mix": 0.5}])";
// The target is nearer than the tip, so the scale is 4 / 10 = 0.4.
const std::string kOneBoneCompress = R"("bones": [{"name": "root"}, {"name": "p", "parent": "root", "length": 10},
        {"name": "t", "parent": "root", "x": 4}],
        "ik": [{"name": "k", "bones": ["p"], "target": "t", "compress": true, "uniform": true}])";
// The mirrored bone already points along -x at its target, so the rotation is 0. The target is out
// of reach at 15 against 10, yet the scale has to stay -1.
const std::string kOneBoneMirroredNoStretch = R"("bones": [{"name": "root"},
        {"name": "p", "parent": "root", "length": 10, "scaleX": -1}, {"name": "t", "parent": "root", "x": -15}],
        "ik": [{"name": "k", "bones": ["p"], "target": "t", "stretch": true}])";

INSTANTIATE_TEST_SUITE_P(
    Cases, IkSolve,
    ::testing::Values(
        // g mirrors x: the target (-10, 10) is (10, 10) in g's space, the knee bends counter-clockwise there.
        IkCase{"twoBonesUnderAMirroredParent", kMirroredUp.c_str(), {{"p", 0, 1}, {"c", 90, 1}}},
        IkCase{"twoBonesUnderAMirroredParentBentTheOtherWay", kMirroredDown.c_str(), {{"p", 90, 1}, {"c", -90, 1}}},
        // sd = 18 - 20 + 4 = 2, p = 0.25 / 18: the target comes in to 17.75.
        IkCase{"softnessPullsTheJointIn", kSoft.c_str(), {{"p", -27.44f, 1}, {"c", 54.88f, 1}}},
        IkCase{"stretchReachesAFarTarget", kStretch.c_str(), {{"p", 0, 1.25f}, {"c", 0, 1}}},
        IkCase{"oneBoneStretchAtHalfMix", kOneBoneStretch.c_str(), {{"p", 45, 1.25f}, {nullptr, 0, 0}}},
        IkCase{"oneBoneCompressesToANearTarget", kOneBoneCompress.c_str(), {{"p", 0, 0.4f}, {nullptr, 0, 0}}},
        IkCase{"mirroredBoneNeverStretches", kOneBoneMirroredNoStretch.c_str(), {{"p", 0, -1}, {nullptr, 0, 0}}}));

TEST(IkSolve, MirroredTwoBoneChainPutsTheTipOnTheTarget) {
    Posed p(kMirroredUp);
    ASSERT_TRUE(p.skeleton);
    const Bone& c = p.B("c");
    // Takes the second bone's local tip, 10 along its x axis, to world space. This covers g's
    // mirroring, which the local angles checked above do not show by themselves.
    EXPECT_NEAR(c.worldX + c.a * 10, -10, kTol);
    EXPECT_NEAR(c.worldY + c.c * 10, 10, kTol);
}

// The flags are pasted after the last mix value, so they are empty or start with a comma. shearY
// is the applied shear expected and poseShearY the one in the pose; the forms differ in which of
// them they change.
struct TransformCase {
    const char* name;
    const char* flags;
    float scaleX, shearY, poseShearY;
};
inline void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class TransformForms : public ::testing::TestWithParam<TransformCase> {};

// T at (10, 0), rotation 30, scaleX 1.5, shearY 20; B at the origin with scaleX 2. Rotate, scale
// and shear mixes 0.5, translate 1, no offsets.
TEST_P(TransformForms, MoveTheBoneAsWorkedOut) {
    const TransformCase& k = GetParam();
    Posed p(std::string(R"("bones": [{"name": "root"},
        {"name": "t", "parent": "root", "x": 10, "rotation": 30, "scaleX": 1.5, "shearY": 20},
        {"name": "b", "parent": "root", "scaleX": 2}],
        "transform": [{"name": "k", "bones": ["b"], "target": "t", "mixRotate": 0.5, "mixScaleX": 0.5,
                       "mixScaleY": 0, "mixShearY": 0.5)") +
            k.flags + "}]");
    ASSERT_TRUE(p.skeleton);
    const Bone& b = p.B("b");
    // The same in all four forms: half of the target's 30 degrees, as the bone has no rotation of
    // its own.
    EXPECT_NEAR(b.arotation, 15, 0.01f);
    // The JSON leaves out the translate mixes, and the bone moves all the way to the target.
    EXPECT_NEAR(b.worldX, 10, kTol);
    EXPECT_NEAR(b.worldY, 0, kTol);
    EXPECT_NEAR(b.ascaleX, k.scaleX, kTol);
    EXPECT_NEAR(b.ashearY, k.shearY, 0.01f);
    // Checked next to the applied shear because the local absolute form is expected to put its 10
    // degrees here, leaving the applied value at 0.
    EXPECT_NEAR(b.shearY, k.poseShearY, 0.01f);
}

// Shear is 20 * 0.5 = 10 throughout. For scaleX, world absolute mixes 2 towards 1.5 and gets 1.75;
// local absolute expects that mix divided by the bone's own scale, 1.75 / 2 = 0.875. Both relative
// forms multiply by the target's excess over 1: 2 * (1 + 0.5 * 0.5) = 2.5.
INSTANTIATE_TEST_SUITE_P(Forms, TransformForms,
                         ::testing::Values(TransformCase{"worldAbsolute", "", 1.75f, 10, 0},
                                           TransformCase{"worldRelative", R"(, "relative": true)", 2.5f, 10, 0},
                                           TransformCase{"localAbsolute", R"(, "local": true)", 0.875f, 0, 10},
                                           TransformCase{"localRelative", R"(, "local": true, "relative": true)", 2.5f,
                                                         10, 0}));

// One path, one set of constraint modes and the world pose of each bone. At most three bones fit
// in expect, and entries from the bone count on are not read. The constraint text follows an
// existing key, so it is empty or starts with a comma.
struct PathCase {
    const char* name;
    const char* vertices; // two knots: in0, p0, out0, in1, p1, out1
    const char* constraint;
    bool constantSpeed;
    int bones;
    struct Expect {
        float x, y, rotation, scaleX;
    } expect[3];
};
inline void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathSolve : public ::testing::TestWithParam<PathCase> {};

// A chain of bones of length 30 on the path shown by slot "rail".
TEST_P(PathSolve, PlacesTheBonesAsWorkedOut) {
    const PathCase& k = GetParam();
    std::string bones = R"({"name": "root"}, {"name": "b0", "parent": "root", "length": 30})";
    std::string names = R"("b0")";
    // Each further bone sits at the tip of the one before, x = 30, so unconstrained they form a
    // straight line of 30-unit steps. The same loop lists their names for the constraint.
    for (int i = 1; i < k.bones; ++i) {
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) +
                 R"(", "x": 30, "length": 30})";
        names += R"(, "b)" + std::to_string(i) + R"(")";
    }
    Posed p(R"("bones": [)" + bones + R"(], "slots": [{"name": "rail", "bone": "root", "attachment": "curve"}],
        "path": [{"name": "k", "bones": [)" +
            names + R"(], "target": "rail", "positionMode": "fixed")" + k.constraint +
            R"(}],
        "skins": [{"name": "default", "attachments": {"rail": {"curve": {"type": "path", "vertexCount": 6,
            "constantSpeed": )" +
            (k.constantSpeed ? "true" : "false") + R"(, "lengths": [90, 90], "vertices": [)" + k.vertices + "]}}}}]");
    ASSERT_TRUE(p.skeleton);
    for (int i = 0; i < k.bones; ++i) {
        SCOPED_TRACE(i);
        // Index 0 is the root, so bone i of the chain is at i + 1.
        const Bone& b = *p.skeleton->GetBones()[i + 1];
        const auto& e = k.expect[i];
        EXPECT_NEAR(b.worldX, e.x, 0.01f);
        EXPECT_NEAR(b.worldY, e.y, 0.01f);
        // World values, because the bones are nested: a local rotation would be relative to the
        // previous bone's new direction.
        EXPECT_NEAR(b.GetWorldRotationX(), e.rotation, 0.02f);
        EXPECT_NEAR(b.GetWorldScaleX(), e.scaleX, 1e-3f);
    }
}

// x(t) = 90 (3t^2 - 2t^3): even steps along it are at t = 0.38627 (x = 29.912) and x = 60.088.
const char* kStraight = "-10, 0, 0, 0, 0, 0, 90, 0, 90, 0, 100, 0";
// Symmetric arch: its middle (45, 30) is half way along, level; it leaves (0, 0) straight up.
const char* kArch = "0, -40, 0, 0, 0, 40, 90, 40, 90, 0, 90, -40";

// On the straight path of length 90, a bone length of 30, a fixed spacing of 30 and a third of the
// path all mean the same step, so those cases share their results. Proportional spacing fits the
// chain to the path: three tangent bones need two gaps, 0, 45, 90, whereas chainScale also needs
// an end point for the last bone, so two bones already use both gaps. A chainScale factor is the
// distance to the next point over the bone length, 60.088 - 29.912 = 30.176 over 30 for the middle
// bone.
INSTANTIATE_TEST_SUITE_P(
    Modes, PathSolve,
    ::testing::Values(
        PathCase{
            "straightLengthTangent", kStraight, "", true, 3, {{0, 0, 0, 1}, {29.912f, 0, 0, 1}, {60.088f, 0, 0, 1}}},
        PathCase{"straightFixed",
                 kStraight,
                 R"(, "spacingMode": "fixed", "spacing": 30)",
                 true,
                 3,
                 {{0, 0, 0, 1}, {29.912f, 0, 0, 1}, {60.088f, 0, 0, 1}}},
        PathCase{"straightPercent",
                 kStraight,
                 R"(, "spacingMode": "percent", "spacing": 0.3333333)",
                 true,
                 3,
                 {{0, 0, 0, 1}, {29.912f, 0, 0, 1}, {60.088f, 0, 0, 1}}},
        PathCase{"straightProportional",
                 kStraight,
                 R"(, "spacingMode": "proportional", "spacing": 1)",
                 true,
                 3,
                 {{0, 0, 0, 1}, {45, 0, 0, 1}, {90, 0, 0, 1}}},
        // Chain: each bone starts at the tip of the one before.
        PathCase{"straightChain",
                 kStraight,
                 R"(, "rotateMode": "chain")",
                 true,
                 3,
                 {{0, 0, 0, 1}, {30, 0, 0, 1}, {60, 0, 0, 1}}},
        PathCase{"straightChainScale",
                 kStraight,
                 R"(, "rotateMode": "chainScale")",
                 true,
                 3,
                 {{0, 0, 0, 29.912f / 30}, {29.912f, 0, 0, 30.176f / 30}, {60.088f, 0, 0, 29.912f / 30}}},
        // Without constant speed the curve's own parameter is the fraction: t = 1/3, 2/3.
        PathCase{
            "straightByParameter", kStraight, "", false, 3, {{0, 0, 0, 1}, {23.333f, 0, 0, 1}, {66.667f, 0, 0, 1}}},
        PathCase{"archTangentProportional",
                 kArch,
                 R"(, "spacingMode": "proportional", "spacing": 1)",
                 true,
                 3,
                 {{0, 0, 90, 1}, {45, 30, 0, 1}, {90, 0, -90, 1}}},
        // Two bones spread over the arch: (0, 0) -> (45, 30) -> (90, 0), each stretched from 30 to 54.08.
        PathCase{"archChainScaleProportional",
                 kArch,
                 R"(, "rotateMode": "chainScale", "spacingMode": "proportional", "spacing": 1)",
                 true,
                 2,
                 {{0, 0, 33.690f, 54.083f / 30}, {45, 30, -33.690f, 54.083f / 30}, {}}},
        // b0 aims at the middle (45, 30): 33.69 degrees, tip at (24.96, 16.64); b1 starts there and
        // aims at the end (90, 0): -14.35 degrees.
        PathCase{"archChainPercent",
                 kArch,
                 R"(, "rotateMode": "chain", "spacingMode": "percent", "spacing": 0.5)",
                 true,
                 2,
                 {{0, 0, 33.690f, 1}, {24.962f, 16.641f, -14.349f, 1}, {}}}));

// Deform keys move a path like a mesh, and the bones on it follow.
TEST(PathSolve, DeformKeysMoveThePath) {
    // The key's ten offsets leave the first vertex alone and move the next four by (10, 5). Those
    // four are both knots and the handles between them, so the whole curve shifts; the outer
    // handles do not shape it.
    auto loaded = Read(Doc(std::string(R"("bones": [{"name": "root"}, {"name": "b0", "parent": "root", "length": 30}],
        "slots": [{"name": "rail", "bone": "root", "attachment": "curve"}],
        "path": [{"name": "k", "bones": ["b0"], "target": "rail", "positionMode": "fixed"}],
        "skins": [{"name": "default", "attachments": {"rail": {"curve": {"type": "path", "vertexCount": 6,
            "lengths": [90, 90], "vertices": [)") +
                           kStraight + R"(]}}}}],
        "animations": {"slide": {"attachments": {"default": {"rail": {"curve": {"deform": [
            {"vertices": [0, 0, 10, 5, 10, 5, 10, 5, 10, 5]}]}}}}}})"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    // Applied before the update, since the path constraint reads the deformed vertices while world
    // transforms are computed. The key has no time and so sits at 0, the time applied here.
    loaded.data->FindAnimation("slide")->Apply(skeleton, 0, 0, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
    skeleton.UpdateWorldTransform();
    // The bone rides at the path's start, so it moves from (0, 0) to (10, 5) with the first knot.
    EXPECT_NEAR(skeleton.FindBone("b0")->worldX, 10, kTol);
    EXPECT_NEAR(skeleton.FindBone("b0")->worldY, 5, kTol);
}

} // namespace
