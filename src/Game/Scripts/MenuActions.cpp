/*
 * Carries out the option buttons of the menu. An action learns what was asked from the pressed
 * object itself, either from its name or from the texture it shows, then changes the matching
 * system, updates the sprites and saves the settings. No menu state is kept here, so object names
 * and the two texture names are part of the logic. FillMenuActions connects the actions to the
 * button table by index.
 */
#include "Game/Scripts/MenuActions.h"

#include <algorithm>
#include <filesystem>

#include "Audio/KTZAudioSystem.h"
#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Game/GameSettings.h"
#include "Game/WorldMove.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZGfxSystem.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZResourceManager.h"
#include "Resources/KTZTextManager.h"

namespace Game {

using namespace KTZ;

namespace {
constexpr const char* kOn = "activated.png";
constexpr const char* kOff = "desactivated.png";

Renderable* RenderableOf(GameObject* object) { return object ? object->GetCompDerived<Renderable>() : nullptr; }

void SetTexture(GameObject* object, const char* textureName) {
    if (Renderable* r = RenderableOf(object))
        r->texture = GetSystem<ResourceManager>()->GetResource<Texture>(textureName);
}

// Compares the sprite's texture with the resource returned for kOn, so the picture is the toggle's
// state. A button without a renderable or texture counts as off, and pressing it switches the
// option on.
bool ShowsOn(GameObject* object) {
    Renderable* r = RenderableOf(object);
    return r && r->texture && r->texture == GetSystem<ResourceManager>()->GetResource<Texture>(kOn);
}

GameObject* InButtonSpace(GameObject* button, const char* objectName) {
    return button && button->space ? button->space->FindObjectByName(objectName) : nullptr;
}
} // namespace

void LanguageAction(GameObject* button) {
    if (!button) return;
    // The button's object name is the language to load. Settings are saved only when loading
    // succeeds.
    if (GetSystem<TextManager>()->LoadLanguage(button->name)) SaveCurrentSettings();
}

void VolumeAction(GameObject* button) {
    if (!button) return;
    struct Knob {
        const char* up;
        const char* down;
        const char* slider;
        int group;
    };
    static const Knob kKnobs[2] = {{"MusicVolumeUp", "MusicVolumeDown", "musicVolumeSlider", 0},
                                   {"SFXVolumeUp", "SFXVolumeDown", "sfxVolumeSlider", 1}};
    for (const Knob& k : kKnobs) {
        const bool up = button->name == k.up;
        if (!up && button->name != k.down) continue;
        const float volume = groupVolumes[k.group];
        // The slider moves only while the volume has room. The margins of 0.001 absorb rounding
        // from repeated 0.1 steps, so the knob does not slide past its end: the ten steps from 0
        // to 1 move it 200 units.
        const bool moves = up ? volume < 0.999f : volume > 0.001f;
        if (moves)
            if (GameObject* slider = InButtonSpace(button, k.slider))
                if (auto* t = slider->GetComp<TransformComp>()) WorldMove(t, up ? 20.0f : -20.0f, 0.0f);
        // The clamp shortens the last step: 0.95 turned up becomes 1.0, not 1.05.
        GetSystem<AudioSystem>()->SetGroupVolume(k.group, std::clamp(volume + (up ? 0.1f : -0.1f), 0.0f, 1.0f));
        SaveCurrentSettings();
        return;
    }
}

void ResolutionAction(GameObject* button) {
    if (!button) return;
    static const char* const kNames[3] = {"1920x1080", "1600x900", "1280x720"};
    static const int kSizes[3][2] = {{1920, 1080}, {1600, 900}, {1280, 720}};
    // A button whose name matches none of the three keeps index 0 and so selects 1920x1080.
    int chosen = 0;
    for (int i = 0; i < 3; ++i) {
        if (button->name != kNames[i])
            SetTexture(InButtonSpace(button, kNames[i]), kOff);
        else
            chosen = i;
    }
    // The loop has switched off the other sizes in the button's space, so just the pressed one
    // shows as on.
    SetTexture(button, kOn);
    GetSystem<Window>()->SetSize(kSizes[chosen][0], kSizes[chosen][1]);
    SaveCurrentSettings();
}

void FullscreenAction(GameObject* button) {
    if (!button) return;
    const bool on = !ShowsOn(button);
    SetTexture(button, on ? kOn : kOff);
    GetSystem<Window>()->SetFullscreen(on);
    SaveCurrentSettings();
}

void VSyncAction(GameObject* button) {
    if (!button) return;
    const bool on = !ShowsOn(button);
    SetTexture(button, on ? kOn : kOff);
    Graphics* graphics = GetSystem<Graphics>();
    // The graphics system is called only when its setting differs from the wanted one; the sprite
    // and the saved settings are updated either way.
    if (graphics->verticalSync != on) graphics->SetVSync(on);
    SaveCurrentSettings();
}

void FillMenuActions(std::vector<ButtonAction>& actions) {
    // A table shorter than kButtonActionCount is left untouched rather than enlarged.
    if (actions.size() < kButtonActionCount) return;
    actions[4] = &LanguageAction;
    actions[6] = &VolumeAction;
    actions[7] = &ResolutionAction;
    actions[8] = &FullscreenAction;
    actions[10] = &VSyncAction;
}

} // namespace Game
