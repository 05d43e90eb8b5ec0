#include "Physics/KTZCollider.h"

#include <algorithm>
#include <cmath>

#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Graphics/KTZGfxSystem.h"
#include "Math/KTVec4.h"
#include "Physics/KTZCollisionSystem.h"
#include "Physics/KTZRigidbodyComp.h"

namespace KTZ {

void Collider::FromJson(const json& value) {
    if (ReadString(value, "Owner") == "null") owner = nullptr;
    rigidBody = ReadString(value, "RigidBody") == "null" || !owner ? nullptr : owner->GetComp<RigidbodyComp>();
    shape = ReadInt(value, "ColliderType");
    if (!IsKnownShape(shape)) {
        const std::string where = JsonReadLocation();
        KTZ_REPORT_ERROR(true,
                         "%s%s\"ColliderType\" %d is no shape (1 point, 2 axis-aligned box, 4 circle, 8 oriented box); "
                         "the collider never touches anything",
                         where.c_str(), where.empty() ? "" : ": ", shape);
    }
    isStatic = ReadBool(value, "Static");
    ghost = ReadBool(value, "Ghost");
    // Optional for a bare transform, required here.
    if (!value.contains("local")) JsonReadFail("\"local\" is missing");
    TransformComp::FromJson(value);
}

void Collider::ToJson(json& value) {
    value["Owner"] = owner ? owner->name : std::string("null");
    value["RigidBody"] = rigidBody ? rigidBody->name : std::string("null");
    value["ColliderType"] = shape;
    value["Static"] = isStatic;
    value["Ghost"] = ghost;
    TransformComp::ToJson(value);
}

void Collider::AddToSystem() { GetSystem<CollisionSystem>()->AddCollider(this); }

void Collider::RemoveFromSystem() {
    if (CollisionSystem* system = FindSystem<CollisionSystem>()) system->RemoveCollider(this);
}

Collider::~Collider() { Collider::RemoveFromSystem(); }

void Collider::OnCreate() { ownerTransform = owner ? owner->GetComp<TransformComp>() : nullptr; }

void Collider::Initialize() { rigidBody = owner ? owner->GetComp<RigidbodyComp>() : nullptr; }

void Collider::Shutdown() {
    RemoveFromSystem();
    // Out of the root transforms, should it have been entered there as a plain transform. The
    // transform keeps track of the list it joined, so this costs nothing when it never did (a
    // scan of the space's roots per collider would make unloading a large level quadratic).
    TransformComp::RemoveFromSystem();
}

void Collider::Update() {
    if (!owner) {
        rigidBody = nullptr;
        bodyOwner_ = nullptr;
    } else if (owner != bodyOwner_ || owner->ComponentsVersion() != bodyVersion_ || rigidBody != bodyFound_) {
        rigidBody = owner->GetComp<RigidbodyComp>();
        bodyOwner_ = owner;
        bodyVersion_ = owner->ComponentsVersion();
        bodyFound_ = rigidBody;
    }
    world = ownerTransform ? ownerTransform->world.Concat(local) : local;
    for (TransformComp* child : ChildTransforms()) child->Update();
}

void Collider::DrawShape() {
    const KTVec4 green(0.0f, 1.0f, 0.0f, 1.0f);
    Graphics* g = GetSystem<Graphics>();
    const float x = world.position.x;
    const float y = world.position.y;
    switch (shape) {
        case AxisBox: g->DrawRect(x, y, world.scale.x, world.scale.y, green); break;
        case Circle: g->DrawCircle(x, y, std::fabs(world.scale.x), green, 0.0f, 2.0f * kPi); break;
        case OrientedBox: g->DrawOrientedRect(x, y, world.scale.x, world.scale.y, world.rotationZ, green); break;
        default: // a point, or no shape
            break;
    }
}

void Collider::SetStatic(bool on) {
    if (on == isStatic) return;
    CollisionSystem* system = GetSystem<CollisionSystem>();
    system->RemoveCollider(this);
    isStatic = on;
    system->AddCollider(this);
}

} // namespace KTZ

// Inspector -----------------------------------------------------------------------------------

#include <imgui.h>

namespace KTZ {

bool Collider::Edit() {
    DrawShape();
    Update();
    ImGui::Text("Shape");
    // Shown as a circle or a box; the stored shape changes only when the other button is
    // clicked, so looking at an axis-aligned box or a point does not turn it into a circle.
    const bool isCircle = shape == Circle || shape == Point;
    if (ImGui::RadioButton("Circle", isCircle) && !isCircle) shape = Circle;
    ImGui::SameLine();
    if (ImGui::RadioButton("AABB", !isCircle) && isCircle) shape = OrientedBox;
    ImGui::InputFloat2("Offset", &local.position.x, "%.3f");
    local.position.z = 0.0f;
    ImGui::InputFloat2("Size", &local.scale.x, "%.3f");
    ImGui::Checkbox("Ghost", &ghost);
    bool wantStatic = isStatic;
    if (ImGui::Checkbox("Static", &wantStatic)) SetStatic(wantStatic);
    if (!ghost && !isStatic && !rigidBody) ghost = true;
    return true;
}

} // namespace KTZ
