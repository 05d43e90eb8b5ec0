#include "Core/KTZTransformComp.h"

#include <algorithm>

#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSpace.h"
#include "Math/KTMathJson.h"

namespace KTZ {

namespace {
template <class V>
void ReadVector(const json& local, const char* key, V& out, const char* shape) {
    auto it = local.find(key);
    if (it == local.end()) return;
    if (!KTZ::FromJson(*it, out)) JsonReadFail(std::string("\"local\": \"") + key + "\" must be " + shape);
}
} // namespace

void TransformComp::FromJson(const json& value) {
    auto it = value.find("local");
    if (it == value.end()) return; // every file the engine writes has it; the default stays
    const json& l = *it;
    if (!l.is_object()) JsonReadFail("\"local\" must be an object (it is " + JsonTypeText(l) + ")");
    Transform read = local;
    ReadVector(l, "position", read.position, "an array of 3 numbers");
    ReadVector(l, "scale", read.scale, "an array of 2 numbers");
    auto r = l.find("rotationZ");
    if (r != l.end()) {
        if (!r->is_number()) JsonReadFail("\"local\": \"rotationZ\" must be a number (it is " + JsonTypeText(*r) + ")");
        read.rotationZ = r->get<float>();
    }
    local = read;
    world = local;
}

void TransformComp::ToJson(json& value) {
    json l;
    KTZ::ToJson(l, local);
    value["local"] = std::move(l);
}

void TransformComp::AddToSystem() {
    if (parentTransform_ || !owner || !owner->space) return;
    Space* s = owner->space;
    if (rootOf_ == s) return; // already a root there (OnCreate may run twice)
    if (rootOf_) RemoveFromSystem();
    rootSlot_ = s->rootTransforms.Append(this);
    rootOf_ = s;
}

void TransformComp::RemoveFromSystem() {
    // The space it joined, which need not be the owner's space any more (AddChild moves objects).
    if (!rootOf_) return;
    rootOf_->rootTransforms.Erase(rootSlot_, this);
    rootOf_ = nullptr;
    rootSlot_ = 0xFFFFFFFFu;
}

void TransformComp::OnCreate() {
    if (!owner) return;
    if (owner->parent) {
        // Exact name: a Collider (a TransformComp too) on the parent is not a parent transform.
        if (auto* p = static_cast<TransformComp*>(owner->parent->GetComp(TypeOf()))) p->AddChildTransform(this);
    }
    // Only "the" transform of an object is a parent transform; a derived component (a collider)
    // collects no children, since they would not know to leave its list.
    if (GetType() != TypeOf()) return;
    for (GameObject* child : owner->children) {
        // Linked both ways at once, so a child that never runs its own OnCreate still unlinks.
        if (auto* t = static_cast<TransformComp*>(child->GetComp(TypeOf()))) AddChildTransform(t);
    }
}

void TransformComp::AddChildTransform(TransformComp* child) {
    if (!child || child == this) return;
    if (std::find(childTransforms_.begin(), childTransforms_.end(), child) != childTransforms_.end()) {
        child->parentTransform_ = this;
        return;
    }
    if (child->parentTransform_ && child->parentTransform_ != this)
        child->parentTransform_->RemoveChildTransform(child);
    childTransforms_.push_back(child);
    child->parentTransform_ = this;
    // A transform that gains a parent is no root any more.
    if (child->rootOf_) child->RemoveFromSystem();
}

void TransformComp::RemoveChildTransform(TransformComp* child) {
    childTransforms_.erase(std::remove(childTransforms_.begin(), childTransforms_.end(), child),
                           childTransforms_.end());
    if (child && child->parentTransform_ == this) child->parentTransform_ = nullptr;
}

void TransformComp::Unlink() {
    if (parentTransform_) parentTransform_->RemoveChildTransform(this);
    // Children shut down with it; none may keep pointing here.
    for (TransformComp* child : childTransforms_)
        if (child->parentTransform_ == this) child->parentTransform_ = nullptr;
    childTransforms_.clear();
}

void TransformComp::Shutdown() {
    Unlink();
    IComp::Shutdown();
}

TransformComp::~TransformComp() {
    Unlink();
    TransformComp::RemoveFromSystem();
}

void TransformComp::Update() {
    world = parentTransform_ ? parentTransform_->world.Concat(local) : local;
    for (TransformComp* child : childTransforms_) child->Update();
}

} // namespace KTZ

// Inspector -----------------------------------------------------------------------------------

#include <imgui.h>

namespace KTZ {

void (*TransformComp::pushHistory)(GameObject*) = nullptr;

bool TransformComp::Edit() {
    const Transform before = local;
    bool changed = ImGui::DragFloat3("translation", &local.position.x, 1.0f, 0.0f, 0.0f, "%.3f");
    changed |= ImGui::DragFloat2("Scale", &local.scale.x, 1.0f, 0.0f, 0.0f, "%.3f");
    float degrees = local.rotationZ * 57.295776f;
    if (ImGui::DragFloat("Orientation", &degrees, 1.0f, 0.0f, 0.0f, "%.3f")) {
        local.rotationZ = degrees * 0.017453292f;
        changed = true;
    }
    ImGui::Text("Translation = %.2f, %.2f, %.2f", world.position.x, world.position.y, world.position.z);
    const bool mouseDown = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    if (changed && mouseDown && !editing) {
        // The entry holds the transform from before the drag.
        editing = true;
        const Transform after = local;
        local = before;
        if (pushHistory) pushHistory(owner);
        local = after;
    } else if (editing && !mouseDown) {
        editing = false;
        if (pushHistory) pushHistory(owner);
    }
    return changed || mouseDown;
}

} // namespace KTZ
