/*
 * Builds, stores, copies and searches a tree of objects in which each object owns its components
 * and its children. Reading turns JSON entries into attached components and child objects;
 * OnCreate and Initialize then walk the tree, components before children, as Shutdown does later.
 * AddChild and RemoveChild move ownership between parents, and Clone chains the writer, the reader
 * and both start-up passes. A shared table maps each live address to a serial, so that a stored
 * pointer can be checked without being dereferenced.
 */
#include "Core/KTZGameObject.h"

#include <algorithm>
#include <unordered_map>

#include "Core/KTZAssert.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSpace.h"

namespace KTZ {

namespace {
// Every live game object with its serial; queue entries check against it before touching an object.
std::unordered_map<const GameObject*, uint64_t>& LiveObjects() {
    static std::unordered_map<const GameObject*, uint64_t> live;
    return live;
}
uint64_t NextSerial() {
    // Serials start at 1 and are not reused, so 0 matches no live object.
    static uint64_t next = 0;
    return ++next;
}

// The cast turns a negative value into its 32-bit unsigned form: -1 is written as 4294967295.
void WriteUnsigned32(json& j, const char* key, int value) { j[key] = static_cast<uint32_t>(value); }

// Appends `item` to the array under `key` (null becomes an array).
void AppendTo(json& j, const char* key, json item) {
    json& list = j[key];
    if (!list.is_array()) list = json::array();
    list.push_back(std::move(item));
}
} // namespace

GameObject::GameObject() : serial_(NextSerial()) { LiveObjects().emplace(this, serial_); }

GameObject::~GameObject() {
    // Erased before anything is torn down, so IsAlive already answers false for this object while
    // its components and children are being deleted.
    LiveObjects().erase(this);
    components.Clear();
    for (GameObject* child : children) child->parent = nullptr;
    children.Clear();
}

bool GameObject::IsAlive(const GameObject* object, uint64_t serial) {
    // The pointer serves only as a key, so it may belong to a deleted object. If the object with
    // serial 7 died and one with serial 9 now sits at its address, asking with 7 gives false.
    auto it = LiveObjects().find(object);
    return it != LiveObjects().end() && it->second == serial;
}

bool GameObject::SetEnabled(bool on) {
    enabled = on;
    for (IComp* c : components) c->SetEnabled(on);
    for (GameObject* child : children) child->SetEnabled(on);
    return on;
}

void GameObject::SetEnabledRecursive(bool on) {
    SetEnabled(on);
    for (IComp* c : components) c->SetEnabled(on);
    for (GameObject* child : children) child->SetEnabledRecursive(on);
}

void GameObject::FromJson(const json& value) {
    // The name is looked at first only to say where an error is; the fields are read in file order.
    const std::string* label = &kUnnamedObject;
    if (value.is_object()) {
        auto it = value.find("name");
        if (it != value.end() && it->is_string()) label = it->get_ptr<const std::string*>();
    }
    JsonReadScope scope(label);
    RequireObject(value, "a game object");
    id = ReadInt(value, "uid");
    name = ReadString(value, "name");
    tag = ReadInt(value, "tag");
    if (const json* list = ReadOptionalArray(value, "components")) ReadComponents(*list);
    if (const json* list = ReadOptionalArray(value, "children")) ReadChildren(*list);
}

void GameObject::ReadComponents(const json& list) {
    Factory* factory = GetSystem<Factory>();
    int index = 0;
    for (const json& entry : list) {
        // The index counts skipped entries too: if entry 0 has no creator, the next one is still
        // located at index 1.
        JsonReadScope scope("components", index++, nullptr);
        RequireObject(entry, "a component");
        std::unique_ptr<IBase> made(factory->Create(ReadString(entry, "_type")));
        if (!made) continue; // no creator: the entry is skipped
        IComp* comp = dynamic_cast<IComp*>(made.get());
        if (!comp) JsonReadFail("\"_type\" \"" + made->GetType()->name + "\" is not a component type");
        made.release();
        // Attached before it is read, so owner is set during FromJson, and a component whose
        // reading fails is still deleted with this object.
        AttachComp(comp);
        try {
            comp->FromJson(entry);
        } catch (const json::exception& e) {
            // A component reader that indexes the document directly: keep its message, add where.
            JsonReadFail(e.what());
        }
    }
}

void GameObject::ReadChildren(const json& list) {
    Factory* factory = GetSystem<Factory>();
    int index = 0;
    for (const json& entry : list) {
        JsonReadScope scope("children", index++, nullptr);
        GameObject* child = factory->Create<GameObject>();
        child->name = "whatever";
        child->space = space;
        // The child is parked in the space while it is read, so it already has an owner; without a
        // space this object takes it at once.
        GameObject* holder = space ? static_cast<GameObject*>(space) : this;
        holder->AddChild(child);
        try {
            child->FromJson(entry);
        } catch (...) {
            // Nothing half-read stays behind in the space (dropping it deletes it).
            if (child->parent)
                child->parent->RemoveChild(child);
            else
                delete child;
            throw;
        }
        // Moves the finished child from the space to this object, behind the siblings read before
        // it, which keeps file order. If this object was the holder, AddChild returns at once.
        AddChild(child);
    }
}

void GameObject::ToJson(json& value) {
    value["name"] = name;
    WriteUnsigned32(value, "uid", id);
    WriteUnsigned32(value, "tag", tag);
    if (components.empty()) {
        if (!value["components"].is_array()) value["components"] = nullptr;
    } else {
        for (IComp* c : components) {
            json entry;
            entry["_type"] = c->GetType()->name;
            c->ToJson(entry);
            AppendTo(value, "components", std::move(entry));
        }
    }
    if (children.empty()) {
        if (!value["children"].is_array()) value["children"] = nullptr;
    } else {
        for (GameObject* child : children) {
            json entry;
            child->ToJson(entry);
            AppendTo(value, "children", std::move(entry));
        }
    }
}

void GameObject::OnCreate() {
    // By index: a component's OnCreate may attach further components.
    for (size_t i = 0; i < components.size(); ++i) {
        // Registration directly follows the component's own OnCreate, so AddToSystem can rely on
        // what that has set up.
        components[i]->OnCreate();
        components[i]->AddToSystem();
    }
    for (size_t i = 0; i < children.size(); ++i) children[i]->OnCreate();
}

void GameObject::Initialize() {
    for (size_t i = 0; i < components.size(); ++i) components[i]->Initialize();
    for (size_t i = 0; i < children.size(); ++i) children[i]->Initialize();
}

void GameObject::Shutdown() {
    for (size_t i = 0; i < components.size(); ++i) {
        components[i]->Shutdown();
        components[i]->RemoveFromSystem();
    }
    for (size_t i = 0; i < children.size(); ++i) children[i]->Shutdown();
}

void GameObject::AddChild(GameObject* child) {
    if (!child || child == this || child->parent == this) return;
    // RemoveChild hands over the ownership, and this pointer holds it until Add; dropping it in
    // between would delete the child.
    std::unique_ptr<GameObject> owned = child->parent ? child->parent->RemoveChild(child) : nullptr;
    if (!owned) owned.reset(child); // a new object, or one its parent did not list
    child->parent = this;
    child->space = space;
    children.Add(std::move(owned));
}

std::unique_ptr<GameObject> GameObject::RemoveChild(GameObject* child) {
    if (!child) return nullptr;
    // parent has to be compared before it is cleared below. space is left alone, so a removed
    // object still points to the space it was in.
    std::unique_ptr<GameObject> taken = child->parent == this ? children.Take(child) : nullptr;
    child->parent = nullptr;
    return taken;
}

// comp must not be null, and one held by another object must come off through DetachComp first, or
// two lists would own it.
void GameObject::AttachComp(IComp* comp) {
    comp->owner = this;
    components.Add(std::unique_ptr<IComp>(comp));
    ++componentsVersion_;
}

std::unique_ptr<IComp> GameObject::DetachComp(IComp* comp) {
    std::unique_ptr<IComp> taken = components.Take(comp);
    if (taken) {
        taken->owner = nullptr;
        ++componentsVersion_;
    }
    return taken;
}

IComp* GameObject::GetComp(const Rtti* type) const {
    if (!type) return nullptr;
    for (IComp* c : components)
        if (c->GetType() == type) return c;
    return nullptr;
}

// Names and records are one to one (the registry keys records by name), so a name that no record
// carries names no component.
IComp* GameObject::GetComp(const std::string& typeName) const { return GetComp(FindType(typeName)); }

IComp* GameObject::GetCompDerived(const Rtti* type) const {
    if (!type) return nullptr;
    for (IComp* c : components)
        if (c->GetType()->IsA(type)) return c;
    return nullptr;
}

IComp* GameObject::GetCompDerived(const std::string& typeName) const { return GetCompDerived(FindType(typeName)); }

GameObject* GameObject::FindChildByName(const std::string& childName) const {
    for (GameObject* child : children) {
        if (child->name == childName) return child;
        // A child's subtree is searched before the next sibling: with children A and X, where A
        // also holds an X, the X under A is found first.
        if (GameObject* found = child->FindChildByName(childName)) return found;
    }
    return nullptr;
}

GameObject* GameObject::FindChildByTag(int childTag) const {
    for (GameObject* child : children) {
        if (child->tag == childTag) return child;
        if (GameObject* found = child->FindChildByTag(childTag)) return found;
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindObjectsByTag(int childTag) const {
    std::vector<GameObject*> out;
    FindObjectsByTag(childTag, out, false);
    return out;
}

void GameObject::FindObjectsByTag(int childTag, std::vector<GameObject*>& out, bool withGrandchildren) const {
    for (GameObject* child : children) {
        if (child->tag == childTag) out.push_back(child);
        if (!withGrandchildren) continue;
        for (GameObject* grandchild : child->children)
            if (grandchild->tag == childTag) out.push_back(grandchild);
    }
}

namespace {
// "Crate 8" becomes "Crate 9", but a final 9 is not counted up, so "Crate 9" becomes "Crate 9 1".
// The cut comes last: a 29-character name that ends in a letter loses the added " 1" again and
// comes back unchanged.
std::string CloneName(std::string name) {
    if (!name.empty() && name.back() >= '1' && name.back() <= '8')
        ++name.back();
    else
        name += " 1";
    if (name.size() > 29) name.resize(29);
    return name;
}
} // namespace

GameObject* GameObject::Clone() {
    GameObject* copy = GetSystem<Factory>()->Create<GameObject>();
    copy->name = "default";
    copy->space = space;
    if (space) space->AddChild(copy);
    json document;
    ToJson(document);
    try {
        copy->FromJson(document);
    } catch (const JsonReadError& e) {
        // Only a component that writes what it cannot read gets here; the copy keeps what was read.
        KTZ_REPORT_ERROR(true, "Clone of \"%s\" could not read its own copy back: %s", name.c_str(), e.what());
    }
    if (parent) parent->AddChild(copy);
    // Set only after FromJson, which gives the copy the name of the original. The uid in the
    // document is read back as well, so the copy does not get an id of its own.
    copy->name = CloneName(name);
    copy->OnCreate();
    copy->Initialize();
    return copy;
}

} // namespace KTZ
