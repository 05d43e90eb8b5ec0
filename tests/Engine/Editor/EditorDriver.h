// EditorDriver.h
// The engine with the editor on, driven through its GUI as a person would: the mouse is moved onto
// a widget found by its label (the editor tells where it drew each menu widget), pressed in one
// frame and released in the next; text is typed key by key.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Core/KTZSystems.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZGUI.h"
#include "Engine/Core/ObjectModelTestUtil.h"
#include "common/EngineHarness.h"

namespace KTZTest {

class EditorDriver {
public:
    struct Rect {
        float x0, y0, x1, y1;
    };

    EditorDriver() { harness.root.Write("data/Scenes/play.json", ReadFixture("tests/fixtures/editor/play.json")); }

    static std::string ReadFixture(const std::string& relative) {
        std::ifstream in(std::string(KTZ_SOURCE_DIR) + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Starts the engine, registers the probe component, runs one frame.
    bool Start() {
        if (!harness.Start()) return false;
        KTZ::GetSystem<KTZ::Factory>()->Register<Probe>();
        ProbeLog().clear();
        editor = KTZ::GetSystem<KTZ::Editor>();
        KTZ::GetSystem<KTZ::GUI>()->itemProbe = [this](const std::string& label, float x0, float y0, float x1,
                                                       float y1) {
            items[label] = Rect{x0, y0, x1, y1};
        };
        editor->chooseFile = [this](const std::string&) {
            ++dialogs;
            return nextChoice;
        };
        Frame();
        return true;
    }

    // One frame; the widgets it drew replace those of the frame before.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            items.clear();
            harness.Frames(1);
        }
    }

    bool Has(const std::string& label) const { return items.count(label) != 0; }

    // Presses and releases the left button at a window point.
    void ClickAt(float x, float y) {
        harness.platform.SetCursor(int(x), int(y));
        Frame();
        harness.platform.PushMessage(KTZ::WM_LBUTTONDOWN);
        Frame();
        harness.platform.PushMessage(KTZ::WM_LBUTTONUP);
        Frame();
    }

    // Clicks the middle of the widget drawn with `label` in the last frame.
    void Click(const std::string& label) {
        ASSERT_TRUE(Has(label)) << "no widget \"" << label << "\" was drawn in the last frame";
        Rect r = items[label];
        ClickAt((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f);
    }

    // Opens a menu of the menu bar and clicks one of its widgets, then closes the menu by clicking
    // where nothing is.
    void MenuClick(const std::string& menu, const std::string& label) {
        Click(menu);
        Click(label);
        CloseMenus();
    }

    void CloseMenus() { ClickAt(1500.0f, 900.0f); }

    // Types text into the focused field, one key a frame (lower-case letters, digits, '.', '/').
    void Type(const std::string& text) {
        for (char c : text) {
            uint8_t code = 0;
            if (c >= 'a' && c <= 'z') code = uint8_t(c - 'a' + 'A');
            if (c >= '0' && c <= '9') code = uint8_t(c);
            if (c == '.') code = 190;
            if (c == '/') code = 111;
            ASSERT_NE(code, 0) << "cannot type '" << c << "'";
            harness.KeyDown(code);
            Frame();
            harness.KeyUp(code);
            Frame();
        }
    }

    // Holds a key for one frame.
    void Press(uint8_t code) {
        harness.KeyDown(code);
        Frame();
        harness.KeyUp(code);
        Frame();
    }

    std::string ReadFile(const std::string& relative) const { return harness.root.Read(relative); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(harness.root.Path() / relative); }
    KTZ::json ReadJson(const std::string& relative) const { return KTZ::json::parse(ReadFile(relative)); }

    EngineHarness harness;
    KTZ::Editor* editor = nullptr;
    std::map<std::string, Rect> items;
    std::optional<std::string> nextChoice;
    int dialogs = 0;
};

} // namespace KTZTest
