// KTZPlatformHeadless.h
// A platform with no window system: messages are scripted, the clock is a counter that only moves
// when told to (or when the engine sleeps or spins on it), pads are records set by the caller,
// report boxes answer with a fixed choice. Frame-level tests and benchmarks run the engine on it.
#pragma once

#include "Platform/KTZPlatform.h"

#include <array>
#include <deque>

namespace KTZ {

class HeadlessPlatform : public IPlatform {
public:
    static constexpr uint64_t kFrequency = 10'000'000; // ticks per second of the scripted clock

    // Scripting ----------------------------------------------------------------------------------
    void PushMessage(const PlatformMessage& message) { queue_.push_back(message); }
    void PushMessage(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
        queue_.push_back(PlatformMessage{message, wParam, lParam, {}});
    }
    void SetCursor(int x, int y) {
        cursorX_ = x;
        cursorY_ = y;
    }
    void SetCapsLock(bool on) { capsLock_ = on; }
    // Plugs a pad into a slot with the given record, or unplugs it.
    void SetPad(int slot, const XInputGamepad& record) { pads_.at(size_t(slot)) = {true, record}; }
    void UnplugPad(int slot) { pads_.at(size_t(slot)).attached = false; }
    int PadStateRequests(int slot) const { return padRequests_.at(size_t(slot)); }
    void AdvanceSeconds(double seconds) { ticks_ += uint64_t(seconds * double(kFrequency) + 0.5); }
    // Every read of the counter moves it on by this much (0: the clock stands still unless told).
    void SetTickPerRead(double seconds) { tickPerRead_ = uint64_t(seconds * double(kFrequency)); }
    void SetDisplay(const DisplayRect& rect) { display_ = rect; }
    void SetReportAnswer(ReportAnswer answer) { answer_ = answer; }
    int WindowsCreated() const { return windowsCreated_; }
    uint32_t LastStyle() const { return style_; }
    DisplayRect LastWindowRect() const { return rect_; }
    // Time spent in real sleeps (spins not counted).
    double SecondsSlept() const { return slept_; }

    // IPlatform ---------------------------------------------------------------------------------
    bool CreateMainWindow(const std::string&, int x, int y, int width, int height, uint32_t style) override {
        ++windowsCreated_;
        hasWindow_ = !failWindow_;
        if (hasWindow_) {
            rect_ = {x, y, width, height};
            style_ = style;
        }
        return hasWindow_;
    }
    void FailWindowCreation(bool fail) { failWindow_ = fail; }
    bool HasWindow() const override { return hasWindow_; }
    void SetWindowRect(int x, int y, int width, int height, uint32_t style) override {
        rect_ = {x, y, width, height};
        style_ = style;
    }
    void AdjustWindowSize(int&, int&, uint32_t) const override {}
    DisplayRect GetMonitorRect() const override { return display_; }
    void ShowMainWindow() override {}
    void DestroyMainWindow() override { hasWindow_ = false; }

    void PollMessages(std::vector<PlatformMessage>& out) override {
        while (!queue_.empty()) {
            out.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
    }
    void PostQuit(int exitCode) override { PushMessage(WM_QUIT, uint64_t(exitCode)); }
    void GetCursorClientPos(int& x, int& y) const override {
        x = cursorX_;
        y = cursorY_;
    }
    bool IsCapsLockOn() const override { return capsLock_; }

    uint64_t GetPerformanceCounter() const override {
        ticks_ += tickPerRead_;
        return ticks_;
    }
    uint64_t GetPerformanceFrequency() const override { return kFrequency; }
    void Sleep(double seconds) override {
        // A spin (0 s) must still move a standing clock, or a frame-limited wait would never end.
        double step = seconds > 0.0 ? seconds : 0.0001;
        if (seconds > 0.0) slept_ += seconds;
        AdvanceSeconds(step);
    }

    bool GetPadState(int slot, XInputGamepad& out) override {
        if (slot < 0 || slot > 3) return false;
        ++padRequests_[size_t(slot)];
        if (!pads_[size_t(slot)].attached) return false;
        out = pads_[size_t(slot)].record;
        return true;
    }
    void SetPadVibration(int, uint16_t, uint16_t) override {}

    bool HasGL() const override { return false; }
    bool CreateGLContext() override { return false; }
    void DestroyGLContext() override {}
    bool SetSwapInterval(int) override { return false; }
    void SwapBuffers() override { ++swaps_; }
    int Swaps() const { return swaps_; }
    void GetDrawableSize(int& width, int& height) const override {
        width = rect_.width;
        height = rect_.height;
    }

    ReportAnswer ShowReportBox(const std::string&, const std::string&) override { return answer_; }

private:
    struct Pad {
        bool attached = false;
        XInputGamepad record;
    };
    std::deque<PlatformMessage> queue_;
    std::array<Pad, 4> pads_{};
    std::array<int, 4> padRequests_{};
    mutable uint64_t ticks_ = 1'000 * kFrequency; // far from 0, as a real counter is
    uint64_t tickPerRead_ = 0;
    double slept_ = 0.0;
    int cursorX_ = 0, cursorY_ = 0;
    bool capsLock_ = false;
    bool hasWindow_ = false;
    bool failWindow_ = false;
    int windowsCreated_ = 0;
    int swaps_ = 0;
    uint32_t style_ = 0;
    DisplayRect rect_{};
    DisplayRect display_{0, 0, 2560, 1440};
    ReportAnswer answer_ = ReportAnswer::Ignore;
};

} // namespace KTZ
