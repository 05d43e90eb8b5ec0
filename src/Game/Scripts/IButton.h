// IButton.h
// A menu button driven by the mouse, the keyboard or pad 0. Hovering or selecting it grows it a
// little, pressing shrinks it, and a completed press runs its entry of the scene's button action
// table with the button's object. Buttons link to their neighbours by number ("idxUp", "idxRight",
// "idxBottom", "idxLeft") for keyboard and pad navigation; "firtsSelected" marks where that starts.
//
// The keyboard drives the menus like the pad: an arrow (or W A S D), Enter or Space switches the
// buttons to navigation until the mouse moves again. A button whose space has no camera (tag 3)
// cannot be hit by the mouse; it says so once and works by navigation only.
#pragma once

#include <vector>

#include "Core/KTZLogicComp.h"
#include "Math/KTVec2.h"

namespace KTZ {
class Camera;
class Input;
class Renderable;
class TransformComp;
} // namespace KTZ

namespace Game {

class IButton : public KTZ::LogicComp {
public:
    KTZ_RTTI(IButton, LogicComp)

    ~IButton() override;

    // "actionIdx", "firtsSelected", "idx", "idxUp", "idxRight", "idxBottom", "idxLeft" required;
    // "buttonScale" (two numbers) optional.
    void FromJson(const KTZ::json& value) override;
    void ToJson(KTZ::json& value) override;
    bool Edit() override;
    // Joins the process-wide list of buttons.
    void OnCreate() override;
    // Caches transform, camera, input and renderable and links the neighbours by number.
    void Initialize() override;
    void Update() override;
    // Leaves the list; neighbours that pointed at it lose the link.
    void Shutdown() override;
    bool SetEnabled(bool on) override;

    // Highlights the button; the selection takes effect at its next navigation update.
    void Select();

    // Every button, in OnCreate order.
    static std::vector<IButton*>& All();
    // Whether the keyboard drives the menus (an arrow, Enter or Space since the mouse last moved).
    static bool& KeyboardDriven();

    enum Direction { Up = 0, Right = 1, Down = 2, Left = 3 };

    bool selected = false;
    bool pressed = false;
    bool confirm = false;
    KTZ::TransformComp* transform = nullptr;
    KTZ::Camera* camera = nullptr;
    KTZ::Input* input = nullptr;
    KTZ::Renderable* renderable = nullptr;
    int actionIdx = 0;
    int buttonIdx = 0;
    int neighbourIdx[4] = {0, 0, 0, 0};
    IButton* neighbours[4] = {nullptr, nullptr, nullptr, nullptr};
    bool selectPending = false;
    bool firstSelected = false;
    bool padMode = false;
    KTZ::KTVec2 buttonScale{0.0f, 0.0f};
    KTZ::KTVec2 restScale{1.0f, 1.0f};
    float hoverFactor = 1.05f;
    float pressFactor = 0.95f;

private:
    bool NavigationActive() const;
    void NavigationStep();
    void MouseStep();
    void SetScale(float factor);
    void RunAction();
    void Leave();

    bool reportedNoCamera_ = false;
    bool reportedBadAction_ = false;
};

} // namespace Game
