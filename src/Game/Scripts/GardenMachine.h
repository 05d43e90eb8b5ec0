// GardenMachine.h
// A machine that walks back and forth: from where it stands to `moveRange` units left and back,
// turning to face the way it goes. The village door stops it for good.
#pragma once

#include "Core/KTZLogicComp.h"

namespace KTZ {
class TransformComp;
}

namespace Game {

class GardenMachine : public KTZ::LogicComp {
public:
    KTZ_RTTI(GardenMachine, LogicComp)

    // "Speed" (number), optional; always written.
    void FromJson(const KTZ::json& value) override;
    void ToJson(KTZ::json& value) override;
    bool Edit() override;
    // The walk runs from here (the right end) to `moveRange` to the left.
    void Initialize() override;
    void Update() override;

    KTZ::TransformComp* transform = nullptr;
    float leftLimit = 0.0f;
    float rightLimit = 0.0f;
    float moveRange = 650.0f;
    float speed = 1.0f;
    bool movingRight = false;
    bool stopped = false;
};

} // namespace Game
