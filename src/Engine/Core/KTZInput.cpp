/*
 * Turns raw key, button and pad state into per-frame answers: held, went down this frame, pointer
 * position and stick values. Update must run once a frame after new key and button states have
 * arrived; it compares them with the previous frame's, stores the result as the next frame's
 * reference and then polls the pads. The query methods read what it left and change nothing.
 */
#include "Core/KTZInput.h"

#include "Core/KTZFrc.h"
#include "Core/KTZSystems.h"
#include "Core/KTZWindow.h"

#include <algorithm>
#include <cmath>

namespace KTZ {

// Accepts one listed bit at a time; a combination such as 0x0003 gives 0, and the button queries
// then answer false.
uint16_t PadButtonMask(uint32_t id) {
    switch (id) {
        case 0x0001:
        case 0x0002:
        case 0x0004:
        case 0x0008:
        case 0x0010:
        case 0x0020:
        case 0x0040:
        case 0x0080:
        case 0x0100:
        case 0x0200:
        case 0x1000:
        case 0x2000:
        case 0x4000:
        case 0x8000: return uint16_t(id);
        default: return 0;
    }
}

bool Input::Initialize() {
    keys.fill(0);
    prevKeys.fill(0);
    mouseButtons.fill(0);
    prevMouseButtons.fill(0);
    pressedKeys.clear();
    triggeredKeys.clear();
    anyKeyPressed = anyKeyTriggered = false;
    wheel = 0.0f;
    ResetPads();
    return true;
}

void Input::ResetPads() {
    IPlatform& platform = GetPlatform();
    // Vibration stops before the records are cleared, because the connected flags are lost with
    // them.
    for (int i = 0; i < 4; ++i)
        if (pads[size_t(i)].connected) platform.SetPadVibration(i, 0, 0);
    pads.fill(GamePadState{});
    prevPads.fill(GamePadState{});
    ScanPads();
    padRescanTimer = 0.0;
}

void Input::ScanPads() {
    IPlatform& platform = GetPlatform();
    for (int i = 0; i < 4; ++i) {
        GamePadState& pad = pads[size_t(i)];
        XInputGamepad record;
        pad.connected = platform.GetPadState(i, record);
        if (pad.connected)
            pad.gamepad = record;
        else
            pad = GamePadState{}; // a lost pad holds nothing down when it comes back
    }
}

namespace {
KTVec2 StickAfterDeadZone(int16_t x, int16_t y, float deadZone) {
    KTVec2 v{float(x), float(y)};
    float length = v.Length();
    if (length <= deadZone) return KTVec2(0.0f, 0.0f);
    // Rescales so that the result grows from 0 at the edge of the dead zone instead of jumping.
    // With deadZone 7849, x 20000 and y 0 give 12151 / 24918, about 0.49; a diagonal of length
    // 46339 is capped at 32767 and gives 1.
    float scaled = (std::min(length, 32767.0f) - deadZone) / (32767.0f - deadZone);
    return v.Normalize() * scaled;
}
float TriggerAfterThreshold(uint8_t t) { return t >= 30 ? float(t - 30) / 225.0f : 0.0f; }
} // namespace

void Input::UpdatePads() {
    prevPads = pads;
    padRescanTimer += GetSystem<FRC>()->deltaTime;
    if (padRescanTimer >= 2.0) {
        ScanPads();
        // Subtracting keeps the excess: 1.99 s plus a 0.02 s frame leaves 0.01 s for the next
        // interval. Between scans empty slots are not polled, so a new pad can go unnoticed for
        // about two seconds.
        padRescanTimer -= 2.0;
    } else {
        IPlatform& platform = GetPlatform();
        for (int i = 0; i < 4; ++i) {
            GamePadState& pad = pads[size_t(i)];
            if (!pad.connected) continue;
            XInputGamepad record;
            pad.connected = platform.GetPadState(i, record);
            if (pad.connected)
                pad.gamepad = record;
            else
                pad = GamePadState{};
        }
    }
    for (GamePadState& pad : pads) {
        if (!pad.connected) continue;
        pad.leftStick = StickAfterDeadZone(pad.gamepad.sThumbLX, pad.gamepad.sThumbLY, 7849.0f);
        pad.rightStick = StickAfterDeadZone(pad.gamepad.sThumbRX, pad.gamepad.sThumbRY, 8689.0f);
        pad.leftTrigger = TriggerAfterThreshold(pad.gamepad.bLeftTrigger);
        pad.rightTrigger = TriggerAfterThreshold(pad.gamepad.bRightTrigger);
    }
}

void Input::Update() {
    Window* window = GetSystem<Window>();
    int x = 0, y = 0;
    GetPlatform().GetCursorClientPos(x, y);
    prevMousePos = mousePos;
    mouseInside = x >= 0 && x <= window->width && y >= 0 && y <= window->height;
    // In an 800 by 600 window the cursor at (0, 0) becomes (-400, 300).
    mousePos = KTVec2(float(x) - float(window->width) * 0.5f, float(window->height) * 0.5f - float(y));
    mouseDelta = prevMousePos - mousePos;

    if (wheelPending)
        wheelPending = false;
    else
        wheel = 0.0f;

    pressedKeys.clear();
    triggeredKeys.clear();
    anyKeyPressed = anyKeyTriggered = false;
    for (int code = 0; code < 256; ++code) {
        uint8_t& key = keys[size_t(code)];
        if (key != 0) {
            anyKeyPressed = true;
            pressedKeys.push_back(uint8_t(code));
            // A key that stays down reads 2 in its first frame and 1 afterwards, since prevKeys
            // takes over the value computed here.
            if (prevKeys[size_t(code)] == 0) {
                anyKeyTriggered = true;
                triggeredKeys.push_back(uint8_t(code));
                key = 2;
            } else {
                key = 1;
            }
        }
        prevKeys[size_t(code)] = key;
    }
    for (size_t b = 0; b < 3; ++b) {
        if (mouseButtons[b] != 0) mouseButtons[b] = prevMouseButtons[b] == 0 ? 2 : 1;
        prevMouseButtons[b] = mouseButtons[b];
    }
    UpdatePads();
}

bool Input::PadButtonPressed(int pad, uint32_t id) const {
    if (!PadInRange(pad) || !pads[size_t(pad)].connected) return false;
    return (pads[size_t(pad)].gamepad.wButtons & PadButtonMask(id)) != 0;
}

bool Input::PadButtonTriggered(int pad, uint32_t id) const {
    if (!PadInRange(pad) || !pads[size_t(pad)].connected) return false;
    uint16_t mask = PadButtonMask(id);
    // A pad that has just been found has a blank previous record, so a button already held on it
    // counts as triggered.
    return (pads[size_t(pad)].gamepad.wButtons & mask) != 0 && (prevPads[size_t(pad)].gamepad.wButtons & mask) == 0;
}

} // namespace KTZ
