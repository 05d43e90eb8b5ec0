// KTZPlatform.h
// The one contract between the engine and the operating system. Window, Input, FRC, Graphics and
// the reporters call only this header; which library sits below (SDL2 for players, a scripted
// headless back-end for tests and benchmarks) is decided by whoever installs the platform.
//
// Messages keep the shape and values of the desktop message API the engine was designed around
// (message numbers, virtual-key codes in wParam, sizes packed in lParam), so the window procedure
// stays one table and can be fed synthetic messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KTZ {

// Message numbers (the values of the desktop API the engine's window procedure was written for).
enum : uint32_t {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
    WM_DROPFILES = 0x0233,
};

// Window styles stored in Window::style.
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000u;
constexpr uint32_t WS_POPUP = 0x80000000u;

// One window message. `files` carries the paths of a drop (WM_DROPFILES), in drop order.
struct PlatformMessage {
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    std::vector<std::string> files;
};

// Packs a client size the way WM_SIZE carries it.
inline int64_t MakeSizeParam(int width, int height) {
    return int64_t((uint32_t(width) & 0xFFFFu) | ((uint32_t(height) & 0xFFFFu) << 16));
}
// Packs a wheel delta (120 units a notch) into the high word of wParam as WM_MOUSEWHEEL does.
inline uint64_t MakeWheelParam(int delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

// The 12-byte pad record: buttons, triggers 0..255, sticks signed 16-bit with y pointing up.
struct XInputGamepad {
    uint16_t wButtons = 0;
    uint8_t bLeftTrigger = 0;
    uint8_t bRightTrigger = 0;
    int16_t sThumbLX = 0;
    int16_t sThumbLY = 0;
    int16_t sThumbRX = 0;
    int16_t sThumbRY = 0;
};
static_assert(sizeof(XInputGamepad) == 12, "pad record must keep its 12-byte layout");

struct DisplayRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The answer of a report box.
enum class ReportAnswer { Abort, Retry, Ignore };

class IPlatform {
public:
    virtual ~IPlatform() = default;

    // Window ------------------------------------------------------------------------------------
    // Creates the one window with the given client rectangle. The OpenGL attributes (3.3 core,
    // forward compatible, double buffered) are set before creation.
    virtual bool CreateMainWindow(const std::string& caption, int x, int y, int width, int height, uint32_t style) = 0;
    virtual bool HasWindow() const = 0;
    // Places the window: client rectangle and style (popup = borderless).
    virtual void SetWindowRect(int x, int y, int width, int height, uint32_t style) = 0;
    // Grows a client size to the whole window size for a style (no frame is known: unchanged).
    virtual void AdjustWindowSize(int& width, int& height, uint32_t style) const = 0;
    // The rectangle of the display the window is on (the first display before creation).
    virtual DisplayRect GetMonitorRect() const = 0;
    virtual void ShowMainWindow() = 0;
    virtual void DestroyMainWindow() = 0;

    // Messages ----------------------------------------------------------------------------------
    // Appends every waiting message to `out`.
    virtual void PollMessages(std::vector<PlatformMessage>& out) = 0;
    // Queues WM_QUIT for the next poll.
    virtual void PostQuit(int exitCode) = 0;
    // Cursor position in client coordinates (may lie outside the client area).
    virtual void GetCursorClientPos(int& x, int& y) const = 0;
    // Whether Caps Lock is toggled on.
    virtual bool IsCapsLockOn() const = 0;

    // Timing ------------------------------------------------------------------------------------
    virtual uint64_t GetPerformanceCounter() const = 0;
    virtual uint64_t GetPerformanceFrequency() const = 0;
    // Lets the thread rest for about `seconds` (a scripted clock simply advances).
    virtual void Sleep(double seconds) = 0;

    // Game pads (slots 0..3) --------------------------------------------------------------------
    // True and the record when the slot holds an attached pad; false otherwise.
    virtual bool GetPadState(int slot, XInputGamepad& out) = 0;
    virtual void SetPadVibration(int slot, uint16_t leftMotor, uint16_t rightMotor) = 0;

    // OpenGL ------------------------------------------------------------------------------------
    // False on a back-end that can never draw (headless): the renderer then runs without GL.
    virtual bool HasGL() const = 0;
    virtual bool CreateGLContext() = 0;
    virtual void DestroyGLContext() = 0;
    virtual bool SetSwapInterval(int interval) = 0;
    virtual void SwapBuffers() = 0;
    // Size of the drawable in pixels.
    virtual void GetDrawableSize(int& width, int& height) const = 0;

    // Reports -----------------------------------------------------------------------------------
    // Shows a box with Abort, Retry and Ignore; answers at once where no box can be shown.
    virtual ReportAnswer ShowReportBox(const std::string& caption, const std::string& text) = 0;
};

// The installed platform. Never null: the headless back-end is installed until one is chosen.
IPlatform& GetPlatform();
// Installs a platform and returns the previous one; the caller keeps ownership of both.
IPlatform* SetPlatform(IPlatform* platform);

// Creates the SDL2 back-end (window, GL, pads, boxes). Null when SDL cannot start its video.
std::unique_ptr<IPlatform> CreateSdlPlatform();

} // namespace KTZ
