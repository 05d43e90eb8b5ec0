// KTZPlatformSdl.cpp
// The desktop back-end on SDL2: one OpenGL window, the event pump translated into window
// messages, the performance counter, game controllers as pad slots and report boxes.
#include "Platform/KTZKeyCodes.h"
#include "Platform/KTZKeyMap.h"
#include "Platform/KTZPadRecord.h"
#include "Platform/KTZPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>

namespace KTZ {

namespace {

// Reads the present state of each listed button and ORs in the mask of those held, so A and Start
// together give kPadA | kPadStart and an idle pad gives 0. The masks are the ones
// XInputGamepad::wButtons carries. Supporting another button takes only one more row in kPairs.
uint16_t PadButtonBits(SDL_GameController* pad) {
    struct Pair {
        SDL_GameControllerButton button;
        uint16_t mask;
    };
    static constexpr Pair kPairs[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
        {SDL_CONTROLLER_BUTTON_START, kPadStart},
        {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
        {SDL_CONTROLLER_BUTTON_A, kPadA},
        {SDL_CONTROLLER_BUTTON_B, kPadB},
        {SDL_CONTROLLER_BUTTON_X, kPadX},
        {SDL_CONTROLLER_BUTTON_Y, kPadY},
    };
    uint16_t bits = 0;
    for (const Pair& p : kPairs)
        if (SDL_GameControllerGetButton(pad, p.button)) bits |= p.mask;
    return bits;
}

// Lives on null checks: window_, context_ and each pad slot are null while absent, and the methods
// test them before calling SDL. Input flows one way, from the SDL queue through PollMessages and
// Translate into the caller's vector, while cursor, Caps Lock and pad state are read on demand.
// Pad slots change only during PollMessages, so a caller that never polls sees no pads.
class SdlPlatform final : public IPlatform {
public:
    SdlPlatform() {
        // Hints go before SDL_Init because the signal one is read during initialisation. With it
        // set, SDL installs no handlers of its own, and Ctrl+C ends the process instead of
        // arriving as SDL_QUIT.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Under X11 SDL otherwise asks the window manager to suspend compositing for its windows;
        // "0" leaves the desktop compositor running.
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        videoReady_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        // Controllers are started apart from video, so a machine where they fail still gets its
        // window; AttachPad then ignores devices.
        padsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        SDL_InitSubSystem(SDL_INIT_TIMER);
    }
    // The order matters: pads, context and window are all released while SDL still runs, the
    // context before the window it draws to, and SDL_Quit comes last. Both Destroy methods accept
    // being called again after the engine has already used them.
    ~SdlPlatform() override {
        for (SDL_GameController*& pad : pads_)
            if (pad) SDL_GameControllerClose(pad);
        DestroyGLContext();
        DestroyMainWindow();
        SDL_Quit();
    }

    bool CreateMainWindow(const std::string& caption, int x, int y, int width, int height, uint32_t style) override {
        if (!videoReady_) return false;
        // GL attributes are read when the window is created, since they choose its pixel format,
        // so they must all be set before SDL_CreateWindow. Changing them afterwards does not
        // affect an existing window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        // The window starts hidden and appears only with ShowMainWindow. ALLOW_HIGHDPI means its
        // size in pixels may exceed the width and height passed here; GetDrawableSize gives the
        // pixel size.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= (style & WS_POPUP) ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
        // Tries the deepest depth buffer first and settles for less: if creation fails at 32 bits
        // it is repeated at 24, then 16. Only when all three fail does window_ stay null and the
        // method return false.
        for (int depth : {32, 24, 16}) {
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
            window_ = SDL_CreateWindow(caption.c_str(), x, y, width, height, flags);
            if (window_) break;
        }
        if (!window_) return false;
        // Remembers the mode the window was created in, so that the first SetWindowRect can tell
        // whether the decoration has to change.
        popup_ = (style & WS_POPUP) != 0;
        SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
        return true;
    }
    bool HasWindow() const override { return window_ != nullptr; }

    void SetWindowRect(int x, int y, int width, int height, uint32_t style) override {
        if (!window_) return;
        bool popup = (style & WS_POPUP) != 0;
        if (popup != popup_) { // touch the decoration only when the mode really changes
            SDL_SetWindowBordered(window_, popup ? SDL_FALSE : SDL_TRUE);
            SDL_SetWindowResizable(window_, popup ? SDL_FALSE : SDL_TRUE);
            popup_ = popup;
        }
        // Size and position are applied after any change of decoration, so the requested rectangle
        // has the last word. Both describe the client area, without borders.
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, x, y);
    }
    // Grows a client size to the outer size. With borders of 1 left, 1 right, 30 top and 1 bottom,
    // 800 x 600 becomes 802 x 631. If SDL cannot tell the borders, the size stays as it came.
    void AdjustWindowSize(int& width, int& height, uint32_t style) const override {
        // Only a window that exists can tell its decoration; a popup has none.
        if (!window_ || (style & WS_POPUP)) return;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
            width += left + right;
            height += top + bottom;
        }
    }
    DisplayRect GetMonitorRect() const override {
        // Before a window exists the first display is used; afterwards, the one the window is on.
        // A negative index means SDL could not tell, and then, as when the bounds cannot be read,
        // 1920 x 1080 at the origin is returned.
        int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        SDL_Rect r{0, 0, 1920, 1080};
        if (index < 0 || SDL_GetDisplayBounds(index, &r) != 0) r = SDL_Rect{0, 0, 1920, 1080};
        return {r.x, r.y, r.w, r.h};
    }
    void ShowMainWindow() override {
        if (window_) SDL_ShowWindow(window_);
    }
    void DestroyMainWindow() override {
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    // Appends to out without clearing it. A pending quit goes in ahead of this round's SDL events
    // and is delivered once.
    void PollMessages(std::vector<PlatformMessage>& out) override {
        if (quitPending_) {
            out.push_back({WM_QUIT, uint64_t(quitCode_), 0, {}});
            quitPending_ = false;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e, out);
    }
    // Only records the request; WM_QUIT comes out of the next PollMessages. A second call before
    // that poll replaces the exit code and does not queue a second message.
    void PostQuit(int exitCode) override {
        quitPending_ = true;
        quitCode_ = exitCode;
    }
    // Subtracts the window's client origin from the desktop position, so the result stays
    // meaningful outside the window: a cursor at 250 with the window at 300 gives x = -50. With no
    // window the desktop position itself is returned.
    void GetCursorClientPos(int& x, int& y) const override {
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        if (window_) SDL_GetWindowPosition(window_, &wx, &wy);
        x = gx - wx;
        y = gy - wy;
    }
    bool IsCapsLockOn() const override { return (SDL_GetModState() & KMOD_CAPS) != 0; }

    uint64_t GetPerformanceCounter() const override { return SDL_GetPerformanceCounter(); }
    uint64_t GetPerformanceFrequency() const override { return SDL_GetPerformanceFrequency(); }
    void Sleep(double seconds) override {
        // Zero or less is a spin step: it gives up the time slice but returns as soon as the
        // scheduler allows, so a waiting loop can check the clock again.
        if (seconds <= 0.0) {
            std::this_thread::yield();
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    // Returns false for a slot out of range, empty or no longer attached, and leaves out untouched
    // then, so callers must test the result before using the record.
    bool GetPadState(int slot, XInputGamepad& out) override {
        if (slot < 0 || slot > 3 || !pads_[size_t(slot)]) return false;
        SDL_GameController* pad = pads_[size_t(slot)];
        if (!SDL_GameControllerGetAttached(pad)) return false;
        out.wButtons = PadButtonBits(pad);
        out.bLeftTrigger = TriggerByteFromAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        out.bRightTrigger = TriggerByteFromAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        out.sThumbLX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        // SDL stick Y grows downward while pad records grow upward, so both Y axes are converted;
        // the X axes already agree and are copied as they are.
        out.sThumbLY = UpwardStickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        out.sThumbRX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
        out.sThumbRY = UpwardStickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
        return true;
    }
    void SetPadVibration(int slot, uint16_t left, uint16_t right) override {
        if (slot < 0 || slot > 3 || !pads_[size_t(slot)]) return;
        // SDL runs a rumble for a set time, here 1000 ms, so a lasting vibration must be renewed
        // by calling again within the second. Both strengths at 0 pass duration 0, which stops it.
        SDL_GameControllerRumble(pads_[size_t(slot)], left, right, (left || right) ? 1000 : 0);
    }

    bool HasGL() const override { return true; }
    // Needs the window first, and leaves the new context current on the calling thread. If making
    // it current fails, context_ is still held and DestroyGLContext releases it.
    bool CreateGLContext() override {
        if (!window_) return false;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return false;
        return SDL_GL_MakeCurrent(window_, context_) == 0;
    }
    void DestroyGLContext() override {
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    // Acts on the current context, so it can succeed only after CreateGLContext.
    bool SetSwapInterval(int interval) override { return SDL_GL_SetSwapInterval(interval) == 0; }
    void SwapBuffers() override {
        if (window_) SDL_GL_SwapWindow(window_);
    }
    void GetDrawableSize(int& width, int& height) const override {
        // Reports 0 x 0 when there is no window. Otherwise the size is in pixels, the unit a GL
        // viewport takes, not in window coordinates.
        width = height = 0;
        if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
    }

    // Blocks until the user answers. Without video, or if the box cannot be shown, the answer is
    // Ignore, so a report never stops a run that has no display.
    ReportAnswer ShowReportBox(const std::string& caption, const std::string& text) override {
        if (!videoReady_) return ReportAnswer::Ignore;
        const SDL_MessageBoxButtonData buttons[] = {
            {0, 0, "Abort"},
            {0, 1, "Retry"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Ignore"},
        };
        SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, window_, caption.c_str(), text.c_str(), 3, buttons, nullptr};
        // Closing the box without pressing a button makes SDL store -1, which falls through to
        // Ignore below, just as button 2 does.
        int chosen = 2;
        if (SDL_ShowMessageBox(&box, &chosen) != 0) return ReportAnswer::Ignore;
        return chosen == 0 ? ReportAnswer::Abort : chosen == 1 ? ReportAnswer::Retry : ReportAnswer::Ignore;
    }

private:
    // Turns one SDL event into at most one message; events with no counterpart are dropped. Pad
    // and drop events change members instead, and a drop yields its message only when it
    // completes.
    void Translate(const SDL_Event& e, std::vector<PlatformMessage>& out) {
        switch (e.type) {
            case SDL_QUIT: CloseOnce(out); break;
            case SDL_WINDOWEVENT:
                // SIZE_CHANGED covers both resizes by the user and those made through
                // SetWindowRect, so the engine hears of either by the same WM_SIZE.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    CloseOnce(out);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    out.push_back({WM_SIZE, 0, MakeSizeParam(e.window.data1, e.window.data2), {}});
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    out.push_back({WM_SETFOCUS, 0, 0, {}});
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    out.push_back({WM_KILLFOCUS, 0, 0, {}});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                uint8_t vk = VirtualKeyFromScancode(e.key.keysym.scancode);
                // Code 0 means the scancode has no virtual key, and such keys send nothing.
                if (!vk) break;
                bool down = e.type == SDL_KEYDOWN;
                // Key 18 counts as a system key by itself, whatever the modifier state says at
                // that moment; other keys count only while Alt is held.
                bool system = vk == 18 || (e.key.keysym.mod & KMOD_ALT);
                uint32_t msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
                out.push_back({msg, vk, 0, {}});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                uint32_t msg = 0;
                if (e.button.button == SDL_BUTTON_LEFT)
                    msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                else if (e.button.button == SDL_BUTTON_RIGHT)
                    msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                else if (e.button.button == SDL_BUTTON_MIDDLE)
                    msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                // Extra mouse buttons leave msg at 0 and are dropped. No position is sent;
                // GetCursorClientPos supplies it.
                if (msg) out.push_back({msg, 0, 0, {}});
                break;
            }
            case SDL_MOUSEWHEEL: {
                // A flipped wheel (natural scrolling) is negated back first. One notch is 120
                // units, so half a notch gives 60, while 0.004 of one gives 0.48, rounds to 0 and
                // sends nothing.
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                int delta = int(std::lround(notches * 120.0f));
                if (delta) out.push_back({WM_MOUSEWHEEL, MakeWheelParam(delta), 0, {}});
                break;
            }
            // SDL sends a begin, one event per file and a completion. The paths gather in drop_ so
            // that files dropped together arrive as a single WM_DROPFILES.
            case SDL_DROPBEGIN: drop_.clear(); break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    drop_.emplace_back(e.drop.file);
                    // SDL hands over ownership of the path string, so it is freed once copied.
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_DROPCOMPLETE:
                if (!drop_.empty()) out.push_back({WM_DROPFILES, 0, 0, std::move(drop_)});
                // A moved-from vector has no guaranteed content, so it is emptied explicitly
                // before the next drop.
                drop_.clear();
                break;
            // Here which is a device index, but in the removal event it is an instance id; the two
            // are not interchangeable.
            case SDL_CONTROLLERDEVICEADDED: AttachPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: DetachPad(e.cdevice.which); break;
            default: break;
        }
    }
    // Closing the last window makes SDL send both a window close and SDL_QUIT. The first to arrive
    // becomes WM_DESTROY and closed_ suppresses the other.
    void CloseOnce(std::vector<PlatformMessage>& out) {
        if (closed_) return;
        closed_ = true;
        out.push_back({WM_DESTROY, 0, 0, {}});
    }
    // A device already open is skipped, as it may be announced more than once. Otherwise it takes
    // the lowest free slot; with all four taken it is ignored, and if opening fails the slot stays
    // free.
    void AttachPad(int deviceIndex) {
        if (!padsReady_) return;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        for (SDL_GameController* pad : pads_)
            if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
        for (SDL_GameController*& pad : pads_) {
            if (!pad) {
                pad = SDL_GameControllerOpen(deviceIndex);
                return;
            }
        }
    }
    // Frees only the slot holding this device. Other pads keep their numbers, and the next one
    // plugged in may reuse the gap.
    void DetachPad(SDL_JoystickID id) {
        for (SDL_GameController*& pad : pads_) {
            if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
                SDL_GameControllerClose(pad);
                pad = nullptr;
            }
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::array<SDL_GameController*, 4> pads_{};
    std::vector<std::string> drop_;
    bool videoReady_ = false;
    bool padsReady_ = false;
    // Whether the window is currently borderless; must change together with the decoration.
    bool popup_ = false;
    bool quitPending_ = false;
    bool closed_ = false;
    int quitCode_ = 0;
};

} // namespace

// The sole way to obtain the class from outside this source. It succeeds even when SDL fails to
// start; that shows later, when CreateMainWindow returns false.
std::unique_ptr<IPlatform> CreateSdlPlatform() { return std::make_unique<SdlPlatform>(); }

} // namespace KTZ
