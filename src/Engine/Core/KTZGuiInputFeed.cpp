// The GUI input feed: window size, frame time, mouse and keys into the immediate-mode GUI, once a
// frame before its frame begins. Typed characters come from the keys that went down this frame.
#include "Core/KTZFrc.h"
#include "Core/KTZInput.h"
#include "Core/KTZSystems.h"
#include "Core/KTZWindow.h"

#include <imgui.h>

namespace KTZ {

uint32_t GuiCharacterForKey(uint8_t code, bool upperCase) {
    switch (code) {
        case 0:
        case 8:
        case 37:
        case 38:
        case 39:
        case 40:
        case 46: return 0;
        case 106: return '*';
        case 107:
        case 187: return '+';
        case 109:
        case 189: return '-';
        case 110:
        case 190: return '.';
        case 111: return '/';
        case 186: return ';';
        case 188: return ',';
        default: break;
    }
    if (code >= 65 && code <= 90) return upperCase ? code : uint32_t(code + ('a' - 'A'));
    if (code >= 96 && code <= 105) return uint32_t('0' + (code - 96));
    return code;
}

void FeedGuiInput() {
    if (!ImGui::GetCurrentContext()) return;
    ImGuiIO& io = ImGui::GetIO();
    Window* window = GetSystem<Window>();
    Input* input = GetSystem<Input>();

    io.DisplaySize = ImVec2(float(window->width), float(window->height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = float(GetSystem<FRC>()->deltaTime);
    if (io.DeltaTime <= 0.0f) io.DeltaTime = 1.0f / 60.0f; // the GUI refuses a zero step

    if (input->mouseInside) {
        int x = 0, y = 0;
        GetPlatform().GetCursorClientPos(x, y);
        io.MousePos = ImVec2(float(x), float(y));
    } else {
        io.MousePos = ImVec2(-1.0f, -1.0f);
    }
    io.MouseDown[0] = input->MousePressed(0);
    io.MouseDown[1] = input->MousePressed(1);
    io.MouseWheel = input->wheel;

    for (int i = 0; i < 256; ++i) io.KeysDown[i] = false;
    for (uint8_t code : input->pressedKeys) io.KeysDown[code] = true;

    bool upper = GetPlatform().IsCapsLockOn() || input->KeyPressed(kKeyShift);
    for (uint8_t code : input->triggeredKeys)
        if (uint32_t c = GuiCharacterForKey(code, upper)) io.AddInputCharacter(c);

    io.KeyCtrl = input->KeyPressed(kKeyCtrl);
    io.KeyShift = input->KeyPressed(kKeyShift);
    io.KeyAlt = false;
    io.KeySuper = false;
}

} // namespace KTZ
