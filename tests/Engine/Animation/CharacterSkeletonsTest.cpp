// The game's character skeletons under data/Spine, as the scripts use them: each imports without a
// report, holds every animation name the code plays, shows one facing at a time whatever played
// before, and the player's walks send a "Step" event on each foot contact.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Animation/KTZSpineEvents.h"
#include "Animation/Runtime/Rig.h"
#include "Core/KTZScene.h"
#include "Engine/Animation/SkeletonTestUtil.h"
#include "common/ReportTrap.h"
#include "common/TempDir.h"

namespace KTZTest {
namespace {

using KTZ::SkeletonAnimComp;

std::vector<std::string> Views(const std::string& pattern, std::initializer_list<const char*> views) {
    std::vector<std::string> out;
    for (const char* v : views) {
        std::string name = pattern;
        name.replace(name.find("{}"), 2, v);
        out.push_back(name);
    }
    return out;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> out;
    for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
}

const std::vector<std::string> kPlayer = Join({
    {"Idle/Idle_down", "Idle/Idle_side", "Idle/Idle_up", "Idle/Idle_down_nobaston", "Idle/Idle_side_nobaston",
     "Idle/Idle_up_nobaston"},
    Views("No_Baston/Walk_{}_nobaston", {"side", "back", "front"}),
    Views("Walk/Walk_{}", {"side", "back", "front"}),
    Views("Attack/Attack_{}", {"side", "up", "down"}),
    Views("Block/Block_{}", {"side", "up", "down"}),
    Views("Dash/Dash_{}", {"Right", "Up", "Down"}),
    Views("Death/Death_{}", {"side", "back", "front"}),
});

const std::initializer_list<const char*> kEnemyViews = {"Back", "Side", "Front"};
// Kind 0 shows the basic family's art, kind 1 the combo family's, whatever the names' prefixes.
const std::vector<std::string> kKind0 = Join({
    Views("Enemy_Basic/Idle/Idle_{}_Combo", kEnemyViews),
    Views("Enemy_Combo/Walk/Walk_{}_Basic", kEnemyViews),
    Views("Enemy_Basic/Attack/Attack_{}_Basic", kEnemyViews),
    Views("Enemy_Basic/Off/Off_{}_Basic", kEnemyViews),
    Views("Enemy_Combo/Death/Death_{}_Combo", kEnemyViews),
});
const std::vector<std::string> kKind1 = Join({
    Views("Enemy_Combo/Idle/Idle_{}_Combo", kEnemyViews),
    Views("Enemy_Combo/Walk/Walk_{}_Combo", kEnemyViews),
    Views("Enemy_Combo/Attack/Attack_{}_Combo", kEnemyViews),
    Views("Enemy_Combo/Hit/Hit_{}_Combo", kEnemyViews),
    Views("Enemy_Basic/Death/Death_{}_Basic", kEnemyViews),
});

struct Character {
    const char* file;
    std::vector<std::string> animations;
};

const std::vector<Character> kCharacters = {
    {"data/Spine/Pimlet/Pimlet.spinedata", kPlayer},
    {"data/Spine/Enemies/Enemies.spinedata", Join({kKind0, kKind1})},
    {"data/Spine/HealthBar/HealthBar.spinedata", {"HealthBar"}},
    {"data/Spine/BlockBubble/BlockBubble.spinedata", {"Block_Bubble", "Block_Bubble_Explosion"}},
    {"data/Spine/Impact/Impact.spinedata", {"Impact", "Impact Mov"}},
};

// The facing a slot belongs to: its name without the last "_part" ("side_head" -> "side",
// "basic_front_club" -> "basic_front").
std::string FacingOf(const std::string& slot) { return slot.substr(0, slot.rfind('_')); }

std::set<std::string> VisibleFacings(const SkeletonAnimComp* c) {
    std::set<std::string> out;
    for (const auto& slot : c->skeleton->GetSlots())
        if (slot->GetAttachment() && slot->color.a > 0.01f) out.insert(FacingOf(slot->GetData().name));
    return out;
}

class CharacterSkeletons : public ::testing::Test {
protected:
    void SetUp() override {
        KTZ::DestroyAllSystems();
        dir_.emplace(KTZ_SOURCE_DIR);
        KTZ::GetSystem<KTZ::Factory>()->RegisterAll();
        KTZ::GetSystem<KTZ::ResourceManager>()->RegisterImporters();
        space = KTZ::GetSystem<KTZ::Scene>()->AddSpace("Main");
    }
    void TearDown() override {
        KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
        KTZ::DestroyAllSystems();
        dir_.reset();
    }
    SkeletonAnimComp* Load(const std::string& file) {
        auto* resource = KTZ::GetSystem<KTZ::ResourceManager>()->Load(file, false, false);
        EXPECT_NE(resource, nullptr) << file;
        const std::string key = file.substr(file.rfind('/') + 1);
        return AddSkeletonObject(space, {{"spinedata", key}}, false)->GetComp<SkeletonAnimComp>();
    }

    ReportTrap reports;
    KTZ::Space* space = nullptr;

private:
    std::optional<ScopedWorkDir> dir_;
};

TEST_F(CharacterSkeletons, EveryNameTheCodePlaysExistsAndPlaysToItsEndWithoutAReport) {
    for (const Character& ch : kCharacters) {
        SCOPED_TRACE(ch.file);
        SkeletonAnimComp* c = Load(ch.file);
        ASSERT_TRUE(c->HasSkeleton()) << reports.All();
        for (const std::string& name : ch.animations) {
            SCOPED_TRACE(name);
            ASSERT_NE(c->FindAnimation(name), nullptr);
            c->PlayAnimation(name, false);
            EXPECT_EQ(c->GetCurrentAnimationName(), name);
            const float duration = c->GetAnimationDuration();
            EXPECT_GT(duration, 0.05f);
            for (float t = 0; t <= duration + 0.05f; t += 1 / 30.0f) c->Advance(1 / 30.0f);
            EXPECT_NEAR(c->GetAnimationTime(), duration, 1e-4f);
        }
    }
    EXPECT_EQ(reports.All(), "");
}

// Each animation keys its own facing's attachments from its first frame, so whatever played
// before (another facing, the other enemy family) never shows through.
TEST_F(CharacterSkeletons, OneFacingShowsAtATimeWhateverPlayedBefore) {
    struct Case {
        const char* file;
        std::vector<std::string> animations;
        const char* family; // the prefix every visible slot must carry, or empty
    } cases[] = {
        {"data/Spine/Pimlet/Pimlet.spinedata", kPlayer, ""},
        {"data/Spine/Enemies/Enemies.spinedata", kKind0, "basic_"},
        {"data/Spine/Enemies/Enemies.spinedata", kKind1, "combo_"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        SkeletonAnimComp* c = Load(k.file);
        ASSERT_TRUE(c->HasSkeleton()) << reports.All();
        // Every animation after every other one of the list (and after its own last frame).
        for (const std::string& before : k.animations) {
            for (const std::string& name : k.animations) {
                c->PlayAnimation(before, false, true);
                c->Advance(10.0f);
                c->PlayAnimation(name, false, true);
                c->Advance(1 / 60.0f);
                const std::set<std::string> facings = VisibleFacings(c);
                ASSERT_EQ(facings.size(), 1u) << before << " then " << name;
                if (*k.family) {
                    EXPECT_EQ(facings.begin()->rfind(k.family, 0), 0u) << name << ": " << *facings.begin();
                }
            }
        }
    }
}

TEST_F(CharacterSkeletons, PlayerWalksStepOnEachFootContact) {
    struct Handler {
        void On(KTZ::SpineEvent* e) {
            if (e->type == rig::EventType::Event && e->event) times.push_back(e->entry->trackTime);
        }
        std::vector<float> times;
    };
    SkeletonAnimComp* c = Load("data/Spine/Pimlet/Pimlet.spinedata");
    ASSERT_TRUE(c->HasSkeleton()) << reports.All();
    for (const std::string& name : kPlayer) {
        if (name.find("Walk_") == std::string::npos) continue;
        SCOPED_TRACE(name);
        Handler handler;
        c->owner->Subscribe(&handler, &Handler::On);
        c->PlayAnimation(name, true, true);
        const float duration = c->GetAnimationDuration();
        // A walk loops in 0.6 to 0.8 s; two loops give four steps, evenly half a loop apart.
        EXPECT_GE(duration, 0.6f);
        EXPECT_LE(duration, 0.8f);
        for (int i = 0; i < 120; ++i) c->Advance(2 * duration / 120);
        c->owner->Unsubscribe(&handler, &Handler::On);
        ASSERT_EQ(handler.times.size(), 4u);
        for (size_t i = 1; i < handler.times.size(); ++i)
            EXPECT_NEAR(handler.times[i] - handler.times[i - 1], duration / 2, 2 * duration / 120 + 1e-4f);
    }
}

// The HUD samples the bar's one animation at (lost fraction x duration): the fill empties from
// full at the start to nothing at the end.
TEST_F(CharacterSkeletons, HealthBarEmptiesOverItsOneAnimation) {
    SkeletonAnimComp* c = Load("data/Spine/HealthBar/HealthBar.spinedata");
    ASSERT_TRUE(c->HasSkeleton()) << reports.All();
    ASSERT_EQ(c->spineData->Get()->skeletonData->GetAnimations().size(), 1u);
    rig::Bone* fill = c->skeleton->FindBone("bar_fill");
    ASSERT_NE(fill, nullptr);
    c->PlayAnimation("HealthBar", false, true);
    c->Advance(0);
    EXPECT_NEAR(fill->scaleX, 1.0f, 1e-4f);
    c->Advance(c->GetAnimationDuration() / 2);
    EXPECT_NEAR(fill->scaleX, 0.5f, 1e-3f);
    c->Advance(c->GetAnimationDuration());
    EXPECT_NEAR(fill->scaleX, 0.0f, 1e-4f);
}

} // namespace
} // namespace KTZTest
