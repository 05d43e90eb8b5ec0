// KTZInput.h
// Per-frame keyboard, mouse and game-pad state. Keys read 0 up, 1 held, 2 went down this frame;
// codes are virtual-key codes, with Alt stored under 10. The mouse position is in pixels from the
// centre of the client area, y up. Four pad slots, dead zones applied.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Core/KTZBase.h"
#include "Math/KTVec2.h"
#include "Platform/KTZKeyCodes.h"
#include "Platform/KTZPlatform.h"

namespace KTZ {

struct GamePadState {
    bool connected = false;
    XInputGamepad gamepad;
    KTVec2 leftStick;
    KTVec2 rightStick;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
};

// Pad button identifiers are the pad record's masks; anything else maps to 0.
uint16_t PadButtonMask(uint32_t id);

class Input : public IBase {
public:
    KTZ_RTTI(Input, IBase)

    virtual bool Initialize();
    // Once a frame, right after the window messages have been dispatched.
    virtual void Update();

    bool KeyPressed(int code) const { return InKeyRange(code) && keys[size_t(code)] != 0; }
    bool KeyTriggered(int code) const { return InKeyRange(code) && keys[size_t(code)] == 2; }
    bool MousePressed(int button) const { return InButtonRange(button) && mouseButtons[size_t(button)] != 0; }
    bool MouseTriggered(int button) const { return InButtonRange(button) && mouseButtons[size_t(button)] == 2; }
    bool PadButtonPressed(int pad, uint32_t id) const;
    bool PadButtonTriggered(int pad, uint32_t id) const;

    std::array<uint8_t, 256> keys{};
    std::array<uint8_t, 256> prevKeys{};
    std::array<uint8_t, 3> mouseButtons{};
    std::array<uint8_t, 3> prevMouseButtons{};
    float wheel = 0.0f;
    bool wheelPending = false;
    KTVec2 mousePos;
    KTVec2 prevMousePos;
    KTVec2 mouseDelta;
    bool mouseInside = false;
    bool anyKeyPressed = false;
    bool anyKeyTriggered = false;
    std::vector<uint8_t> pressedKeys;
    std::vector<uint8_t> triggeredKeys;
    std::array<GamePadState, 4> pads{};
    std::array<GamePadState, 4> prevPads{};
    double padRescanTimer = 0.0;

private:
    static bool InKeyRange(int code) { return code >= 0 && code < 256; }
    static bool InButtonRange(int b) { return b >= 0 && b < 3; }
    static bool PadInRange(int pad) { return pad >= 0 && pad < 4; }
    void ResetPads();
    void ScanPads();
    void UpdatePads();
};

// Copies window size, frame time and input into the GUI library before its frame begins.
void FeedGuiInput();
// The character a key typed in the GUI feed, 0 for none (caps: Caps Lock on or Shift held).
uint32_t GuiCharacterForKey(uint8_t code, bool upperCase);

} // namespace KTZ
