// BulletComp.h
// The straight-flying shot of the player and of enemies: it moves `speed` along `direction` every
// frame, lives 5 seconds, and is gone when it meets something solid. Damage is applied by the hit
// object's own handlers, which read `damage`. No JSON: whoever fires it sets the three values.
#pragma once

#include "Core/KTZLogicComp.h"
#include "Math/KTVec2.h"

namespace KTZ {
struct CollisionEnterEvent;
class TransformComp;
} // namespace KTZ

namespace Game {

class BulletComp : public KTZ::LogicComp {
public:
    KTZ_RTTI(BulletComp, LogicComp)

    BulletComp();

    void OnCreate() override;
    void Initialize() override;
    void Shutdown() override;
    void Update() override;
    void OnContact(KTZ::CollisionEnterEvent* event);

    static constexpr double kLifetime = 5.0; // seconds, wall clock

    KTZ::TransformComp* transform = nullptr;
    double lifeStart = 0.0; // seconds, performance counter
    KTZ::KTVec2 direction{0.0f, 0.0f};
    float damage = 0.0f;
    float speed = 6.0f; // world units per frame

private:
    void Vanish();
    bool subscribed_ = false;
};

} // namespace Game
