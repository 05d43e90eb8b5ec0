// KTZLightComp.h
// A renderable drawn into the light map instead of the screen: normally "LightQuad.model" with the
// light shader, its colour scaled by the intensity for the draw.
#pragma once

#include "Graphics/Components/KTZRenderable.h"

namespace KTZ {

class LightComp : public Renderable {
public:
    KTZ_RTTI(LightComp, Renderable)

    ~LightComp() override;

    // As Renderable, plus "light_intensity" (number) when present.
    void FromJson(const json& value) override;
    void ToJson(json& value) override;
    void RemoveFromSystem() override;
    void OnCreate() override;
    // "Light Intensity", then the renderable's widgets.
    bool Edit() override;
    // Draws with the modulation colour multiplied by the intensity, then restores the colour.
    void Draw() override;

    float intensity = 1.0f;
};

} // namespace KTZ
