// KTZScene.h
// The Scene system: the spaces of the current level, scene files, the menu flags and lists of the
// pause, options and confirmation menus, and the scene's button action table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Core/KTZBase.h"

namespace KTZ {

class GameObject;
class Space;

class Scene : public IBase {
public:
    KTZ_RTTI(Scene, IBase)

    ~Scene() override;

    // Spaces ------------------------------------------------------------------------------------
    Space* AddSpace(const std::string& spaceName);
    // Each space's Shutdown, then delete; the list becomes empty.
    void ShutdownAll();
    // Initialize every space in list order.
    void InitializeAll();
    // FlushDestroyed of every space (frame start).
    void FlushDestroyedAll();
    // Every root transform's Update, in every space.
    void UpdateRootTransforms();
    // The transform pass of the game update: flush, then root transforms, per space.
    void UpdateTransforms();

    // Files -------------------------------------------------------------------------------------
    // Replaces every space with those of a scene document (OnCreate run, Initialize not). On a
    // document that cannot be read the current spaces stay and `error` names `path`.
    bool ReplaceFromJson(const json& document, const std::string& path, std::string& error);

    // Menus -------------------------------------------------------------------------------------
    void ResetPause();
    void ToggleOptions();
    void ShowPauseMenu(bool visible);
    // Update of every component of every listed object, without looking at enabled flags.
    void MenuUpdate(const std::vector<GameObject*>& objects);
    void SetUpMenus();
    void AddHud();
    void FillButtonActions();

    std::vector<Space*> spaces;
    bool hasPauseMenu = false;
    bool paused = false;
    bool optionsOpen = false;
    bool confirmOpen = false;
    std::vector<GameObject*> pauseMenu;
    std::vector<GameObject*> optionsMenu;
    std::vector<GameObject*> confirmMenu;
    std::vector<std::function<void()>> buttonActions;
};

}  // namespace KTZ
