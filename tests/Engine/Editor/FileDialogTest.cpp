/*
 * Clicks through the file dialog in GUI frames that need no window, then checks the result, the
 * folder and the paths it leaves behind. Each frame sets the mouse by hand, draws the dialog, and
 * gathers the centre of each reported widget in a map keyed by label. Click aims by that map, so a
 * test has to draw a frame with Idle before its first click. The last test runs the blocking
 * OpenFileDialog inside the engine harness instead.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <map>

#include "Core/KTZSystems.h"
#include "Core/KTZWindow.h"
#include "Editor/KTZFileDialog.h"
#include "Editor/KTZGUI.h"
#include "common/EngineHarness.h"
#include "common/TempDir.h"

using namespace KTZ;

namespace {

// The dialog in a GUI context without a window, clicked frame by frame through the GUI's mouse.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        DestroyAllSystems();
        root.Write("data/Scenes/b.json", "{}");
        root.Write("data/Scenes/A.json", "{}");
        root.Write("data/Scenes/sub/deep.json", "{}");
        workDir.emplace(root.Path());
        GUI* gui = GetSystem<GUI>();
        gui->Initialize();
        gui->itemProbe = [this](const std::string& label, float x0, float y0, float x1, float y1) {
            items[label] = ImVec2((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
        };
        dialog.emplace("Select Scene File");
    }
    void TearDown() override {
        // The probe given to the GUI captures this fixture, so the systems go down while its
        // members still exist.
        dialog.reset();
        DestroyAllSystems();
        workDir.reset();
    }

    FileDialog::Result Frame(ImVec2 mouse, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        // Keeps only widgets of the latest frame, so a label that is no longer drawn fails in
        // Click.
        items.clear();
        GetSystem<GUI>()->NewFrame();
        FileDialog::Result r = dialog->Draw();
        GetSystem<GUI>()->Render();
        return r;
    }
    // A mouse at (-1, -1) is outside the 1280 x 720 display and hovers nothing.
    FileDialog::Result Idle() { return Frame(ImVec2(-1.0f, -1.0f), false); }
    // Moves onto the widget of `label`, presses, releases; the answer of the release frame.
    FileDialog::Result Click(const std::string& label) {
        EXPECT_TRUE(items.count(label)) << "no widget \"" << label << "\"";
        // Copied out, because the next Frame clears the map.
        ImVec2 at = items[label];
        Frame(at, false);
        Frame(at, true);
        return Frame(at, false);
    }

    KTZTest::TempDir root;
    std::optional<KTZTest::ScopedWorkDir> workDir;
    std::optional<FileDialog> dialog;
    std::map<std::string, ImVec2> items;
};

} // namespace

TEST_F(FileDialogTest, ListsTheFolderInNameOrderAndChoosesAClickedFile) {
    Idle();
    std::vector<std::string> names;
    for (const DirEntry& e : dialog->entries) names.push_back(e.name);
    // b.json was written first, so this is not creation order; deep.json is absent because
    // subfolders are not descended into.
    EXPECT_EQ(names, (std::vector<std::string>{"A.json", "b.json", "sub"}));
    EXPECT_EQ(Click("b.json"), FileDialog::Result::Open);
    // A click on a file only fills the buffer; path is set once OK accepts it.
    EXPECT_STREQ(dialog->pathBuffer, "data/Scenes/b.json");
    EXPECT_EQ(Click("OK"), FileDialog::Result::Chosen);
    EXPECT_EQ(dialog->path, "data/Scenes/b.json");
}

TEST_F(FileDialogTest, CancelChoosesNothing) {
    Idle();
    Click("A.json");
    EXPECT_EQ(Click("Cancel"), FileDialog::Result::Cancelled);
    EXPECT_EQ(dialog->path, "");
}

TEST_F(FileDialogTest, FoldersAreEnteredAndOkNeedsAFileThatExists) {
    Idle();
    EXPECT_EQ(Click("OK"), FileDialog::Result::Open); // nothing chosen yet
    EXPECT_FALSE(dialog->problem.empty());
    // The widget label of a folder ends in a slash, though its entry name is plain "sub".
    EXPECT_EQ(Click("sub/"), FileDialog::Result::Open);
    EXPECT_EQ(dialog->folder, "data/Scenes/sub");
    // Stands in for typing a name that is not on disk.
    std::snprintf(dialog->pathBuffer, sizeof dialog->pathBuffer, "data/Scenes/sub/gone.json");
    Idle();
    EXPECT_EQ(Click("OK"), FileDialog::Result::Open);
    EXPECT_NE(dialog->problem.find("gone.json"), std::string::npos);
    EXPECT_EQ(Click("Up"), FileDialog::Result::Open);
    EXPECT_EQ(dialog->folder, "data/Scenes");
}

TEST(OpenFileDialog, ClosingTheWindowEndsItWithNothingChosen) {
    KTZTest::EngineHarness harness;
    ASSERT_TRUE(harness.Start());
    harness.Frames(1);
    // Queued before the call, since no click will come to end the dialog's loop.
    harness.platform.PushMessage(WM_QUIT);
    GetSystem<GUI>()->NewFrame(); // called from inside a frame, as the editor does
    EXPECT_EQ(OpenFileDialog("Select Scene File"), std::nullopt);
    EXPECT_FALSE(GetSystem<Window>()->open);
    EXPECT_TRUE(GetSystem<GUI>()->frameOpen); // the caller's frame goes on
    GetSystem<GUI>()->Render();
}
