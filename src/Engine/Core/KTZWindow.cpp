/*
 * Makes the game window, switches it between windowed and fullscreen, and turns platform messages
 * into engine state. Create, SetSize and SetFullscreen share the style, position and client size
 * and hand them to the platform layer. WindowProc writes the client size back when a size message
 * arrives, fills the key, button and wheel state of the Input system, and passes focus changes and
 * dropped files on to the audio and resource systems.
 */
#include "Core/KTZWindow.h"

#include "Audio/KTZAudioSystem.h"
#include "Core/KTZAssert.h"
#include "Core/KTZInput.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSystems.h"
#include "Resources/KTZResourceManager.h"

#include <cstdio>

namespace KTZ {

namespace {
constexpr const char* kCaption = "Brakenfall";
constexpr const char* kBoxCaption = "Windows Desktop Guided Tour";
constexpr int kCreateX = 10, kCreateY = 10, kCreateWidth = 1280, kCreateHeight = 720;
} // namespace

bool Window::Create() {
    IPlatform& platform = GetPlatform();
    if (!platform.CreateMainWindow(kCaption, kCreateX, kCreateY, kCreateWidth, kCreateHeight, style)) {
        std::fprintf(stderr, "%s\nCall to CreateWindow failed!\n", kBoxCaption);
        platform.ShowReportBox(kBoxCaption, "Call to CreateWindow failed!");
        open = false;
        return false;
    }
    // The position comes before SetSize, which sends posX and posY along with the new size. With
    // fullscreen already set, SetSize only records 1920 x 1080 and the block below places the
    // window.
    posX = kCreateX;
    posY = kCreateY;
    SetSize(1920, 1080);
    open = true;
    if (fullscreen) {
        // The mode was chosen before the window existed: cover the display it opened on.
        DisplayRect monitor = platform.GetMonitorRect();
        platform.SetWindowRect(monitor.x, monitor.y, monitor.width, monitor.height, style);
    }
    platform.ShowMainWindow();
    return true;
}

void Window::ComputeOuterSize() {
    outerWidth = width;
    outerHeight = height;
    GetPlatform().AdjustWindowSize(outerWidth, outerHeight, style);
}

void Window::SetSize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    ComputeOuterSize();
    IPlatform& platform = GetPlatform();
    if (platform.HasWindow() && !fullscreen) platform.SetWindowRect(posX, posY, width, height, style);
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen) return;
    fullscreen = on;
    // The style is stored before the window check, so Create picks it up when the mode was chosen
    // early.
    style = on ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    IPlatform& platform = GetPlatform();
    if (!platform.HasWindow()) return; // chosen before creation: only the mode changes
    if (on) {
        DisplayRect monitor = platform.GetMonitorRect();
        platform.SetWindowRect(monitor.x, monitor.y, monitor.width, monitor.height, style);
    } else {
        platform.SetWindowRect(posX, posY, width, height, style);
    }
}

int64_t Window::WindowProc(const PlatformMessage& m) {
    Input* input = GetSystem<Input>();
    switch (m.message) {
        case WM_CREATE: return 0;
        case WM_DESTROY: GetPlatform().PostQuit(0); return 0;
        case WM_SIZE:
            // The low 16 bits are the width, the next 16 the height: 0x04380780 gives 1920 x 1080.
            width = int(uint32_t(m.lParam) & 0xFFFFu);
            height = int((uint32_t(m.lParam) >> 16) & 0xFFFFu);
            ComputeOuterSize();
            return 0;
        case WM_SETFOCUS:
            if (!GetSystem<MainEngine>()->editorActive) GetSystem<AudioSystem>()->ResumeAll();
            return 0;
        case WM_KILLFOCUS:
            // FindSystem, unlike GetSystem, creates nothing, so losing focus does not bring an
            // audio system into being.
            if (AudioSystem* audio = FindSystem<AudioSystem>(); audio && audio->IsStarted())
                audio->PauseAllByFocusLoss();
            return 0;
        case WM_DROPFILES: {
            std::vector<std::string> files;
            for (const std::string& f : m.files) files.push_back(f.substr(0, 511));
            GetSystem<ResourceManager>()->SetDroppedFiles(files);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
            // The mask keeps the index within 0 to 255. The platform's Alt code is stored under
            // kKeyAlt, so readers check one slot.
            uint32_t code = uint32_t(m.wParam) & 0xFFu;
            input->keys[code == uint32_t(kKeyAltPlatform) ? uint32_t(kKeyAlt) : code] = down ? 1 : 0;
            return 0;
        }
        case WM_LBUTTONDOWN: input->mouseButtons[0] = 1; return 0;
        case WM_LBUTTONUP: input->mouseButtons[0] = 0; return 0;
        case WM_RBUTTONDOWN: input->mouseButtons[1] = 1; return 0;
        case WM_RBUTTONUP: input->mouseButtons[1] = 0; return 0;
        case WM_MBUTTONDOWN: input->mouseButtons[2] = 1; return 0;
        case WM_MBUTTONUP: input->mouseButtons[2] = 0; return 0;
        case WM_MOUSEWHEEL:
            // The high word is signed and 120 units make one notch: 0xFF88 is -120 and gives -1.0.
            input->wheel = float(int16_t(uint16_t((m.wParam >> 16) & 0xFFFFu))) / 120.0f;
            input->wheelPending = true;
            return 0;
        default: return 0; // nothing else needs the default handling on this platform
    }
}

} // namespace KTZ
