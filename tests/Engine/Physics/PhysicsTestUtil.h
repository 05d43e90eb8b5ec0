// PhysicsTestUtil.h
// Objects with transforms, bodies and colliders built from their JSON documents, a frame of the
// physics and collision passes, and a recorder of collision events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/ObjectModelTestUtil.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionEvents.h"
#include "Physics/KTZCollisionSystem.h"
#include "Physics/KTZPhysicsSystem.h"
#include "Physics/KTZRigidbodyComp.h"

namespace KTZTest {

// Logs the collision events its owner receives: "enter Other", "stay Other".
struct CollisionRecorder : KTZ::LogicComp {
    KTZ_RTTI(CollisionRecorder, LogicComp)
    void OnCreate() override {
        // Subscribing goes through owner, so the component must already belong to its object when
        // OnCreate runs. A handler's parameter type selects the event it receives.
        owner->Subscribe(this, &CollisionRecorder::OnEnter);
        owner->Subscribe(this, &CollisionRecorder::OnStay);
    }
    void OnEnter(KTZ::CollisionEnterEvent* e) { Record("enter", e->otherObject, e->contact); }
    void OnStay(KTZ::CollisionStayEvent* e) { Record("stay", e->otherObject, e->contact); }
    // Both lists grow together, so contacts[i] belongs to log[i]. An event without another object
    // is logged with "?" rather than dereferenced.
    void Record(const char* what, KTZ::GameObject* other, const KTZ::Contact& c) {
        log.push_back(std::string(what) + " " + (other ? other->name : "?"));
        contacts.push_back(c);
    }
    std::vector<std::string> log;
    std::vector<KTZ::Contact> contacts;
};

// The defaults describe a body that moves only by what a test gives it: no weight, and a drag
// factor of 1, which leaves the speed unchanged. An invMass of 0 makes it immovable.
struct BodySettings {
    float invMass = 1.0f;
    float gravity = 0.0f;
    float drag = 1.0f;
    bool hasGravity = false;
};

struct ColliderSettings {
    int shape = KTZ::Circle;
    KTZ::KTVec2 size{1, 1};
    KTZ::KTVec2 offset{0, 0};
    float rotation = 0.0f;
    bool isStatic = false;
    bool ghost = false;
};

// The keys must match those RigidbodyComp reads and writes, down to the lower case and the space
// in "has gravity".
inline KTZ::json BodyJson(const BodySettings& b) {
    return {{"_type", "RigidbodyComp"},
            {"Gravity", b.gravity},
            {"InvMass", b.invMass},
            {"Drag", b.drag},
            {"has gravity", b.hasGravity}};
}

// The link to the body is a string in both cases: "null" is text here, not a JSON null. Size and
// offset become the scale and position of the collider's own local transform.
inline KTZ::json ColliderJson(const ColliderSettings& c, bool withBody) {
    return {{"_type", "Collider"},
            {"Owner", "x"},
            {"RigidBody", withBody ? "body" : "null"},
            {"ColliderType", c.shape},
            {"Static", c.isStatic},
            {"Ghost", c.ghost},
            {"local",
             {{"position", {c.offset.x, c.offset.y, 0}}, {"scale", {c.size.x, c.size.y}}, {"rotationZ", c.rotation}}}};
}

// Rotation is in radians. The JSON library makes an object of a list whose elements are all pairs
// starting with a string, so "local" becomes an object while the lists of numbers stay arrays.
inline KTZ::json TransformJson(KTZ::KTVec2 position, KTZ::KTVec2 scale = {1, 1}, float rotation = 0.0f) {
    return {
        {"_type", "TransformComp"},
        {"local", {{"position", {position.x, position.y, 0}}, {"scale", {scale.x, scale.y}}, {"rotationZ", rotation}}}};
}

class PhysicsTest : public ObjectModelTest {
protected:
    void SetUp() override {
        ObjectModelTest::SetUp();
        // Add names the recorder by its type in the document, so the factory has to know that type
        // before any object is read.
        KTZ::GetSystem<KTZ::Factory>()->Register<CollisionRecorder>();
        collision()->InstallCollisionTests();
    }
    KTZ::CollisionSystem* collision() { return KTZ::GetSystem<KTZ::CollisionSystem>(); }
    KTZ::PhysicsSystem* physics() { return KTZ::GetSystem<KTZ::PhysicsSystem>(); }

    KTZ::Space* NewSpace(const std::string& name = "Main") {
        KTZ::Space* s = scene()->AddSpace(name);
        s->name = name;
        return s;
    }

    // An object at `position` with a transform, optionally a body, the colliders and a recorder,
    // read from its document into `parent` (a space or an object), then OnCreate'd and
    // initialised like a loaded object.
    KTZ::GameObject* Add(KTZ::GameObject* parent, const std::string& name, KTZ::KTVec2 position,
                         std::vector<ColliderSettings> colliders, const BodySettings* body = nullptr) {
        KTZ::json comps = KTZ::json::array();
        comps.push_back(TransformJson(position));
        if (body) comps.push_back(BodyJson(*body));
        for (const ColliderSettings& c : colliders) comps.push_back(ColliderJson(c, body != nullptr));
        // Every object gets a recorder, so Rec can be used on whatever Add returned.
        comps.push_back({{"_type", "CollisionRecorder"}});
        KTZ::GameObject* o = KTZ::GetSystem<KTZ::Factory>()->Create<KTZ::GameObject>();
        // The parent must already have a space. The object joins that space before its document is
        // read and its parent before OnCreate. OnCreate and Initialize each register a body with
        // the physics system, so a loaded body is stepped twice per update.
        o->space = parent->space;
        parent->space->AddChild(o);
        o->FromJson(ObjectJson(name, comps));
        parent->AddChild(o);
        o->OnCreate();
        o->Initialize();
        return o;
    }

    static KTZ::RigidbodyComp* Body(KTZ::GameObject* o) { return o->GetComp<KTZ::RigidbodyComp>(); }
    static KTZ::Collider* Col(KTZ::GameObject* o) { return o->GetComp<KTZ::Collider>(); }
    static CollisionRecorder* Rec(KTZ::GameObject* o) { return o->GetComp<CollisionRecorder>(); }
    // A reference into the component, so a test can write through it. The world transform does not
    // follow until the transforms are next updated.
    static KTZ::Transform& Local(KTZ::GameObject* o) { return o->GetComp<KTZ::TransformComp>()->local; }

    // The game's pass order: bodies, transforms, collisions.
    void Frame() {
        physics()->Update();
        scene()->UpdateTransforms();
        collision()->Update();
    }
    // Only the collision step, after the transforms.
    void CollisionFrame() {
        // Bodies are not stepped, so objects are tested exactly where the test placed them,
        // whatever their velocity.
        scene()->UpdateTransforms();
        collision()->Update();
    }
};

} // namespace KTZTest
