// KTZScene.h
// The Scene system: the spaces of the current level (owned, in file order = update order), scene
// files, the menu flags and lists of the pause, options and confirmation menus, and the scene's
// button action table.
//
// Loading is all or nothing: a document that cannot be read is reported naming its file (and where
// in it) and the running spaces stay as they were.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Core/KTZOwnedList.h"
#include "Core/KTZSpace.h"

namespace KTZ {

class Camera;
class GameObject;

// Entry n of the table is run by interface buttons configured with n; it gets the pressed button.
using ButtonAction = std::function<void(GameObject* button)>;
constexpr size_t kButtonActionCount = 14;

class Scene : public IBase {
public:
    KTZ_RTTI(Scene, IBase)

    ~Scene() override;

    // Spaces ------------------------------------------------------------------------------------
    // The space named exactly `spaceName`, or a new one appended (neither OnCreate'd nor initialised).
    Space* AddSpace(const std::string& spaceName);
    // The first space named exactly `spaceName`; null if none.
    Space* FindSpace(const std::string& spaceName) const;
    Space* GetFirstSpace() const { return spaces.empty() ? nullptr : spaces.front(); }
    // Moves the top-level objects of `s` into the first space, then deletes `s`; when `s` is the
    // first space its objects go with it.
    void RemoveSpace(Space* s);
    // Each space's Shutdown, then delete; the list becomes empty.
    void ShutdownAll();
    // Initialize every space in list order.
    void InitializeAll();
    // FlushDestroyed of every space (frame start).
    void FlushDestroyedAll();
    // Every root transform's Update, in every space.
    void UpdateRootTransforms();
    // The transform pass of the game update: when not paused, flush, then root transforms, per space.
    void UpdateTransforms();

    // Finds -------------------------------------------------------------------------------------
    // Over the spaces in order, depth-first inside each.
    GameObject* FindObjectByTag(int tag) const;
    GameObject* FindObjectByName(const std::string& objectName) const;
    // Appends every top-level object (children not searched) of every space named `objectName`.
    void FindObjectsByName(const std::string& objectName, std::vector<GameObject*>& out) const;

    // Files -------------------------------------------------------------------------------------
    // "name", then each entry of "spaces": AddSpace("default") (so an entry named "default" and the
    // one after it share a space), read, OnCreate. A malformed document is reported and the current
    // spaces stay; see ReplaceFromJson for a caller that wants the message.
    void FromJson(const json& value) override;
    void ToJson(json& value) override;
    // A scene document read and built aside from the running scene (nothing OnCreate'd, nothing
    // registered anywhere): a scene change reads its target once, before it touches the running
    // scene, and then puts exactly what it read in place.
    struct Prepared {
        std::string name;
        OwnedList<Space> spaces;
        std::vector<Space*> onCreateOrder; // one per file entry; a space shared by two entries twice
    };
    // Reads `document` into `out`; on a document that cannot be read `error` names `path` and
    // where in the document the fault is. The running spaces are not touched either way.
    bool Prepare(const json& document, const std::string& path, Prepared& out, std::string& error);
    // Reads the file, then as above.
    bool PrepareFile(const std::string& path, Prepared& out, std::string& error);
    // Replaces every space with the prepared ones and OnCreates them (Initialize not).
    void Commit(Prepared& prepared);
    // Prepare, then Commit when the document could be read; otherwise the current spaces stay.
    bool ReplaceFromJson(const json& document, const std::string& path, std::string& error);
    // Reads the file and replaces the spaces as above; with `initialize`, Initialize every space.
    bool LoadFile(const std::string& path, bool initialize, std::string& error);
    bool LoadFile(const std::string& path, bool initialize); // reports the error itself
    // Writes the scene document to `path` (pretty-printed, replaced whole).
    bool SaveFile(const std::string& path, std::string& error);

    // Menus -------------------------------------------------------------------------------------
    // When paused with a pause menu: closes the options menu, resumes the audio, unpauses and hides
    // the pause objects.
    void ResetPause();
    void ToggleOptions();
    void ToggleConfirm();
    // SetEnabledRecursive(visible) on every pause object.
    void ShowPauseMenu(bool visible);
    // Update of every component of every listed object, without looking at enabled flags and
    // without descending into children.
    void MenuUpdate(const std::vector<GameObject*>& objects);
    // The menus of a freshly loaded scene: with a "PauseSpace" (or in "main_scene") the menu
    // spaces, their cameras and the pause, options and confirmation menus from the prefabs under
    // data/Prefabs, all hidden. A missing or broken menu prefab is reported and left out.
    void SetUpMenus();
    // With a "Pimlet" space: the "HUDSpace" read from data/Prefabs/HUD.json, its camera drawn at
    // order 12 without clearing (and the menus kept above it). A bad file is reported and skipped.
    void AddHud();
    // The 14-entry button action table: the scene's own entries, then those the game installs.
    void FillButtonActions();

    std::vector<ButtonAction> buttonActions;
    OwnedList<Space> spaces; // order = file order = update order
    bool paused = false;
    bool optionsOpen = false;
    bool confirmOpen = false;
    bool hasPauseMenu = false;
    bool isMainMenu = false;
    std::vector<GameObject*> pauseMenu;
    std::vector<GameObject*> optionsMenu;
    std::vector<GameObject*> confirmMenu;
    // The two menu cameras of the current scene (null without menus); the heads-up display is
    // kept below them.
    Camera* menuBackgroundCamera = nullptr;
    Camera* menuButtonsCamera = nullptr;

private:
    // Reads every space of `document` into `staged` with the running spaces set aside; throws
    // JsonReadError (the running spaces are back in place whatever happens).
    void ReadStaged(const json& document, Prepared& staged);
};

// The game's entries of the button table (those that need game scripts), filled after the
// scene's own. Installed once, by the game's registration.
using ButtonActionFill = std::function<void(std::vector<ButtonAction>&)>;
void SetGameButtonActions(ButtonActionFill fill);

} // namespace KTZ
