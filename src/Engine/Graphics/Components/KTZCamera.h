// KTZCamera.h
// Which part of the world appears in which part of the window: the view rectangle (world units,
// centred on the object's position), the viewport (fractions of the window, origin lower left)
// and the draw order among cameras (ascending; equal orders keep their registration order).
#pragma once

#include "Core/KTZComponent.h"
#include "Math/KTVec2.h"
#include "Math/KTVec4.h"

namespace KTZ {

class TransformComp;

class Camera : public IComp {
public:
    KTZ_RTTI(Camera, IComp)

    ~Camera() override;

    // The view rectangle is not read: (1280, 720) in the space "TextSpace", (1600, 900) elsewhere.
    // "viewport" when it is 4 numbers; "viewportColor" a colour; "viewportClear" and "drawOrder"
    // required.
    void FromJson(const json& value) override;
    void ToJson(json& value) override;
    void AddToSystem() override;
    void RemoveFromSystem() override;
    void OnCreate() override;
    // "Background" (viewport colour), "Clear viewport", "DrawOrder".
    bool Edit() override;

    // A window point in pixels from the window centre, y up, to world units; a point outside the
    // viewport comes back as it was, shifted to the lower-left origin.
    KTVec2 ScreenToWorld(const KTVec2& point) const;

    KTVec2 viewRectangle{1920.0f, 1080.0f};
    float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool viewportClear = false;
    KTVec4 viewportColor{0.0f, 0.0f, 0.0f, 1.0f};
    int drawOrder = 0;
    TransformComp* transform = nullptr;
};

} // namespace KTZ
