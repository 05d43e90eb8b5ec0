/*
 * Works the editor's asset windows the way a user would. Each test lays out a data folder on disk,
 * starts the editor with the play scene, then clicks, drags or drops on widgets that PanelDriver
 * finds by their names. Results are read back from the files, the scene, the resource buckets and
 * the trapped reports. The files have to be written before the start, and a change made between
 * clicks may need a frame before the widgets show it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZAssetPanels.h"
#include "Editor/KTZEditor.h"
#include "Engine/Editor/PanelDriver.h"
#include "Resources/KTZResourceManager.h"

using namespace KTZ;
using KTZTest::PanelDriver;

namespace {

GameObject* Find(const std::string& name) { return GetSystem<Scene>()->FindObjectByName(name); }

// The position differs from the camera's in the placement test, so the two can't be mixed up,
// while the scale of 10 shows that the rest of the prefab is kept.
const char* kCrate = R"({"name": "Crate", "uid": 5, "tag": 0, "children": null, "components": [
    {"_type": "TransformComp", "local": {"position": [1.0, 2.0, 3.0], "rotationZ": 0.0, "scale": [10.0, 10.0]}}]})";

// The standard data folders, so that their numbers are those the Assets window knows.
void StandardFolders(PanelDriver& d) {
    // The tests rely on this set of folders for their numbers: Audio is 1, Images 3, Prefabs 5 and
    // Scenes 6. Adding or removing one would shift those behind it.
    for (const char* f : {"Audio", "Fonts", "Images", "Models", "Prefabs", "Scenes"})
        std::filesystem::create_directories(d.harness.root.Path() / "data" / f);
    d.harness.root.Write("data/Prefabs/Crate.arch", kCrate);
    // Without an importer for them, nothing tries to decode these as images.
    d.harness.root.Write("data/Images/abcdefghijklmn", "x");
    // Ten characters is the longest name shown whole. The content "x" lets the drop test tell
    // whether this file was overwritten.
    d.harness.root.Write("data/Images/abcdefghij", "x");
}

} // namespace

TEST(AssetPanels, IconLabelsCutAtElevenCharacters) {
    struct Case {
        const char* name;
        const char* label;
    };
    // The cut starts at eleven characters, not after them: a name of exactly eleven loses nothing
    // and still gets the dots, while ten stays as it is.
    const Case cases[] = {
        {"abcdefghijklmn", "abcdefghijk.."}, {"abcdefghijk", "abcdefghijk.."}, {"abcdefghij", "abcdefghij"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(AssetLabel(c.name), c.label) << c.name;

    PanelDriver d;
    StandardFolders(d);
    ASSERT_TRUE(d.StartWithPlayScene());
    d.Click("Folder data/Images");
    EXPECT_EQ(d.editor->selectedFolder, 3);
    EXPECT_TRUE(d.Has("Label abcdefghijk.."));
    EXPECT_TRUE(d.Has("Label abcdefghij"));
    // The widget goes by the full name, so two files whose labels are cut to the same text remain
    // distinct.
    EXPECT_TRUE(d.Has("Asset abcdefghijklmn"));
}

TEST(AssetPanels, DroppedFilesAreCopiedIntoTheFolderUnderTheMouseButNeverOver) {
    PanelDriver d;
    StandardFolders(d);
    // The length is given because the bytes contain a zero, at which a plain string literal would
    // end after "PNG". The line ending at the back would reveal a copy made in text mode.
    const std::string bytes("PNG\0\x01\xff\r\n", 8);
    d.harness.root.Write("desktop/new.png", bytes);
    d.harness.root.Write("desktop/abcdefghij", "other");
    ASSERT_TRUE(d.StartWithPlayScene());
    ResourceManager* manager = GetSystem<ResourceManager>();
    ASSERT_TRUE(d.Has("Folder data/Images"));
    const auto r = d.items["Folder data/Images"];
    d.harness.platform.SetCursor(int((r.x0 + r.x1) / 2), int((r.y0 + r.y1) / 2));
    // The editor has to see the mouse at its new place before the drop, because files are accepted
    // only while it is over the window.
    d.Frame(2);
    const std::string desktop = (d.harness.root.Path() / "desktop").string();
    // One file is new, one has a name already taken in Images, and one path ends in "..". The last
    // two give one report each, in this order.
    manager->SetDroppedFiles({desktop + "/new.png", desktop + "/abcdefghij", desktop + "/.."});
    ASSERT_TRUE(manager->filesDropped) << "the mouse is over the Resources window";
    d.Frame();
    EXPECT_FALSE(manager->filesDropped);
    EXPECT_EQ(d.ReadFile("data/Images/new.png"), bytes);
    EXPECT_EQ(d.ReadFile("data/Images/abcdefghij"), "x") << "an existing file is not copied over";
    const auto* textures = manager->Bucket("Texture");
    ASSERT_NE(textures, nullptr);
    EXPECT_EQ(textures->count("new.png"), 1u);
    ASSERT_EQ(d.harness.reports.reports.size(), 2u) << d.harness.reports.All();
    EXPECT_NE(d.harness.reports.reports[0].message.find("abcdefghij"), std::string::npos);
    EXPECT_NE(d.harness.reports.reports[1].message.find(".."), std::string::npos);
    // Joined to data/Images, the ".." would lead to data itself, so a stray file would turn up
    // here.
    for (const auto& e : std::filesystem::directory_iterator(d.harness.root.Path() / "data"))
        EXPECT_TRUE(e.is_directory()) << "nothing landed in data itself: " << e.path();
}

TEST(AssetPanels, PrefabsAreWrittenOnlyInsideThePrefabFolder) {
    struct Case {
        const char* name;
        bool written;
    };
    // A name with either kind of slash could lead out of the folder, and an empty one gives no
    // file name. Only "Door" may reach the disk.
    const Case cases[] = {{"Door", true}, {"../Door", false}, {"a/b", false}, {"a\\b", false}, {"", false}};
    PanelDriver d;
    StandardFolders(d);
    ASSERT_TRUE(d.StartWithPlayScene());
    GameObject* hero = Find("Hero");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count below belongs to this name alone.
        d.harness.reports.reports.clear();
        hero->name = c.name;
        EXPECT_EQ(WritePrefab(hero), c.written);
        EXPECT_EQ(d.harness.reports.reports.size(), c.written ? 0u : 1u);
    }
    // This is where "../Door" would have ended up.
    EXPECT_FALSE(d.Exists("data/Door.arch"));
    json written = d.ReadJson("data/Prefabs/Door.arch");
    EXPECT_EQ(written["name"], "Door");
    EXPECT_NE(d.ReadFile("data/Prefabs/Door.arch").find("\n    \"children\""), std::string::npos);

    // Dragged from the tree onto the Assets window showing the prefabs.
    hero->name = "Hero";
    // The tree needs a frame to show the restored name, by which the drag finds its start.
    d.Frame();
    d.Click("Folder data/Prefabs");
    ASSERT_TRUE(d.Has("Update Prefab"));
    d.Drag("Hero", "Update Prefab");
    ASSERT_TRUE(d.Exists("data/Prefabs/Hero.arch")) << d.harness.reports.All();
    EXPECT_EQ(d.ReadJson("data/Prefabs/Hero.arch")["name"], "Hero");
}

TEST(AssetPanels, PrefabClickPlacesItAtTheEditorCamera) {
    PanelDriver d;
    StandardFolders(d);
    ASSERT_TRUE(d.StartWithPlayScene());
    Space* first = GetSystem<Scene>()->GetFirstSpace();
    d.editor->editorCameras.at(first)->GetComp<TransformComp>()->local.position = KTVec3(300.0f, -75.0f, 500.0f);
    d.Click("Folder data/Prefabs");
    EXPECT_EQ(d.editor->selectedFolder, 5);
    d.Click("Asset Crate.arch");
    GameObject* crate = Find("Crate");
    ASSERT_NE(crate, nullptr) << d.harness.reports.All();
    EXPECT_EQ(crate->parent, first);
    TransformComp* t = crate->GetComp<TransformComp>();
    // Only x and y come from the camera. Its z of 500 is not taken over, nor is the prefab's own z
    // of 3.
    EXPECT_EQ(t->local.position, KTVec3(300.0f, -75.0f, 0.0f));
    EXPECT_EQ(t->local.scale, KTVec2(10.0f, 10.0f));
}

TEST(AssetPanels, SceneClickSavesTheCurrentSceneBeforeLoading) {
    PanelDriver d;
    StandardFolders(d);
    d.harness.root.Write("data/Scenes/other.json",
                         R"({"name": "Other", "spaces": [{"name": "Main", "uid": 1, "tag": 0, "components": null,
                              "children": null}]})");
    ASSERT_TRUE(d.StartWithPlayScene());
    // The new value exists only in memory, so finding it in play.json afterwards proves that the
    // scene was saved before it was replaced.
    Find("Hero")->GetComp<TransformComp>()->local.position.x = 777.0f;
    d.Click("Folder data/Scenes");
    EXPECT_EQ(d.editor->selectedFolder, 6);
    d.Click("Asset other.json");
    EXPECT_EQ(GetSystem<Scene>()->name, "Other") << d.harness.reports.All();
    EXPECT_EQ(d.editor->scenePath, "data/Scenes/other.json");
    json saved = d.ReadJson("data/Scenes/play.json");
    EXPECT_EQ(saved["spaces"][0]["children"][0]["components"][0]["local"]["position"][0], 777.0f);
}

TEST(AssetPanels, UpdatePrefabRewritesTheChosenPrefabFromTheSelection) {
    PanelDriver d;
    StandardFolders(d);
    ASSERT_TRUE(d.StartWithPlayScene());
    d.Click("Folder data/Prefabs");
    d.Click("Update Prefab");
    d.Frame();
    EXPECT_FALSE(d.Has("UPDATE")) << "nothing selected";
    d.Click("Hero");
    d.Frame();
    ASSERT_TRUE(d.Has("UPDATE"));
    d.Click("UPDATE");
    d.Frame();
    // The prefab list's one line lies just below the header.
    const auto r = d.items["UPDATE"];
    // Twelve pixels below the header's lower edge falls inside the first line. Crate is the only
    // prefab here, so that line is Crate.arch.
    d.ClickAt((r.x0 + r.x1) / 2, r.y1 + 12.0f);
    json written = d.ReadJson("data/Prefabs/Crate.arch");
    EXPECT_EQ(written["name"], "Hero");
    // The file keeps its name but takes Hero's content: Crate had a single component, so three can
    // only come from the selection.
    EXPECT_EQ(written["components"].size(), 3u);
    EXPECT_TRUE(d.harness.reports.reports.empty()) << d.harness.reports.All();
}

TEST(AssetPanels, FolderClicksSelectAndCtrlTogglesTheHighlight) {
    PanelDriver d;
    StandardFolders(d);
    d.harness.root.Write("desktop/Crate2.arch", kCrate);
    ASSERT_TRUE(d.StartWithPlayScene());
    // The mask is a global that outlives the editor, so it is cleared here and again at the end to
    // keep tests from affecting each other.
    selectedFolderMask = 0;
    d.Click("Folder data/Images");
    // Bit n stands for folder n. A plain click replaces the whole mask, here with 8 for Images.
    EXPECT_EQ(selectedFolderMask, 1u << 3);
    d.CtrlClick("Folder data/Audio");
    // Ctrl adds Audio's bit, 8 | 2 = 10, and the folder clicked last becomes the selected one.
    // Ctrl on Images then takes the 8 out again and leaves 2.
    EXPECT_EQ(selectedFolderMask, (1u << 3) | (1u << 1));
    EXPECT_EQ(d.editor->selectedFolder, 1);
    d.CtrlClick("Folder data/Images");
    EXPECT_EQ(selectedFolderMask, 1u << 1);
    d.Click("Folder data/Prefabs");
    EXPECT_EQ(selectedFolderMask, 1u << 5);
    selectedFolderMask = 0;

    // "Add asset" imports the chosen file where it is.
    d.nextChoice = (d.harness.root.Path() / "desktop/Crate2.arch").string();
    const int dialogs = d.dialogs;
    d.Click("Add asset");
    EXPECT_EQ(d.dialogs, dialogs + 1);
    const auto* prefabs = GetSystem<ResourceManager>()->Bucket("Archetype");
    ASSERT_NE(prefabs, nullptr);
    ASSERT_EQ(prefabs->count("Crate2.arch"), 1u);
    EXPECT_TRUE(prefabs->at("Crate2.arch")->GetRaw());
}
