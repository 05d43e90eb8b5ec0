#include "Game/Scripts/Fade.h"

#include <imgui.h>

#include <algorithm>

#include "Core/KTZGameObject.h"
#include "Graphics/Components/KTZRenderable.h"

namespace Game {

using namespace KTZ;

namespace {
constexpr float kStep = 0.01f; // per frame: 100 frames from one end to the other
// Sums of 0.01 miss 0 and 1 by a rounding error; half a step counts as there.
constexpr float kNear = 0.5f * kStep;
} // namespace

void Fade::Initialize() {
    renderable = owner ? owner->GetCompDerived<Renderable>() : nullptr;
    if (renderable) renderable->modulationColor.w = 1.0f;
}

float Fade::Alpha() const { return renderable ? renderable->modulationColor.w : 0.0f; }

void Fade::Update() {
    if (!renderable) return;
    float& alpha = renderable->modulationColor.w;
    if (fadingOut) {
        alpha -= kStep;
        if (alpha <= kNear) {
            alpha = 0.0f;
            fadingOut = false;
        }
    }
    if (fadingIn) {
        fadingOut = false; // the way out of the scene wins over the way in
        alpha += kStep;
        // Opaque is 1: the fade ends there instead of running on past it.
        if (alpha >= 1.0f - kNear) {
            alpha = 1.0f;
            fadingIn = false;
            coveredOnce = true;
        }
    }
}

bool Fade::Edit() {
    // Nothing to set: the fade runs by itself. Shown so the designer sees where it stands.
    ImGui::Text("Alpha %.2f%s%s", Alpha(), fadingOut ? " (clearing)" : "", fadingIn ? " (covering)" : "");
    return false;
}

} // namespace Game
