/*
 * Draws a renderable with its modulation colour scaled by an intensity, and adds that one value to
 * the base class's loading, saving and editing.
 */
#include "Graphics/Components/KTZLightComp.h"

#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"
#include "Graphics/KTZGfxSystem.h"

namespace KTZ {

LightComp::~LightComp() {
    if (Graphics* graphics = FindSystem<Graphics>()) graphics->RemoveRenderable(this);
}

void LightComp::FromJson(const json& j) {
    Renderable::FromJson(j);
    ReadOptional(j, "light_intensity", intensity);
}

void LightComp::ToJson(json& j) {
    Renderable::ToJson(j);
    j["light_intensity"] = intensity;
}

void LightComp::RemoveFromSystem() { GetSystem<Graphics>()->RemoveRenderable(this); }

void LightComp::OnCreate() { Renderable::OnCreate(); }

void LightComp::Draw() {
    // Bind copies modulationColor into the shader, so the scaled colour must stand in the field
    // during the base draw. Without the restore the scaling would pile up: at intensity 2, 0.5
    // would become 1, then 2.
    const KTVec4 stored = modulationColor;
    modulationColor = stored * intensity;
    Renderable::Draw();
    modulationColor = stored;
}

} // namespace KTZ

// Inspector -----------------------------------------------------------------------------------

#include <imgui.h>

namespace KTZ {

bool LightComp::Edit() {
    ImGui::DragFloat("Light Intensity", &intensity, 0.01f, 0.0000001f, 100.0f, "%.3f");
    return Renderable::Edit();
}

} // namespace KTZ
