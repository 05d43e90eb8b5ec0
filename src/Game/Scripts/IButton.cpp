/*
 * Runs menu buttons as small state machines, each advanced once per Update by either navigation or
 * the mouse. All buttons share one list, used to link neighbours, and one keyboard flag, so a key
 * press switches the whole menu. `selected`, `pressed` and `confirm` carry a press across frames
 * until RunAction calls the scene's table entry. OnCreate has to run on the buttons before
 * Initialize links them, because only listed buttons can be found.
 */
#include "Game/Scripts/IButton.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Game/Scripts/WorldMoves.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Math/KTMathJson.h"

namespace Game {

using namespace KTZ;

namespace {
// This table, the key and pad tables below and `neighbourIdx` share one index order: up, right,
// down, left. Reordering one alone would send a key to the wrong neighbour.
const char* const kNeighbourKeys[4] = {"idxUp", "idxRight", "idxBottom", "idxLeft"};

bool PadConnected(const Input* input) { return input && input->pads[0].connected; }

// The keys that move the selection, by direction: an arrow, or W D S A.
const int kArrowKeys[4] = {kKeyUp, kKeyRight, kKeyDown, kKeyLeft};
const int kLetterKeys[4] = {'W', 'D', 'S', 'A'};
const uint32_t kPadDirections[4] = {kPadDpadUp, kPadDpadRight, kPadDpadDown, kPadDpadLeft};

bool DirectionTriggered(const Input* input, int direction) {
    return input->KeyTriggered(kArrowKeys[direction]) || input->KeyTriggered(kLetterKeys[direction]) ||
           input->PadButtonTriggered(0, kPadDirections[direction]);
}

bool ConfirmTriggered(const Input* input) {
    return input->PadButtonTriggered(0, kPadA) || input->KeyTriggered(kKeySpace) || input->KeyTriggered(kKeyEnter);
}
} // namespace

std::vector<IButton*>& IButton::All() {
    // Never destroyed: buttons still alive when the program ends leave it from their destructors.
    static auto* all = new std::vector<IButton*>;
    return *all;
}

// Returned by reference because Update writes it; the value is common to all buttons.
bool& IButton::KeyboardDriven() {
    static bool driven = false;
    return driven;
}

// Covers a button destroyed without Shutdown. After Shutdown it finds nothing left to remove.
IButton::~IButton() { Leave(); }

void IButton::FromJson(const json& value) {
    actionIdx = ReadInt(value, "actionIdx");
    // ToJson writes the same spelling; the two must stay identical for saved buttons to load.
    firstSelected = ReadBool(value, "firtsSelected");
    buttonIdx = ReadInt(value, "idx");
    for (int d = 0; d < 4; ++d) neighbourIdx[d] = ReadInt(value, kNeighbourKeys[d]);
    auto it = value.find("buttonScale");
    if (it != value.end()) {
        if (!KTZ::FromJson(*it, buttonScale)) JsonReadFail("\"buttonScale\" must be an array of two numbers");
    } else if (transform) {
        // Before Initialize there is no transform, so the size stays zero and Update fills it in
        // later.
        buttonScale = transform->world.scale;
    }
}

void IButton::ToJson(json& value) {
    value["actionIdx"] = actionIdx;
    value["firtsSelected"] = firstSelected;
    value["idx"] = buttonIdx;
    for (int d = 0; d < 4; ++d) value[kNeighbourKeys[d]] = neighbourIdx[d];
    KTZ::ToJson(value["buttonScale"], buttonScale);
}

void IButton::OnCreate() {
    auto& all = All();
    // A repeated OnCreate must not list the button twice.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void IButton::Initialize() {
    transform = owner ? owner->GetComp<TransformComp>() : nullptr;
    // Every hover and press factor multiplies this size, so repeated hovering does not add up.
    if (transform) restScale = transform->local.scale;
    camera = nullptr;
    if (owner && owner->space)
        if (GameObject* cameraObject = owner->space->FindObjectByTag(3)) camera = cameraObject->GetComp<Camera>();
    if (!camera && !reportedNoCamera_) {
        reportedNoCamera_ = true;
        KTZ_REPORT_ERROR(true,
                         "button \"%s\": its space \"%s\" has no camera (tag 3); the mouse cannot reach it, "
                         "keys and pad still do",
                         owner ? owner->name.c_str() : "?", owner && owner->space ? owner->space->name.c_str() : "?");
    }
    input = GetSystem<Input>();
    renderable = owner ? owner->GetCompDerived<Renderable>() : nullptr;
    for (int d = 0; d < 4; ++d) {
        neighbours[d] = nullptr;
        // Number 0 means no neighbour. Otherwise the first listed button with that number wins,
        // from whichever space, and a number nobody has leaves the direction dead.
        if (neighbourIdx[d] == 0) continue;
        for (IButton* b : All())
            if (b->buttonIdx == neighbourIdx[d]) {
                neighbours[d] = b;
                break;
            }
    }
    // Recording the mode here keeps the first Update from treating a connected pad as a fresh
    // switch to navigation.
    padMode = PadConnected(input);
    if (firstSelected && padMode) Select();
}

// Clears the links other buttons hold to this one as well, since NavigationStep follows them
// without any other check.
void IButton::Leave() {
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    for (IButton* b : all)
        for (IButton*& n : b->neighbours)
            if (n == this) n = nullptr;
}

void IButton::Shutdown() {
    Leave();
    LogicComp::Shutdown();
}

// Under navigation, enabling queues the first-selected button again, and disabling drops the
// selection and restores the resting size. Under the mouse only the flag changes.
bool IButton::SetEnabled(bool on) {
    const bool navigation = PadConnected(input) || KeyboardDriven();
    if (on) {
        if (firstSelected && navigation) Select();
    } else if (selected && navigation) {
        selected = false;
        if (transform) ScaleSet(*transform, restScale);
    }
    enabled = on;
    return on;
}

// The growth shows at once, but `selected` is set only when NavigationStep next runs on this
// button.
void IButton::Select() {
    selectPending = true;
    if (transform) transform->local.scale = restScale * hoverFactor;
}

void IButton::SetScale(float factor) {
    if (transform) ScaleSet(*transform, restScale * factor);
}

// A button without a camera always navigates, because MouseStep cannot place the pointer without
// one.
bool IButton::NavigationActive() const { return PadConnected(input) || KeyboardDriven() || !camera; }

void IButton::Update() {
    if (!input) input = GetSystem<Input>();
    // Keys switch the menus to navigation; moving or clicking the mouse switches them back.
    bool& keyboard = KeyboardDriven();
    for (int d = 0; d < 4; ++d)
        if (input->KeyTriggered(kArrowKeys[d]) || input->KeyTriggered(kLetterKeys[d])) keyboard = true;
    if (input->KeyTriggered(kKeyEnter) || input->KeyTriggered(kKeySpace)) keyboard = true;
    // Tested after the keys, so the mouse wins when both are used in the same frame.
    if (input->mouseDelta.x != 0.0f || input->mouseDelta.y != 0.0f || input->MouseTriggered(0)) keyboard = false;

    if (NavigationActive()) {
        if (!padMode) {
            // Navigation starts from the first-selected button, not from where the mouse was.
            padMode = true;
            if (selected) {
                selected = pressed = confirm = false;
                SetScale(1.0f);
            }
            if (firstSelected) Select();
        }
        NavigationStep();
    } else {
        padMode = false;
        MouseStep();
    }
    // A hit size that is still zero is taken from the object's world scale; until then the mouse
    // would have to meet the exact centre.
    if (transform && buttonScale.x == 0.0f && buttonScale.y == 0.0f) buttonScale = transform->world.scale;
}

// A press takes three updates: the first marks `pressed`, the second shrinks the button and sets
// `confirm`, the third restores the size and runs the action. Neighbours are not looked at while a
// press is under way.
void IButton::NavigationStep() {
    if (!selected) {
        // A selection moved by a press takes effect one frame later, so one press moves it once.
        if (selectPending) {
            selectPending = false;
            selected = true;
        }
        return;
    }
    if (ConfirmTriggered(input)) {
        pressed = true;
        return;
    }
    // The press completes whether the key is still held or not: a tap that lasts one frame
    // must not leave the button stuck half pressed.
    if (pressed) {
        SetScale(pressFactor);
        pressed = false;
        confirm = true;
    } else if (confirm) {
        confirm = false;
        SetScale(1.0f);
        RunAction();
        return;
    }
    if (pressed || confirm) return;
    for (int d = 0; d < 4; ++d) {
        // Directions are tried in table order, so with up and right in one frame up wins, unless
        // it has no neighbour.
        if (!neighbours[d] || !DirectionTriggered(input, d)) continue;
        // If the neighbour updates later in this same frame, it only turns its pending mark into
        // `selected` and returns, so the press cannot carry on to a third button.
        neighbours[d]->Select();
        selected = false;
        SetScale(1.0f);
        break;
    }
}

void IButton::MouseStep() {
    if (!transform || !camera) return;
    const KTVec2 mouse = camera->ScreenToWorld(input->mousePos);
    // The position is the middle of the box's lower y edge, so the centre lies half the height
    // further along y. At position (0, 100) with scale and `buttonScale` both (200, 60), the
    // centre is (0, 130) and the hit area spans x -100 to 100 and y 100 to 160, edges included.
    const KTVec2 centre(transform->local.position.x, transform->local.position.y + 0.5f * transform->local.scale.y);
    const KTVec2 d = mouse - centre;
    const bool over = buttonScale.x >= 2.0f * std::fabs(d.x) && buttonScale.y >= 2.0f * std::fabs(d.y);
    if (!over) {
        // Leaving the button cancels a press.
        if (selected) {
            selected = pressed = confirm = false;
            SetScale(1.0f);
        }
        return;
    }
    if (!selected) {
        SetScale(hoverFactor);
        selected = true;
    }
    // The click shrinks the button, a later frame with the mouse still down arms `confirm`, and
    // the release over the button runs the action.
    if (input->MouseTriggered(0)) {
        SetScale(pressFactor);
        pressed = true;
    } else if (pressed && input->MousePressed(0)) {
        pressed = false;
        confirm = true;
    } else if (confirm && !input->MousePressed(0)) {
        confirm = false;
        SetScale(1.0f);
        RunAction();
    }
}

void IButton::RunAction() {
    Scene* scene = GetSystem<Scene>();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. A bad index is reported once per button, not at every press.
    if (actionIdx < 0 || size_t(actionIdx) >= scene->buttonActions.size()) {
        if (!reportedBadAction_) {
            reportedBadAction_ = true;
            KTZ_REPORT_ERROR(true,
                             "button \"%s\": action %d is not in the button table (0 to %d); the press is ignored",
                             owner ? owner->name.c_str() : "?", actionIdx, int(scene->buttonActions.size()) - 1);
        }
        return;
    }
    // An empty table entry is skipped silently.
    if (scene->buttonActions[size_t(actionIdx)]) scene->buttonActions[size_t(actionIdx)](owner);
}

bool IButton::Edit() {
    ImGui::InputInt("Button idx", &buttonIdx, 1, 100);
    ImGui::InputInt("Action idx", &actionIdx, 1, 100);
    ImGui::Checkbox("First selected", &firstSelected);
    ImGui::Text("Around buttons (up, right, down, left):");
    // This edits only the numbers; the links follow at the next Initialize. Equal limits of 0
    // leave the drag unbounded.
    ImGui::DragInt4("##around", neighbourIdx, 1.0f, 0, 0, "%d");
    ImGui::DragFloat2("Scale", &buttonScale.x, 1.0f, 0.0f, 0.0f, "%.3f");
    return false;
}

} // namespace Game
