#include "Core/KTZScene.h"

namespace KTZ {

// The object model fills these in: spaces own their game objects, which own their components.

Scene::~Scene() { ShutdownAll(); }

Space* Scene::AddSpace(const std::string& /*spaceName*/) { return nullptr; }

void Scene::ShutdownAll() { spaces.clear(); }

void Scene::InitializeAll() {}

void Scene::FlushDestroyedAll() {}

void Scene::UpdateRootTransforms() {}

void Scene::UpdateTransforms() {}

bool Scene::ReplaceFromJson(const json& /*document*/, const std::string& /*path*/, std::string& /*error*/) {
    return true;
}

// Closes the options menu when open and unpauses, showing nothing of the pause menu.
void Scene::ResetPause() {
    if (!paused) return;
    if (optionsOpen) ToggleOptions();
    paused = false;
    ShowPauseMenu(false);
}

void Scene::ToggleOptions() { optionsOpen = !optionsOpen; }

void Scene::ShowPauseMenu(bool /*visible*/) {}

void Scene::MenuUpdate(const std::vector<GameObject*>& /*objects*/) {}

void Scene::SetUpMenus() {}

void Scene::AddHud() {}

void Scene::FillButtonActions() {}

}  // namespace KTZ
