// The graphics system's registry, without a GL context: which list a component joins, in which
// order, and that it leaves the list it joined.
#include <gtest/gtest.h>

#include <vector>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZLightComp.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZGfxSystem.h"
#include "common/ReportTrap.h"

namespace KTZTest {
namespace {

// Each test gets freshly built systems and calls the graphics system's add and remove methods
// itself, then compares the lists by pointer and order.
class GraphicsRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // Systems left from an earlier test go first, so its registrations cannot show up here.
        // The factory needs its types registered before Object() creates anything.
        KTZ::DestroyAllSystems();
        KTZ::GetSystem<KTZ::Factory>()->RegisterAll();
        gfx = KTZ::GetSystem<KTZ::Graphics>();
    }
    void TearDown() override {
        // The scene is shut down while the graphics system still exists; after the next line gfx
        // must not be used.
        KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
        KTZ::DestroyAllSystems();
    }
    KTZ::GameObject* Object(KTZ::Space* space) {
        KTZ::GameObject* o = KTZ::GetSystem<KTZ::Factory>()->Create<KTZ::GameObject>();
        // The object has to be in its space before its components are registered, because the
        // space decides which list they join.
        space->AddChild(o);
        return o;
    }
    // Copies what a walk of the list yields, so removed entries do not appear and a whole list can
    // be compared in one check.
    template <class T>
    static std::vector<T*> Listed(const KTZ::MemberList<T>& list) {
        std::vector<T*> out;
        for (T* item : list) out.push_back(item);
        return out;
    }

    KTZ::Graphics* gfx = nullptr;
    ReportTrap reports;
};

TEST_F(GraphicsRegistry, RenderablesAndLightsJoinTheirSpaceInRegistrationOrder) {
    KTZ::Space* one = KTZ::GetSystem<KTZ::Scene>()->AddSpace("One");
    KTZ::Space* two = KTZ::GetSystem<KTZ::Scene>()->AddSpace("Two");
    KTZ::Renderable* a = Object(one)->AddComp<KTZ::Renderable>();
    KTZ::Renderable* b = Object(one)->AddComp<KTZ::Renderable>();
    KTZ::Renderable* c = Object(one)->AddComp<KTZ::Renderable>();
    KTZ::LightComp* light = Object(one)->AddComp<KTZ::LightComp>();
    KTZ::Renderable* other = Object(two)->AddComp<KTZ::Renderable>();
    // The cast gives the braced list a single element type. The light therefore arrives as a plain
    // Renderable pointer, and AddRenderable itself has to put it among the lights.
    for (KTZ::Renderable* r : {a, b, c, static_cast<KTZ::Renderable*>(light), other}) gfx->AddRenderable(r);
    gfx->AddRenderable(a); // again: moves to the end, once
    EXPECT_EQ(Listed(gfx->renderables[one]), (std::vector<KTZ::Renderable*>{b, c, a}));
    EXPECT_EQ(Listed(gfx->lights[one]), (std::vector<KTZ::Renderable*>{light}));
    EXPECT_EQ(Listed(gfx->renderables[two]), (std::vector<KTZ::Renderable*>{other}));
    gfx->RemoveRenderable(c);
    gfx->RemoveRenderable(light);
    // c has already left, so this second removal must change nothing: b and a stay.
    gfx->RemoveRenderable(c);
    EXPECT_EQ(Listed(gfx->renderables[one]), (std::vector<KTZ::Renderable*>{b, a}));
    EXPECT_TRUE(gfx->lights[one].empty());
    // Joining after a removal counts as new: c goes to the end, not back between b and a.
    gfx->AddRenderable(c);
    EXPECT_EQ(Listed(gfx->renderables[one]), (std::vector<KTZ::Renderable*>{b, a, c}));
}

// An object that changed space since its renderable joined: the renderable still leaves (and a
// new registration moves it), so no list keeps a pointer to a destroyed component.
TEST_F(GraphicsRegistry, RenderableLeavesTheListItJoinedAfterItsObjectChangedSpace) {
    KTZ::Space* one = KTZ::GetSystem<KTZ::Scene>()->AddSpace("One");
    KTZ::Space* two = KTZ::GetSystem<KTZ::Scene>()->AddSpace("Two");
    KTZ::GameObject* moving = Object(one);
    KTZ::Renderable* r = moving->AddComp<KTZ::Renderable>();
    KTZ::Renderable* stays = Object(one)->AddComp<KTZ::Renderable>();
    gfx->AddRenderable(r);
    gfx->AddRenderable(stays);
    // Only the field changes here, so r is still listed under the first space until it is
    // registered again.
    moving->space = two;
    gfx->AddRenderable(r);
    EXPECT_EQ(Listed(gfx->renderables[one]), (std::vector<KTZ::Renderable*>{stays}));
    EXPECT_EQ(Listed(gfx->renderables[two]), (std::vector<KTZ::Renderable*>{r}));
    // Now r is listed under two while its object says one. A removal that looked only in the
    // object's current space would miss it.
    moving->space = one;
    gfx->RemoveRenderable(r);
    EXPECT_TRUE(gfx->renderables[two].empty());
    EXPECT_EQ(Listed(gfx->renderables[one]), (std::vector<KTZ::Renderable*>{stays}));
}

TEST_F(GraphicsRegistry, CamerasJoinInRegistrationOrder) {
    KTZ::Space* space = KTZ::GetSystem<KTZ::Scene>()->AddSpace("One");
    KTZ::Camera* a = Object(space)->AddComp<KTZ::Camera>();
    KTZ::Camera* b = Object(space)->AddComp<KTZ::Camera>();
    KTZ::Camera* c = Object(space)->AddComp<KTZ::Camera>();
    // Cameras share one list whatever their space. Adding a, b, c, a leaves b, c, a.
    for (KTZ::Camera* camera : {a, b, c, a}) gfx->AddCamera(camera);
    EXPECT_EQ(Listed(gfx->cameras), (std::vector<KTZ::Camera*>{b, c, a}));
    gfx->RemoveCamera(c);
    EXPECT_EQ(Listed(gfx->cameras), (std::vector<KTZ::Camera*>{b, a}));
}

} // namespace
} // namespace KTZTest
