// In edit mode the scene is seen through the editor camera of its space, with the game's cameras
// switched off.
#include "common/RenderFixture.h"

#include "Core/KTZScene.h"
#include "Core/KTZSystems.h"
#include "Editor/KTZEditor.h"

namespace KTZTest {
namespace {

class RenderEditMode : public RenderTest {};

TEST_F(RenderEditMode, TheEditorCameraShowsTheScene) {
    KTZ::Space* space = AddSpace();
    KTZ::Camera* game = AddCamera(space);
    AddSprite(space, 100, 0, 80, 80, KTZ::KTVec4(1, 0, 0, 1));
    UpdateTransforms();
    KTZ::Editor* editor = KTZ::GetSystem<KTZ::Editor>();
    editor->RebuildEditorCameras();
    ASSERT_EQ(editor->editorCameras.size(), 1u);
    game->SetEnabled(false); // as edit mode leaves the game's cameras
    RenderFrame();
    // The editor camera shows 1280 x 720 world units in 320 x 180 pixels: 4 units a pixel.
    EXPECT_TRUE(Near(ReadPixel(160 + 100 / 4, 90), Pixel{255, 0, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(160 - 100 / 4, 90), Pixel{0, 0, 0, 0}));
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

} // namespace
} // namespace KTZTest
