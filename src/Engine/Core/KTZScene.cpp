#include "Core/KTZScene.h"

#include <algorithm>

#include "Audio/KTZAudioSystem.h"
#include "Core/KTZAssert.h"
#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonFile.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"

namespace KTZ {

namespace {
ButtonActionFill& GameButtonFill() {
    static ButtonActionFill fill;
    return fill;
}

void SetSpaceDown(GameObject* object) {
    for (GameObject* child : object->children) {
        child->space = object->space;
        SetSpaceDown(child);
    }
}
void LeaveSystems(GameObject* object) {
    for (IComp* c : object->components) c->RemoveFromSystem();
    for (GameObject* child : object->children) LeaveSystems(child);
}
void JoinSystems(GameObject* object) {
    for (IComp* c : object->components) c->AddToSystem();
    for (GameObject* child : object->children) JoinSystems(child);
}
} // namespace

void SetGameButtonActions(ButtonActionFill fill) { GameButtonFill() = std::move(fill); }

Scene::~Scene() { ShutdownAll(); }

Space* Scene::AddSpace(const std::string& spaceName) {
    if (Space* found = FindSpace(spaceName)) return found;
    Space* s = spaces.Add(std::unique_ptr<Space>(GetSystem<Factory>()->Create<Space>()));
    s->name = spaceName;
    return s;
}

Space* Scene::FindSpace(const std::string& spaceName) const {
    for (Space* s : spaces)
        if (s->name == spaceName) return s;
    return nullptr;
}

void Scene::RemoveSpace(Space* s) {
    if (std::find(spaces.begin(), spaces.end(), s) == spaces.end()) return;
    Space* first = spaces.front();
    if (s != first) {
        // The objects move house: they leave their systems (a root transform sits in the space's
        // list), take the first space all the way down, and register again there.
        while (!s->children.empty()) {
            GameObject* o = s->children.front();
            LeaveSystems(o);
            first->AddChild(o);
            SetSpaceDown(o);
            JoinSystems(o);
        }
    }
    std::unique_ptr<Space> owned = spaces.Take(s);
    owned->Shutdown();
}

void Scene::ShutdownAll() {
    // One space at a time leaves the list before it is deleted, so a Shutdown that searches the
    // scene never finds a deleted space.
    while (!spaces.empty()) {
        spaces.front()->Shutdown();
        spaces.TakeAt(0).reset();
    }
}

void Scene::InitializeAll() {
    for (size_t i = 0; i < spaces.size(); ++i) spaces[i]->Initialize();
}

void Scene::FlushDestroyedAll() {
    for (size_t i = 0; i < spaces.size(); ++i) spaces[i]->FlushDestroyed();
}

void Scene::UpdateRootTransforms() {
    for (Space* s : spaces) s->UpdateRootTransforms();
}

void Scene::UpdateTransforms() {
    if (paused) return;
    for (size_t i = 0; i < spaces.size(); ++i) {
        spaces[i]->FlushDestroyed();
        spaces[i]->UpdateRootTransforms();
    }
}

GameObject* Scene::FindObjectByTag(int tag) const {
    for (Space* s : spaces)
        if (GameObject* o = s->FindObjectByTag(tag)) return o;
    return nullptr;
}

GameObject* Scene::FindObjectByName(const std::string& objectName) const {
    for (Space* s : spaces)
        if (GameObject* o = s->FindObjectByName(objectName)) return o;
    return nullptr;
}

void Scene::FindObjectsByName(const std::string& objectName, std::vector<GameObject*>& out) const {
    for (Space* s : spaces)
        for (GameObject* o : s->children)
            if (o->name == objectName) out.push_back(o);
}

// Files ---------------------------------------------------------------------------------------

void Scene::ReadStaged(const json& document, Prepared& staged) {
    // The running spaces step aside so that AddSpace and any find made while reading see only the
    // new scene, as they would after the old one was gone.
    OwnedList<Space> running;
    running.swap(spaces);
    try {
        RequireObject(document, "a scene");
        staged.name = ReadString(document, "name");
        if (const json* list = ReadOptionalArray(document, "spaces")) {
            int index = 0;
            for (const json& entry : *list) {
                JsonReadScope scope("spaces", index++, nullptr);
                Space* s = AddSpace("default");
                s->FromJson(entry);
                staged.onCreateOrder.push_back(s);
            }
        }
    } catch (...) {
        staged.spaces.swap(spaces);
        spaces.swap(running);
        throw;
    }
    staged.spaces.swap(spaces);
    spaces.swap(running);
}

bool Scene::Prepare(const json& document, const std::string& path, Prepared& out, std::string& error) {
    Prepared staged;
    try {
        ReadStaged(document, staged);
    } catch (const JsonReadError& e) {
        error = (path.empty() ? std::string("scene") : path) + ": " + e.what();
        return false;
    }
    out.name = std::move(staged.name);
    out.spaces.swap(staged.spaces);
    out.onCreateOrder = std::move(staged.onCreateOrder);
    return true;
}

bool Scene::PrepareFile(const std::string& path, Prepared& out, std::string& error) {
    json document;
    if (!ReadJsonFile(path, document, error)) return false;
    return Prepare(document, path, out, error);
}

bool Scene::ReplaceFromJson(const json& document, const std::string& path, std::string& error) {
    Prepared prepared;
    if (!Prepare(document, path, prepared, error)) return false;
    Commit(prepared);
    return true;
}

void Scene::Commit(Prepared& staged) {
    ShutdownAll();
    spaces.swap(staged.spaces);
    name = staged.name;
    // The menu lists named objects of the old scene.
    pauseMenu.clear();
    optionsMenu.clear();
    confirmMenu.clear();
    for (Space* s : staged.onCreateOrder) s->OnCreate();
    staged.onCreateOrder.clear();
}

void Scene::FromJson(const json& value) {
    std::string error;
    if (!ReplaceFromJson(value, "", error))
        KTZ_REPORT_ERROR(true, "%s; the current scene keeps running", error.c_str());
}

void Scene::ToJson(json& value) {
    value["name"] = name;
    if (spaces.empty()) {
        value["spaces"] = nullptr;
        return;
    }
    json& list = value["spaces"];
    if (!list.is_array()) list = json::array();
    for (Space* s : spaces) {
        json entry;
        s->ToJson(entry);
        list.push_back(std::move(entry));
    }
}

bool Scene::LoadFile(const std::string& path, bool initialize, std::string& error) {
    Prepared prepared;
    if (!PrepareFile(path, prepared, error)) return false;
    Commit(prepared);
    if (initialize) InitializeAll();
    return true;
}

bool Scene::LoadFile(const std::string& path, bool initialize) {
    std::string error;
    if (LoadFile(path, initialize, error)) return true;
    KTZ_REPORT_ERROR(true, "%s; the current scene keeps running", error.c_str());
    return false;
}

bool Scene::SaveFile(const std::string& path, std::string& error) {
    json document;
    ToJson(document);
    return WriteJsonFile(path, document, error);
}

// Menus ---------------------------------------------------------------------------------------

void Scene::ResetPause() {
    if (!hasPauseMenu || !paused) return;
    if (optionsOpen) ToggleOptions();
    GetSystem<AudioSystem>()->ResumeAll();
    paused = false;
    ShowPauseMenu(false);
}

void Scene::ToggleOptions() {
    optionsOpen = !optionsOpen;
    if (hasPauseMenu)
        for (GameObject* o : pauseMenu) o->SetEnabledRecursive(!optionsOpen);
    for (GameObject* o : optionsMenu) o->SetEnabledRecursive(optionsOpen);
}

void Scene::ToggleConfirm() {
    confirmOpen = !confirmOpen;
    if (hasPauseMenu)
        for (GameObject* o : pauseMenu) o->SetEnabledRecursive(!confirmOpen);
    for (GameObject* o : confirmMenu) o->SetEnabledRecursive(confirmOpen);
}

void Scene::ShowPauseMenu(bool visible) {
    for (GameObject* o : pauseMenu) o->SetEnabledRecursive(visible);
}

void Scene::MenuUpdate(const std::vector<GameObject*>& objects) {
    for (size_t i = 0; i < objects.size(); ++i)
        for (size_t c = 0; c < objects[i]->components.size(); ++c) objects[i]->components[c]->Update();
}

void Scene::SetUpMenus() {
    // Which menus the scene gets; their objects come from the interface prefabs.
    if (FindSpace("PauseSpace")) {
        hasPauseMenu = true;
        isMainMenu = false;
    } else {
        hasPauseMenu = false;
        isMainMenu = name == "main_scene";
    }
    pauseMenu.clear();
    optionsMenu.clear();
    confirmMenu.clear();
    paused = false;
    optionsOpen = false;
    confirmOpen = false;
}

void Scene::AddHud() {
    // The heads-up display arrives with the interface prefabs and the player's space.
}

void Scene::FillButtonActions() {
    buttonActions.assign(kButtonActionCount, [](GameObject*) {});
    buttonActions[2] = [this](GameObject*) { ResetPause(); };
    buttonActions[5] = [this](GameObject*) { ToggleOptions(); };
    buttonActions[9] = [this](GameObject*) { ToggleConfirm(); };
    if (GameButtonFill()) GameButtonFill()(buttonActions);
}

} // namespace KTZ
