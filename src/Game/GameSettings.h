// GameSettings.h
// The options a player chooses in the options menu (music and effects volume, window size,
// fullscreen, vertical sync, language), kept in "GameData/settings.json" so that they hold at the
// next start. The file is written whole through an atomic replace after every change; a file that
// cannot be read is reported and the defaults are used.
#pragma once

#include <string>

namespace Game {

struct GameSettings {
    float musicVolume = 0.5f;
    float effectsVolume = 0.5f;
    int width = 1920;
    int height = 1080;
    bool fullscreen = true;
    bool verticalSync = true;
    std::string language = "\\lang_es.json";
};

inline const char* const kSettingsPath = "GameData/settings.json";

// The settings as they stand in the running engine (volumes, window, vertical sync, the current
// language).
GameSettings CurrentSettings();
// Reads the file; false (with `settings` at its defaults) when there is none. A damaged file is
// reported naming it.
bool LoadSettings(GameSettings& settings, const std::string& path = kSettingsPath);
bool SaveSettings(const GameSettings& settings, const std::string& path = kSettingsPath);
// Writes the running settings (called by the options buttons).
void SaveCurrentSettings();
// At start-up: the stored settings, when there are any, are put into effect. The window's size and
// mode are left to the editor while it is on.
void ApplyStoredSettings();

} // namespace Game
