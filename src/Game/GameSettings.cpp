/*
 * Moves the player's options between the running engine, a GameSettings value and a JSON file.
 * Saving gathers the live values from the audio, window, graphics and text systems and writes them
 * out. At start-up the path runs the other way, and each system takes its part of the stored
 * values. A file counts only as a whole: one missing or bad entry rejects all of it.
 */
#include "Game/GameSettings.h"

#include <filesystem>

#include "Audio/KTZAudioSystem.h"
#include "Core/KTZAssert.h"
#include "Core/KTZJsonFile.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSystems.h"
#include "Core/KTZWindow.h"
#include "Graphics/KTZGfxSystem.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZTextManager.h"

namespace Game {

using namespace KTZ;

GameSettings CurrentSettings() {
    GameSettings s;
    // Group 0 is music and group 1 effects; ApplyStoredSettings must use the same numbers, or the
    // two volumes would swap at the next start.
    s.musicVolume = groupVolumes[0];
    s.effectsVolume = groupVolumes[1];
    Window* window = GetSystem<Window>();
    s.width = window->width;
    s.height = window->height;
    s.fullscreen = window->fullscreen;
    s.verticalSync = GetSystem<Graphics>()->verticalSync;
    const std::string& language = GetSystem<TextManager>()->currentLanguage;
    // While no language is loaded, the struct's default name stays, so the saved file still names
    // one.
    if (!language.empty()) s.language = language;
    return s;
}

namespace {
bool Fail(const std::string& path, const std::string& what) {
    KTZ_REPORT_ERROR(true, "%s: %s; the default options are used", path.c_str(), what.c_str());
    return false;
}

// Width and height count as a pair: 1600x900 passes, 1600x720 does not.
bool IsSupportedSize(int w, int h) {
    return (w == 1920 && h == 1080) || (w == 1600 && h == 900) || (w == 1280 && h == 720);
}
} // namespace

bool LoadSettings(GameSettings& settings, const std::string& path) {
    // Resetting first means that every early return below leaves the caller with the defaults.
    settings = GameSettings{};
    // A missing file is no error, so nothing is reported.
    if (!FileExists(path)) return false;
    json document;
    std::string error;
    if (!ReadJsonFile(path, document, error)) {
        KTZ_REPORT_ERROR(true, "%s; the default options are used", error.c_str());
        return false;
    }
    if (!document.is_object()) return Fail(path, "must hold a JSON object");
    // Values are collected here and copied out only after all checks pass, so a half-good file
    // cannot leave a mix of stored and default options.
    GameSettings read;
    auto number = [&](const char* key, float& out) {
        auto it = document.find(key);
        if (it == document.end() || !it->is_number()) return false;
        const float v = it->get<float>();
        // The range test is negated so that NaN, which fails both comparisons, is refused too.
        if (!(v >= 0.0f && v <= 1.0f)) return false;
        out = v;
        return true;
    };
    auto flag = [&](const char* key, bool& out) {
        auto it = document.find(key);
        if (it == document.end() || !it->is_boolean()) return false;
        out = it->get<bool>();
        return true;
    };
    auto integer = [&](const char* key, int& out) {
        auto it = document.find(key);
        // Only whole JSON numbers pass: 1920 is accepted, 1920.0 is not.
        if (it == document.end() || !it->is_number_integer()) return false;
        out = it->get<int>();
        return true;
    };
    auto it = document.find("language");
    const bool languageOk = it != document.end() && it->is_string();
    if (languageOk) read.language = it->get<std::string>();
    // The chain stops at the first failure and runs left to right, so width and height are already
    // read when their pair is checked.
    if (!number("musicVolume", read.musicVolume) || !number("effectsVolume", read.effectsVolume) ||
        !integer("width", read.width) || !integer("height", read.height) || !IsSupportedSize(read.width, read.height) ||
        !flag("fullscreen", read.fullscreen) || !flag("verticalSync", read.verticalSync) || !languageOk)
        return Fail(path,
                    "needs \"musicVolume\" and \"effectsVolume\" (0 to 1), \"width\" and \"height\" (1920x1080, "
                    "1600x900 or 1280x720), \"fullscreen\" and \"verticalSync\" (booleans) and \"language\" (a "
                    "string)");
    settings = read;
    return true;
}

bool SaveSettings(const GameSettings& s, const std::string& path) {
    json document = {
        {"musicVolume", s.musicVolume}, {"effectsVolume", s.effectsVolume}, {"width", s.width},
        {"height", s.height},           {"fullscreen", s.fullscreen},       {"verticalSync", s.verticalSync},
        {"language", s.language}};
    std::string error;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. An error here is not looked at, because the write
    // below then fails and reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!WriteTextFileAtomic(path, document.dump(4), &error)) {
        KTZ_REPORT_ERROR(true, "%s: the options could not be saved (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The result can be dropped because SaveSettings has already reported a failure.
void SaveCurrentSettings() { SaveSettings(CurrentSettings()); }

void ApplyStoredSettings() {
    GameSettings s;
    // Without a usable file nothing is applied: the engine keeps the values it is running with,
    // not the defaults in `s`.
    if (!LoadSettings(s)) return;
    AudioSystem* audio = GetSystem<AudioSystem>();
    audio->SetGroupVolume(0, s.musicVolume);
    audio->SetGroupVolume(1, s.effectsVolume);
    Graphics* graphics = GetSystem<Graphics>();
    if (graphics->verticalSync != s.verticalSync) graphics->SetVSync(s.verticalSync);
    TextManager* texts = GetSystem<TextManager>();
    if (s.language != texts->currentLanguage) texts->LoadLanguage(s.language);
    if (!GetSystem<MainEngine>()->editorActive) {
        Window* window = GetSystem<Window>();
        window->SetSize(s.width, s.height);
        window->SetFullscreen(s.fullscreen);
    }
}

} // namespace Game
