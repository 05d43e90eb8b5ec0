#include <gtest/gtest.h>

#include <imgui.h>

#include <set>
#include <string>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZGUI.h"
#include "Engine/Animation/SkeletonTestUtil.h"
#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZAudioSystem.h"
#include "Game/GameRegistration.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionSystem.h"
#include "Physics/KTZRigidbodyComp.h"
#include "common/ReportTrap.h"

using namespace KTZ;

namespace {

// A GUI context without a window, every built-in and game class registered, one space.
class ComponentEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        DestroyAllSystems();
        SetGameRegistration(&Game::RegisterGameTypes);
        GetSystem<Factory>()->RegisterAll();
        GetSystem<GUI>()->Initialize();
        ImGui::GetIO().DisplaySize = ImVec2(1280.0f, 720.0f);
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        space = GetSystem<Scene>()->AddSpace("Main");
    }
    void TearDown() override {
        GetSystem<Scene>()->ShutdownAll();
        DestroyAllSystems();
    }

    // An object in the space with a transform and, unless it is a transform itself, `comp`.
    GameObject* Holder(IComp* comp) {
        GameObject* object = GetSystem<Factory>()->Create<GameObject>();
        object->name = "Inspected";
        space->AddChild(object);
        if (comp->GetType() != TransformComp::TypeOf()) object->AddComp<TransformComp>();
        object->AttachComp(comp);
        object->OnCreate();
        return object;
    }

    // Runs the component's Edit in a window of one GUI frame; how far it moved the layout down.
    static float EditHeight(IComp* comp, bool* returned = nullptr) {
        GetSystem<GUI>()->NewFrame();
        ImGui::Begin("Inspector");
        float before = ImGui::GetCursorPosY();
        bool result = comp->Edit();
        float after = ImGui::GetCursorPosY();
        ImGui::End();
        GetSystem<GUI>()->Render();
        if (returned) *returned = result;
        return after - before;
    }

    // One frame of the inspector window at the top left (no title bar, so its first widget
    // starts at the window padding) with the mouse at `mouse`, the left button `down`, and the
    // characters `typed`.
    static bool EditFrame(IComp* comp, ImVec2 mouse, bool down, const char* typed = "") {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        io.AddInputCharactersUTF8(typed);
        GetSystem<GUI>()->NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 400.0f));
        ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        bool result = comp->Edit();
        ImGui::End();
        GetSystem<GUI>()->Render();
        return result;
    }

    // The centre of the inspector's widget row `row` (0 first) when every row above is `frameRows` of
    // framed widgets after `textRows` lines of plain text.
    static ImVec2 RowCentre(int textRows, int frameRows, float x = 20.0f) {
        // Outside a frame the current font size is unset, so the sizes come from the font and style.
        const ImGuiStyle& style = ImGui::GetStyle();
        const float line = ImGui::GetIO().Fonts->Fonts[0]->FontSize;
        const float frame = line + style.FramePadding.y * 2.0f;
        float y = style.WindowPadding.y + textRows * (line + style.ItemSpacing.y) +
                  frameRows * (frame + style.ItemSpacing.y) + frame * 0.5f;
        return ImVec2(x, y);
    }

    static void Click(IComp* comp, ImVec2 at) {
        EditFrame(comp, at, false);
        EditFrame(comp, at, true);
        EditFrame(comp, at, false);
        EditFrame(comp, ImVec2(-1.0f, -1.0f), false);
    }

    Space* space = nullptr;
    KTZTest::ReportTrap reports;
};

} // namespace

TEST_F(ComponentEditTest, EveryRegisteredComponentDrawsItsInspector) {
    // The bare script base and scripts without settings of their own have nothing to show.
    const std::set<std::string> nothingToEdit = {"LogicComp", "PlayerAttack", "BulletComp"};
    int inspected = 0;
    std::vector<std::string> names;
    for (const auto& [typeName, creator] : GetSystem<Factory>()->creators) names.push_back(typeName);
    for (const std::string& typeName : names) {
        IBase* made = GetSystem<Factory>()->Create(typeName);
        IComp* comp = dynamic_cast<IComp*>(made);
        if (!comp) {
            delete made;
            continue;
        }
        SCOPED_TRACE(typeName);
        GameObject* object = Holder(comp);
        float height = EditHeight(comp);
        if (!nothingToEdit.count(typeName)) {
            EXPECT_GT(height, 0.0f) << typeName << " has no inspector widgets";
            ++inspected;
        }
        if (nothingToEdit.count(typeName)) {
            EXPECT_EQ(height, 0.0f);
        }
        // Edit a few frames more: popups and headers keep their state between frames.
        EditHeight(comp);
        object->Shutdown();
        space->RemoveChild(object).reset(); // handed over by the space, then deleted
    }
    EXPECT_GT(inspected, 0);
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

TEST_F(ComponentEditTest, ShowingAColliderKeepsItsShapeAndFlags) {
    struct Case {
        const char* name;
        int shape;
        bool ghost, isStatic, withBody;
        bool ghostAfter;
    };
    const Case cases[] = {
        {"axis box stays a box", 2, false, true, false, false},
        {"point stays a point", 1, true, false, false, true},
        {"oriented box", 8, false, false, true, false},
        {"solid without body or static becomes a ghost", 4, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* collider = GetSystem<Factory>()->Create<Collider>();
        collider->shape = c.shape;
        collider->ghost = c.ghost;
        collider->isStatic = c.isStatic;
        GameObject* object = Holder(collider);
        if (c.withBody) {
            object->AddComp<RigidbodyComp>();
            collider->rigidBody = object->GetComp<RigidbodyComp>();
        }
        bool returned = false;
        EXPECT_GT(EditHeight(collider, &returned), 0.0f);
        EXPECT_TRUE(returned);
        EXPECT_EQ(collider->shape, c.shape);
        EXPECT_EQ(collider->ghost, c.ghostAfter);
        EXPECT_EQ(collider->isStatic, c.isStatic);
        object->Shutdown();
        space->RemoveChild(object).reset(); // handed over by the space, then deleted
    }
}

namespace {
std::vector<json>& Pushed() {
    static std::vector<json> pushed;
    return pushed;
}
} // namespace

TEST_F(ComponentEditTest, DraggingTheTranslationRecordsTheTransformBeforeAndAfter) {
    TransformComp* transform = GetSystem<Factory>()->Create<TransformComp>();
    transform->local.position = KTVec3(10.0f, 0.0f, 0.0f);
    Holder(transform);
    Pushed().clear();
    auto* previous = TransformComp::pushHistory;
    TransformComp::pushHistory = [](GameObject* object) {
        json j;
        object->GetComp<TransformComp>()->ToJson(j);
        Pushed().push_back(j);
    };
    const ImVec2 x(20.0f, 15.0f); // the x field of "translation", the first widget
    EXPECT_FALSE(EditFrame(transform, x, false));
    EXPECT_TRUE(EditFrame(transform, x, true));
    for (int step = 1; step <= 5; ++step) EditFrame(transform, ImVec2(x.x + step * 6.0f, x.y), true);
    EXPECT_TRUE(transform->editing);
    EditFrame(transform, ImVec2(x.x + 30.0f, x.y), false);
    EXPECT_FALSE(EditFrame(transform, ImVec2(x.x + 30.0f, x.y), false)); // nothing changes any more
    TransformComp::pushHistory = previous;

    EXPECT_GT(transform->local.position.x, 30.0f);
    ASSERT_EQ(Pushed().size(), 2u);
    EXPECT_EQ(Pushed()[0]["local"]["position"][0], 10.0f); // before the drag
    EXPECT_EQ(Pushed()[1]["local"]["position"][0], transform->local.position.x);
    EXPECT_FALSE(transform->editing);
}

TEST_F(ComponentEditTest, SkeletonLoopingBoxSetsTheCurrentEntrysLoop) {
    GetSystem<ResourceManager>()->RegisterImporters();
    auto* rig = KTZTest::LoadTestRig();
    ASSERT_TRUE(rig && rig->Get()) << reports.All();
    auto* anim = GetSystem<Factory>()->Create<SkeletonAnimComp>();
    anim->FromJson({{"spinedata", "TestRig.spinedata"}, {"animation", "walk"}, {"playing", false}, {"loop", false}});
    GameObject* object = Holder(anim);
    ASSERT_NE(anim->animationState->GetCurrent(0), nullptr);
    EXPECT_FALSE(anim->animationState->GetCurrent(0)->loop);
    Click(anim, RowCentre(0, 1, 12.0f)); // "Looping", under "Playing"
    EXPECT_TRUE(anim->loop);
    EXPECT_TRUE(anim->animationState->GetCurrent(0)->loop);
    EXPECT_FALSE(anim->playing);
    object->Shutdown();
}

TEST_F(ComponentEditTest, AudioVolumeSliderSetsItsGroupClamped) {
    auto* source = GetSystem<Factory>()->Create<AudioSourceComp>();
    GameObject* object = Holder(source);
    GetSystem<AudioSystem>()->SetGroupVolume(0, 0.5f);
    // "Sound" text, then the header, Play, Pause and Loop rows; the background slider is next.
    Click(source, RowCentre(1, 4, 9.0f)); // its left end
    EXPECT_LT(groupVolumes[0], 0.05f);
    EXPECT_GE(groupVolumes[0], 0.0f);
    GetSystem<AudioSystem>()->SetGroupVolume(0, 1.0f);
    object->Shutdown();
}

TEST_F(ComponentEditTest, TypedMassBecomesTheInverseMass) {
    struct Case {
        const char* typed;
        float invMass;
    };
    const Case cases[] = {{"4", 0.25f}, {"0", 100.0f}, {"-2", 100.0f}, {"0.5", 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RigidbodyComp* body = GetSystem<Factory>()->Create<RigidbodyComp>();
        GameObject* object = Holder(body);
        const ImVec2 mass(20.0f, 15.0f); // "Mass", the first widget
        EditFrame(body, mass, false);
        EditFrame(body, mass, true);
        EditFrame(body, mass, false); // the field is active with its text selected
        EditFrame(body, mass, false, c.typed);
        EditFrame(body, ImVec2(-1.0f, -1.0f), false);
        EXPECT_FLOAT_EQ(body->invMass, c.invMass);
        object->Shutdown();
        space->RemoveChild(object).reset(); // handed over by the space, then deleted
    }
}
