/*
 * Maps a rectangle of the world onto a rectangle of the window. Graphics holds the camera by plain
 * pointer from AddToSystem until RemoveFromSystem or the destructor. OnCreate caches the object's
 * transform, and ScreenToWorld combines it with the viewport, the view rectangle and the window's
 * current size. Loading picks the view rectangle from the name of the owner's space, so a saved
 * one has no effect.
 */
#include "Graphics/Components/KTZCamera.h"

#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Graphics/KTZGfxSystem.h"
#include "Math/KTMathJson.h"
#include "Math/KTMtx33.h"

namespace KTZ {

Camera::~Camera() {
    // FindSystem may give null here, so a camera can be destroyed after the graphics system is
    // gone.
    if (Graphics* graphics = FindSystem<Graphics>()) graphics->RemoveCamera(this);
}

void Camera::FromJson(const json& j) {
    const bool textSpace = owner && owner->space && owner->space->name == "TextSpace";
    viewRectangle = textSpace ? KTVec2(1280.0f, 720.0f) : KTVec2(1600.0f, 900.0f);
    if (auto it = j.find("viewport"); it != j.end()) {
        KTVec4 v;
        if (KTZ::FromJson(*it, v)) {
            viewport[0] = v.x;
            viewport[1] = v.y;
            viewport[2] = v.z;
            viewport[3] = v.w;
        }
    }
    if (auto it = j.find("viewportColor"); it != j.end()) KTZ::FromJson(*it, viewportColor);
    viewportClear = ReadBool(j, "viewportClear");
    drawOrder = ReadInt(j, "drawOrder");
}

void Camera::ToJson(json& j) {
    j["viewRectangle"] = json();
    KTZ::ToJson(j["viewRectangle"], viewRectangle);
    j["viewport"] = json::array({viewport[0], viewport[1], viewport[2], viewport[3]});
    j["viewportColor"] = json();
    KTZ::ToJson(j["viewportColor"], viewportColor);
    j["viewportClear"] = viewportClear;
    j["drawOrder"] = drawOrder;
}

void Camera::AddToSystem() { GetSystem<Graphics>()->AddCamera(this); }

void Camera::RemoveFromSystem() { GetSystem<Graphics>()->RemoveCamera(this); }

void Camera::OnCreate() {
    transform = owner ? owner->GetComp<TransformComp>() : nullptr;
    if (!transform)
        JsonReadWarn("object \"" + (owner ? owner->name : kUnnamedObject) +
                     "\": a Camera needs a TransformComp on the same object; it looks from the origin");
}

KTVec2 Camera::ScreenToWorld(const KTVec2& point) const {
    Window* window = GetSystem<Window>();
    const float w = float(window->width), h = float(window->height);
    // Example: in a 1600x900 window with a full viewport and a 1280x720 view, the point (400, 0)
    // becomes (1200, 450), then the fraction (0.25, 0), then 320 units right of the view's centre.
    const KTVec2 p = point + KTVec2(w * 0.5f, h * 0.5f);
    const float x0 = viewport[0] * w, x1 = viewport[2] * w;
    const float y0 = viewport[1] * h, y1 = viewport[3] * h;
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return p;
    KTVec2 q((p.x - x0) / (x1 - x0) - 0.5f, (p.y - y0) / (y1 - y0) - 0.5f);
    q = KTVec2(q.x * viewRectangle.x, q.y * viewRectangle.y);
    if (!transform) return q;
    // The view turns about its own centre, so the rotation must come before the position is added.
    q = KTMtx33::RotRad(transform->local.rotationZ).MultVecDir(q);
    return q + KTVec2(transform->local.position.x, transform->local.position.y);
}

} // namespace KTZ

// Inspector -----------------------------------------------------------------------------------

#include <imgui.h>

namespace KTZ {

bool Camera::Edit() {
    ImGui::ColorEdit3("Background", &viewportColor.x);
    ImGui::Checkbox("Clear viewport", &viewportClear);
    ImGui::DragInt("DrawOrder", &drawOrder, 1.0f, 0, 100, "%d");
    return true;
}

} // namespace KTZ
