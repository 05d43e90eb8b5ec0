/*
 * Owns the list of running spaces and replaces it as a whole when a scene document is loaded.
 * Loading has two stages: Prepare builds the new spaces aside, where a failure costs nothing, and
 * Commit shuts the old ones down, swaps the new ones in and runs their OnCreate. SetUpMenus then
 * builds the menu spaces and lists for the loaded scene, and AddHud comes after it because it
 * reads the menu cameras to keep them on top. The menu lists and camera pointers own nothing; they
 * point into objects held by the spaces, so they are valid only as long as those spaces live.
 */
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
#include "Core/KTZArchetype.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZTexture.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

namespace {
// The fill lives outside any Scene, so the game can install it before a scene exists. It is empty
// until then, which FillButtonActions tests for.
ButtonActionFill& GameButtonFill() {
    static ButtonActionFill fill;
    return fill;
}

// Copies the object's own space to all its descendants. That space is only read here, so it has to
// be right before the call.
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
    // The list takes ownership and hands back a plain pointer, which stays usable until the space
    // is taken out or shut down.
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
    // A pointer that is not in the list, null included, is ignored. Past this check the list has
    // at least one entry, so front() is valid.
    if (std::find(spaces.begin(), spaces.end(), s) == spaces.end()) return;
    Space* first = spaces.front();
    if (s != first) {
        // The objects move house: they leave their systems (a root transform sits in the space's
        // list), take the first space all the way down, and register again there.
        while (!s->children.empty()) {
            // The front is read afresh each round, so the loop relies on AddChild taking the
            // object out of its old parent's children. Leaving must come before the move and
            // joining after it, since both depend on which space the object is in.
            GameObject* o = s->children.front();
            LeaveSystems(o);
            first->AddChild(o);
            SetSpaceDown(o);
            JoinSystems(o);
        }
    }
    // The space is out of the list before its Shutdown, so a search of the scene made from there
    // no longer finds it. It is deleted when this function returns.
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
    // Walks by index and reads the size again each round, so a space appended by an Initialize
    // neither breaks the loop nor gets left out.
    for (size_t i = 0; i < spaces.size(); ++i) spaces[i]->Initialize();
}

void Scene::FlushDestroyedAll() {
    for (size_t i = 0; i < spaces.size(); ++i) spaces[i]->FlushDestroyed();
}

void Scene::UpdateRootTransforms() {
    for (Space* s : spaces) s->UpdateRootTransforms();
}

void Scene::UpdateTransforms() {
    // The pause holds back the flush as well as the transforms, so objects waiting for destruction
    // stay until something else flushes them, such as FlushDestroyedAll.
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
    // AddSpace and FindSpace work on the member list, so it is emptied by swapping rather than by
    // passing another list along.
    running.swap(spaces);
    try {
        RequireObject(document, "a scene");
        staged.name = ReadString(document, "name");
        if (const json* list = ReadOptionalArray(document, "spaces")) {
            int index = 0;
            for (const json& entry : *list) {
                JsonReadScope scope("spaces", index++, nullptr);
                // An entry normally renames its space while it is read, so the next search for
                // "default" finds nothing and a new space is made. With entries named "default"
                // and "B", the second is read into the first one's space, and that pointer is
                // pushed twice.
                Space* s = AddSpace("default");
                s->FromJson(entry);
                staged.onCreateOrder.push_back(s);
            }
        }
    } catch (...) {
        // The half-read spaces go to the caller's staged scene and are deleted with it. The order
        // of the two swaps matters: the first empties the member list of new spaces, the second
        // puts the running ones back.
        staged.spaces.swap(spaces);
        spaces.swap(running);
        throw;
    }
    staged.spaces.swap(spaces);
    spaces.swap(running);
}

bool Scene::Prepare(const json& document, const std::string& path, Prepared& out, std::string& error) {
    // Everything is read into a local first, so `out` is written only on success and a failed read
    // leaves it as it was.
    Prepared staged;
    // What components find wrong while they are read is told once, after the load.
    JsonWarningScope warnings;
    try {
        ReadStaged(document, staged);
    } catch (const JsonReadError& e) {
        error = (path.empty() ? std::string("scene") : path) + ": " + e.what();
        return false;
    } catch (const json::exception& e) {
        error = (path.empty() ? std::string("scene") : path) + ": " + e.what();
        return false;
    }
    out.name = std::move(staged.name);
    // Swapping moves ownership but not the spaces themselves, so the pointers in onCreateOrder
    // remain valid. Spaces that `out` held before end up in the local and are deleted on return.
    out.spaces.swap(staged.spaces);
    out.onCreateOrder = std::move(staged.onCreateOrder);
    out.source = path.empty() ? std::string("scene") : path;
    out.warnings = warnings.Warnings();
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
    JsonWarningScope created; // what components find wrong when they are created
    // The old scene is gone before the new spaces come in, so their OnCreate finds only new
    // objects. There is no way back from here, which is why reading has to be finished beforehand.
    ShutdownAll();
    spaces.swap(staged.spaces);
    name = staged.name;
    // The menu lists named objects of the old scene.
    pauseMenu.clear();
    optionsMenu.clear();
    confirmMenu.clear();
    // Runs once for each file entry, not once for each space, so a space shared by two entries
    // gets two calls.
    for (Space* s : staged.onCreateOrder) s->OnCreate();
    staged.onCreateOrder.clear();
    // Warnings from reading and from creating are joined into one report, so "a" and "b" come out
    // as "a; b". Clearing them afterwards keeps the same staged scene from reporting them twice.
    for (const std::string& w : created.Warnings()) staged.warnings.push_back(w);
    if (!staged.warnings.empty()) {
        std::string all;
        for (const std::string& w : staged.warnings) all += (all.empty() ? "" : "; ") + w;
        KTZ_REPORT_ERROR(true, "\"%s\": %s", staged.source.c_str(), all.c_str());
        staged.warnings.clear();
    }
}

void Scene::FromJson(const json& value) {
    std::string error;
    // With an empty path the message starts with "scene" in place of a file name.
    if (!ReplaceFromJson(value, "", error))
        KTZ_REPORT_ERROR(true, "%s; the current scene keeps running", error.c_str());
}

void Scene::ToJson(json& value) {
    value["name"] = name;
    if (spaces.empty()) {
        // A scene without spaces is written with a null entry, not an empty array.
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
    // Without `initialize` the spaces have been through OnCreate only, and the caller still has to
    // run InitializeAll.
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
    // Closing the options must come before the final ShowPauseMenu(false), because ToggleOptions
    // enables the pause objects again. In the other order they would be left visible after the
    // pause has ended.
    if (optionsOpen) ToggleOptions();
    GetSystem<AudioSystem>()->ResumeAll();
    paused = false;
    ShowPauseMenu(false);
}

// Pause and options objects are shown in turn: opening one hides the other. In the main menu there
// is no pause list, so only the options objects switch.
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
    // Both sizes are read again each round, since an Update may add or remove components or change
    // the list it is called with.
    for (size_t i = 0; i < objects.size(); ++i)
        for (size_t c = 0; c < objects[i]->components.size(); ++c) objects[i]->components[c]->Update();
}

namespace {

constexpr const char* kMenuPrefabFolder = "data/Prefabs/";
constexpr int kHudDrawOrder = 12;

// A menu camera made in code: a transform at `position` and a 1920 x 1080 camera, tag 3.
GameObject* MakeMenuCamera(Space* space, const std::string& cameraName, const KTVec3& position, int order) {
    GameObject* object = GetSystem<Factory>()->Create<GameObject>();
    object->name = cameraName;
    object->space = space;
    space->AddChild(object);
    // Both components are attached before OnCreate and Initialize, so those calls run on the
    // complete object.
    auto* transform = object->AddComp<TransformComp>();
    transform->local.position = position;
    auto* camera = object->AddComp<Camera>();
    object->OnCreate();
    object->Initialize();
    // Tag, view rectangle and draw order are set after OnCreate and Initialize, so nothing those
    // calls do can replace them. SetUpMenus finds the background camera by this tag.
    object->tag = 3;
    camera->viewRectangle = KTVec2(1920.0f, 1080.0f);
    camera->drawOrder = order;
    return object;
}

// Reads a menu prefab straight from its file into `space`. A prefab that is missing or broken is
// reported naming its file, and that part of the menu is left out.
GameObject* PlaceMenuPrefab(const std::string& fileName, Space* space) {
    const std::string path = kMenuPrefabFolder + fileName;
    json document;
    std::string error;
    if (!ReadJsonFile(path, document, error)) {
        KTZ_REPORT_ERROR(true, "%s; the menu goes without it", error.c_str());
        return nullptr;
    }
    // The part before the first dot serves as the provisional name: "PauseButtons.arch" gives
    // "PauseButtons". FillMenu looks the object up under that same name.
    const std::string provisional = fileName.substr(0, fileName.find('.'));
    return InstantiatePrefab(document, space, provisional, path);
}

// The container is not a menu object itself, but its transform is what its children hang from:
// it is made ready (not its children, which come with the menu lists) so that it stands as a
// root transform of its space.
void PrepareContainer(GameObject* container) {
    for (size_t i = 0; i < container->components.size(); ++i) {
        container->components[i]->OnCreate();
        container->components[i]->AddToSystem();
    }
    // A second loop, so that every component of the container has been created and has joined its
    // system before the first Initialize runs.
    for (size_t i = 0; i < container->components.size(); ++i) container->components[i]->Initialize();
}

// A menu: its background followed by every child of its button container.
void FillMenu(std::vector<GameObject*>& list, Space* backgroundSpace, const std::string& background, Space* buttonSpace,
              const std::string& buttons) {
    // The object is looked up by name after the prefab is placed, so a prefab whose object bears
    // another name adds nothing to the menu. The background goes in first and therefore heads the
    // list.
    if (PlaceMenuPrefab(background + ".arch", backgroundSpace))
        if (GameObject* o = backgroundSpace->FindObjectByName(background)) list.push_back(o);
    if (PlaceMenuPrefab(buttons + ".arch", buttonSpace)) {
        if (GameObject* container = buttonSpace->FindObjectByName(buttons)) {
            // Only the children are listed, so showing, hiding and updating the menu acts on the
            // buttons and never on the container. That is why the container has to be made ready
            // separately.
            PrepareContainer(container);
            for (GameObject* child : container->children) list.push_back(child);
        }
    }
}

void SetTextureOf(GameObject* object, const char* textureName) {
    if (!object) return;
    if (auto* renderable = object->GetCompDerived<Renderable>())
        renderable->texture = GetSystem<ResourceManager>()->GetResource<Texture>(textureName);
}

// Moves a slider knob along x from its prefab place by the offset of its volume from the middle.
void PlaceSlider(GameObject* slider, float volume) {
    if (!slider || volume == 0.5f) return;
    auto* transform = slider->GetComp<TransformComp>();
    if (!transform) return;
    // The full volume range spans 200 units: 0.75 moves the knob by +50, 0 by -100 and 1 by +100.
    // At 0.5 it stays where the prefab put it.
    const float dx = (volume - 0.5f) * 200.0f;
    if (TransformComp* parent = transform->ParentTransform()) {
        // The offset is applied in world space and converted back, so a scaled or rotated parent
        // does not change how far the knob travels. The parent's world transform has to be current
        // at this point.
        Transform world = parent->world.Concat(transform->local);
        world.position.x += dx;
        transform->local = parent->world.InverseConcat(world);
    } else {
        transform->local.position.x += dx;
    }
}

// The current settings shown on the options menu of a freshly built menu.
void ReflectSettings(Space* buttonSpace) {
    PlaceSlider(buttonSpace->FindObjectByName("musicVolumeSlider"), groupVolumes[0]);
    PlaceSlider(buttonSpace->FindObjectByName("sfxVolumeSlider"), groupVolumes[1]);
    Window* window = GetSystem<Window>();
    // The text doubles as the name of the button object, so a 1600 x 900 window marks the button
    // named "1600x900". A window of another size marks none.
    const std::string size = std::to_string(window->width) + "x" + std::to_string(window->height);
    if (size == "1920x1080" || size == "1600x900" || size == "1280x720")
        SetTextureOf(buttonSpace->FindObjectByName(size), "activated.png");
    if (window->fullscreen) SetTextureOf(buttonSpace->FindObjectByName("Fullscreen"), "activated.png");
}

} // namespace

void Scene::SetUpMenus() {
    // Cleared first, so that leaving early for a scene without menus cannot keep pointers to
    // cameras of an earlier scene.
    menuBackgroundCamera = nullptr;
    menuButtonsCamera = nullptr;
    Space* backgroundSpace = FindSpace("PauseSpace");
    if (backgroundSpace) {
        hasPauseMenu = true;
        isMainMenu = false;
    } else {
        hasPauseMenu = false;
        isMainMenu = name == "main_scene";
        // An ordinary scene with no pause space gets no menus; lists and flags are reset so that
        // nothing remains from the scene before.
        if (!isMainMenu) {
            pauseMenu.clear();
            optionsMenu.clear();
            confirmMenu.clear();
            paused = optionsOpen = confirmOpen = false;
            return;
        }
        backgroundSpace = AddSpace("OptionsBackgroundSpace");
        backgroundSpace->lightingEnabled = false;
        // The draw order of 0 is provisional. The camera carries tag 3, so the search below finds
        // it like one from a file and gives it its real order.
        MakeMenuCamera(backgroundSpace, "OptionsBackgroundCamera", KTVec3(0.0f, 0.0f, 0.0f), 0);
    }

    KTVec3 cameraPosition(0.0f, 0.0f, 0.0f);
    if (GameObject* cameraObject = backgroundSpace->FindObjectByTag(3)) {
        if (auto* camera = cameraObject->GetComp<Camera>()) {
            camera->viewRectangle = KTVec2(1920.0f, 1080.0f);
            // The order comes from the number of spaces, which places the menu cameras after one
            // another. With three spaces at this point the background gets 3; adding the button
            // space makes four, so the buttons get 4 and are drawn over it.
            camera->drawOrder = int(spaces.size());
            menuBackgroundCamera = camera;
        }
        // The button camera is made at the same position, so background and buttons line up on
        // screen.
        if (auto* transform = cameraObject->GetComp<TransformComp>()) cameraPosition = transform->local.position;
    }

    Space* buttonSpace = AddSpace("PauseButtonsSpace");
    buttonSpace->lightingEnabled = false;
    menuButtonsCamera =
        MakeMenuCamera(buttonSpace, "PauseButtonsCamera", cameraPosition, int(spaces.size()))->GetComp<Camera>();

    // FillMenu only appends, so without this a second call would list objects twice.
    pauseMenu.clear();
    optionsMenu.clear();
    confirmMenu.clear();
    if (hasPauseMenu) FillMenu(pauseMenu, backgroundSpace, "PauseBackground", buttonSpace, "PauseButtons");
    FillMenu(optionsMenu, backgroundSpace, "OptionsBackground", buttonSpace, "OptionsButtons");
    // Needs the options objects in place, and runs before their OnCreate and Initialize, which
    // therefore already see the moved knobs and the changed textures.
    ReflectSettings(buttonSpace);
    FillMenu(confirmMenu, backgroundSpace, "AreYouSureBackground", buttonSpace, "AreYouSureButtons");

    // All three menus are created before any object is initialised, so an Initialize can rely on
    // the objects of the other menus. Each object is hidden before its own Initialize.
    for (auto* list : {&pauseMenu, &optionsMenu, &confirmMenu})
        for (GameObject* o : *list) o->OnCreate();
    for (auto* list : {&pauseMenu, &optionsMenu, &confirmMenu})
        for (GameObject* o : *list) {
            o->SetEnabledRecursive(false);
            o->Initialize();
        }
    paused = false;
    optionsOpen = false;
    confirmOpen = false;
}

void Scene::AddHud() {
    if (!FindSpace("Pimlet")) return;
    const std::string path = std::string(kMenuPrefabFolder) + "HUD.json";
    json document;
    std::string error;
    if (!ReadJsonFile(path, document, error)) {
        KTZ_REPORT_ERROR(true, "%s; the scene goes without its heads-up display", error.c_str());
        return;
    }
    // Read aside first, so a broken file leaves no half-read space behind.
    std::unique_ptr<Space> read(GetSystem<Factory>()->Create<Space>());
    read->name = "HUDSpace";
    try {
        read->FromJson(document);
    } catch (const JsonReadError& e) {
        KTZ_REPORT_ERROR(true, "%s: %s; the scene goes without its heads-up display", path.c_str(), e.what());
        return;
    }
    // From here the scene owns the space, and `hud` is a plain pointer into the list.
    Space* hud = spaces.Add(std::move(read));
    hud->lightingEnabled = false;
    const int hudOrder = kHudDrawOrder;
    // The size is read again each round, so objects that an OnCreate adds to the space get their
    // turn too. Initialize is left to the caller.
    for (size_t i = 0; i < hud->children.size(); ++i) {
        GameObject* o = hud->children[i];
        o->OnCreate();
        if (o->tag == 3)
            if (auto* camera = o->GetComp<Camera>()) {
                camera->drawOrder = kHudDrawOrder;
                // Without clearing, what the cameras before it have drawn stays visible behind the
                // display.
                camera->viewportClear = false;
            }
    }
    // The menus stay on top of the heads-up display: a pause or options menu covered by the
    // health bar cannot be read.
    if (menuBackgroundCamera && menuBackgroundCamera->drawOrder <= hudOrder) {
        // Menu cameras at 5 and 6 move to 13 and 14, keeping the buttons above their background. A
        // background already above 12 is left alone. SetUpMenus must have run before, or the
        // pointers do not refer to this scene's cameras.
        menuBackgroundCamera->drawOrder = hudOrder + 1;
        if (menuButtonsCamera) menuButtonsCamera->drawOrder = hudOrder + 2;
    }
}

void Scene::FillButtonActions() {
    // Every entry starts as a function that does nothing, because calling an empty std::function
    // throws. A button with an unused number can then be pressed without effect.
    buttonActions.assign(kButtonActionCount, [](GameObject*) {});
    // The entries capture this scene, so a copy of the table must not be run after the scene is
    // gone.
    buttonActions[2] = [this](GameObject*) { ResetPause(); };
    buttonActions[5] = [this](GameObject*) { ToggleOptions(); };
    buttonActions[9] = [this](GameObject*) { ToggleConfirm(); };
    // The game's fill runs last and receives the whole table, so it can also replace the three
    // entries set above.
    if (GameButtonFill()) GameButtonFill()(buttonActions);
}

} // namespace KTZ
