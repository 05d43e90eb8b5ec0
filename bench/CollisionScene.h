// CollisionScene.h
// The collision benchmarks' scene: solid circles of radius 8 with bodies scattered over a 4000 x
// 4000 world and moving, and static boxes of 16 to 48 units, all in one space.
#pragma once

#include <random>
#include <vector>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Engine/Physics/ExhaustiveDetect.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionSystem.h"
#include "Physics/KTZPhysicsSystem.h"
#include "Physics/KTZRigidbodyComp.h"

namespace KTZBench {

using namespace KTZ;

constexpr float kWorld = 4000.0f;

struct Mover {
    TransformComp* transform;
    KTVec2 velocity; // world units per frame
};

// A scene of `dynamicCount` solid circles of radius 8 with bodies, scattered over the world and
// moving, and `staticCount` static boxes of 16 to 48 units.
class CollisionScene {
public:
    CollisionScene(int dynamicCount, int staticCount) : rng_(42) {
        DestroyAllSystems();
        GetSystem<Factory>()->RegisterAll();
        GetSystem<CollisionSystem>()->InstallCollisionTests();
        space_ = GetSystem<Scene>()->AddSpace("Main");
        std::uniform_real_distribution<float> pos(0.0f, kWorld), speed(-2.0f, 2.0f), size(16.0f, 48.0f);
        for (int i = 0; i < staticCount; ++i)
            Make(KTVec2(pos(rng_), pos(rng_)), AxisBox, KTVec2(size(rng_), size(rng_)), true);
        for (int i = 0; i < dynamicCount; ++i) {
            TransformComp* t = Make(KTVec2(pos(rng_), pos(rng_)), Circle, KTVec2(8, 8), false);
            movers_.push_back({t, KTVec2(speed(rng_), speed(rng_))});
        }
        GetSystem<Scene>()->UpdateTransforms();
    }
    ~CollisionScene() {
        GetSystem<Scene>()->ShutdownAll();
        DestroyAllSystems();
    }

    // Scripts' share of a frame: every circle moves on, turning back at the world's edge.
    void Move() {
        for (Mover& m : movers_) {
            KTVec3& p = m.transform->local.position;
            p.x += m.velocity.x;
            p.y += m.velocity.y;
            if (p.x < 0 || p.x > kWorld) m.velocity.x = -m.velocity.x;
            if (p.y < 0 || p.y > kWorld) m.velocity.y = -m.velocity.y;
        }
        GetSystem<Scene>()->UpdateTransforms();
    }

    // The records detection reads, for the all-pairs reference.
    template <class List>
    static void Items(const List& list, std::vector<DetectItem>& items) {
        items.clear();
        for (const Collider* c : list)
            items.push_back(DetectItem{c, c->owner, c->owner->parent, c->owner->space, c->owner->enabled, c->enabled,
                                       c->GetShape()});
    }

    // Where each moving circle starts and how fast it goes (world units per frame), for a peer
    // that builds the same scene.
    const std::vector<Mover>& Movers() const { return movers_; }

private:
    TransformComp* Make(KTVec2 at, int shape, KTVec2 size, bool isStatic) {
        GameObject* o = GetSystem<Factory>()->Create<GameObject>();
        space_->AddChild(o);
        auto* t = o->AddComp<TransformComp>();
        t->local.position = KTVec3(at.x, at.y, 0);
        if (!isStatic) o->AddComp<RigidbodyComp>();
        auto* c = o->AddComp<Collider>();
        c->shape = shape;
        c->local.scale = size;
        c->isStatic = isStatic;
        c->ghost = false;
        o->OnCreate();
        o->Initialize();
        return t;
    }

    std::mt19937 rng_;
    Space* space_ = nullptr;
    std::vector<Mover> movers_;
};

} // namespace KTZBench
