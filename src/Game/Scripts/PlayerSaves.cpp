/*
 * Reads, checks, backs up and writes the save files, and runs the title menu's actions on them.
 * Loading takes a path and a parser through LoadSave, which tries the main file, then
 * "<path>.bak", and tells the caller which one supplied the data. Writing goes through
 * WriteSaveFile, which copies a main file that still parses to the backup and then replaces it.
 * Both directions use the same parsers, so a file that loading would reject does not become the
 * backup. The menu actions update files or the button's handler first and request the scene change
 * or the quit last.
 */
#include "Game/Scripts/PlayerSaves.h"

#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSystems.h"
#include "Game/Scripts/SceneHandler.h"
#include "Platform/KTZFiles.h"

namespace Game {

using namespace KTZ;

namespace {

// A save document's keys, checked and copied into `T`; an empty result means it is sound,
// otherwise it names the key and what it should hold.
template <class T>
using SaveParser = std::function<std::string(const json&, T&)>;

// An absent key counts as sound and leaves `out` empty, so callers can tell "not saved" from an
// empty map. Entries gather in a local map that reaches `out` after the last one passes, so a bad
// entry leaves no half-filled result.
std::string ParseIntMap(const json& doc, const char* key, std::optional<std::map<std::string, int>>& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return {};
    const std::string wrong = std::string("\"") + key + "\" must be an object of whole numbers";
    if (!it->is_object()) return wrong;
    std::map<std::string, int> values;
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
        const json& v = entry.value();
        // The library stores 3.0 as floating point, so 3 passes here and 3.0 does not.
        if (!v.is_number_integer()) return wrong + " (\"" + entry.key() + "\" is not)";
        // Read as 64 bits so that the range test sees the value before it is narrowed: 3000000000
        // is refused instead of turning into some other int.
        const auto n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return wrong + " (\"" + entry.key() + "\" is out of range)";
        values[entry.key()] = int(n);
    }
    out = std::move(values);
    return {};
}

std::string ParseString(const json& doc, const char* key, std::optional<std::string>& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return {};
    if (!it->is_string()) return std::string("\"") + key + "\" must be a string";
    out = it->get<std::string>();
    return {};
}

std::string ParseBool(const json& doc, const char* key, std::optional<bool>& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return {};
    if (!it->is_boolean()) return std::string("\"") + key + "\" must be true or false";
    out = it->get<bool>();
    return {};
}

std::string ParseInt(const json& doc, const char* key, std::optional<int>& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return {};
    // The type test must come first, because get<int64_t> throws on a string or an object.
    if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
        return std::string("\"") + key + "\" must be a whole number";
    out = int(it->get<int64_t>());
    return {};
}

std::string ParseFloat(const json& doc, const char* key, std::optional<float>& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return {};
    // Whole numbers count as well, so 100 and 100.0 both load.
    if (!it->is_number()) return std::string("\"") + key + "\" must be a number";
    out = it->get<float>();
    return {};
}

// The first error of several key checks.
template <class... Checks>
std::string FirstError(Checks&&... results) {
    // The arguments have all run by the time this body starts, so each key is parsed even when
    // another fails. The fold goes left to right and keeps the first non-empty text: "", "B", "C"
    // give "B".
    std::string error;
    ((error.empty() ? (void)(error = results) : (void)0), ...);
    return error;
}

std::string ParsePlayerData(const json& doc, PlayerData& out) {
    // Keys not named here are ignored, and a document with none of them is sound. After an error
    // `out` may be partly filled, which is why ReadSave parses into a local and moves it out on
    // success.
    return FirstError(ParseIntMap(doc, "items", out.items), ParseString(doc, "savedScene", out.savedScene),
                      ParseInt(doc, "savedSpawnID", out.savedSpawnId),
                      ParseBool(doc, "cinematicended", out.cinematicEnded), ParseBool(doc, "spawning", out.spawning));
}
std::string ParseObjectState(const json& doc, ObjectStateData& out) {
    return ParseIntMap(doc, "saveObjects", out.saveObjects);
}
std::string ParseQuestData(const json& doc, QuestData& out) { return ParseString(doc, "questData", out.questData); }
std::string ParseHealth(const json& doc, HealthData& out) { return ParseFloat(doc, "health", out.health); }

// Reads and checks one file. False with `problem` set when it exists but is damaged; false with
// `problem` empty when it is missing.
template <class T>
bool ReadSave(const std::string& path, const SaveParser<T>& parse, T& out, std::string& problem) {
    // Cleared before the existence test, since false with an empty `problem` is how LoadSave
    // recognises a missing file.
    problem.clear();
    std::string text;
    if (!FileExists(path)) return false;
    if (!ReadTextFile(path, text)) {
        problem = "cannot be read";
        return false;
    }
    // With exceptions turned off, bad text gives a discarded value rather than a throw, so damage
    // stays an ordinary result.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problem = text.empty() ? "is empty" : "is not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        problem = "must hold a JSON object";
        return false;
    }
    T parsed;
    problem = parse(doc, parsed);
    if (!problem.empty()) return false;
    out = std::move(parsed);
    return true;
}

// Renames a damaged file out of the way, to "<path>.damaged" (or ".damaged2", ... when that is
// taken, so an earlier damaged copy is not lost either). Returns the new name, empty on failure.
std::string SetAside(const std::string& path) {
    std::string target = path + ".damaged";
    // With ".damaged" and ".damaged2" taken, the loop stops at ".damaged3".
    for (int n = 2; FileExists(target) && n < 1000; ++n) target = path + ".damaged" + std::to_string(n);
    std::error_code ec;
    // This overload hands a failed rename back through `ec` instead of throwing; the empty result
    // then lets the callers word their reports.
    std::filesystem::rename(NativePath(path), NativePath(target), ec);
    return ec ? std::string() : target;
}

// Tries the main file, the backup and the defaults in that order; a good main file returns before
// the backup is touched. Reports are for damage, so a first run with neither file yields Defaults
// silently.
template <class T>
SaveSource LoadSave(const std::string& path, const SaveParser<T>& parse, T& out) {
    // Drops whatever the caller passed in, so that Defaults means every field is empty.
    out = T{};
    std::string problem;
    if (ReadSave(path, parse, out, problem)) return SaveSource::File;
    const std::string backup = path + ".bak";
    std::string backupProblem;
    T fromBackup;
    const bool backupGood = ReadSave(backup, parse, fromBackup, backupProblem);
    // Handled after the backup was tried, because the report names what the game goes on from. The
    // rename has to precede the restore below, which writes to this same path.
    if (!problem.empty()) {
        const std::string aside = SetAside(path);
        KTZ_REPORT_ERROR(true, "%s %s; %s; the game goes on from %s.", path.c_str(), problem.c_str(),
                         aside.empty() ? "it could not be renamed aside" : ("it is kept as " + aside).c_str(),
                         backupGood ? "its backup" : "the defaults");
    }
    if (!backupProblem.empty()) {
        const std::string aside = SetAside(backup);
        KTZ_REPORT_ERROR(true, "%s %s; %s.", backup.c_str(), backupProblem.c_str(),
                         aside.empty() ? "it could not be renamed aside" : ("it is kept as " + aside).c_str());
    }
    if (!backupGood) return SaveSource::Defaults;
    // The backup takes the main file's place again, so the next write keeps it as the backup.
    std::string text;
    if (ReadTextFile(backup, text)) WriteTextFileAtomic(path, text);
    out = std::move(fromBackup);
    return SaveSource::Backup;
}

// Whether the file on disk is one the game would load (so it may become the backup).
bool IsGoodSave(const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) return false;
    const json doc = json::parse(text, nullptr, false);
    // A discarded parse is not an object either, so this one test covers invalid JSON and a wrong
    // top level.
    if (!doc.is_object()) return false;
    // The path selects the parser by its text, so a new kind of save file needs its own branch
    // here; any other path passes as long as it holds a JSON object.
    if (path == kPlayerDataFile) {
        PlayerData d;
        return ParsePlayerData(doc, d).empty();
    }
    if (path == kObjectStateFile) {
        ObjectStateData d;
        return ParseObjectState(doc, d).empty();
    }
    if (path == kQuestDataFile) {
        QuestData d;
        return ParseQuestData(doc, d).empty();
    }
    if (path == kPlayerHealthFile) {
        HealthData d;
        return ParseHealth(doc, d).empty();
    }
    return true;
}

// Folds a null button and a button without a handler into one null result, so each action needs a
// single test.
SceneHandler* ButtonHandler(GameObject* button) { return button ? button->GetComp<SceneHandler>() : nullptr; }

} // namespace

// The type is spelled out because it cannot be deduced from a plain function passed as a
// std::function.
SaveSource LoadPlayerData(PlayerData& out) { return LoadSave<PlayerData>(kPlayerDataFile, ParsePlayerData, out); }
SaveSource LoadObjectState(ObjectStateData& out) {
    return LoadSave<ObjectStateData>(kObjectStateFile, ParseObjectState, out);
}
SaveSource LoadQuestData(QuestData& out) { return LoadSave<QuestData>(kQuestDataFile, ParseQuestData, out); }
SaveSource LoadHealth(HealthData& out) { return LoadSave<HealthData>(kPlayerHealthFile, ParseHealth, out); }

bool WriteSaveFile(const std::string& path, const json& document) {
    // Paths whose failed write has been reported, kept across calls. A later success removes the
    // path, so a new failure after it is reported again.
    static std::set<std::string> reported;
    const std::filesystem::path native(NativePath(path));
    std::error_code ec;
    if (native.has_parent_path()) std::filesystem::create_directories(native.parent_path(), ec);

    std::string error;
    if (FileExists(path)) {
        // If the file holds A and B is being saved, the backup becomes A before the file becomes
        // B. A missing main file skips this whole block and leaves the existing backup as it is.
        if (IsGoodSave(path)) {
            std::string previous;
            if (ReadTextFile(path, previous)) WriteTextFileAtomic(path + ".bak", previous, &error);
        } else {
            // Something damaged the file since it was read: keep it for whoever wants to look.
            const std::string aside = SetAside(path);
            KTZ_REPORT_ERROR(true, "%s is damaged; %s before the new save is written.", path.c_str(),
                             aside.empty() ? "it could not be renamed aside" : ("it is kept as " + aside).c_str());
        }
    }
    if (WriteTextFileAtomic(path, document.dump(4), &error)) {
        reported.erase(path);
        return true;
    }
    if (reported.insert(path).second)
        KTZ_REPORT_ERROR(true, "%s cannot be written (%s); the progress is kept in the game and saved again later.",
                         path.c_str(), error.c_str());
    return false;
}

void WritePlayerProgress(const std::string& savedScene, int savedSpawnId, bool cinematicEnded,
                         const std::map<std::string, int>& items, const std::map<std::string, int>& savedObjects,
                         const std::string& questData) {
    json player = json::object();
    player["savedScene"] = savedScene;
    player["savedSpawnID"] = savedSpawnId;
    player["cinematicended"] = cinematicEnded;
    // Set even when there are no items, so the key loads as an empty map and not as absent.
    player["items"] = json::object();
    for (const auto& [name, count] : items) player["items"][name] = count;
    // The results of the three writes are not looked at, so a failure in one does not keep the
    // others from being tried.
    WriteSaveFile(kPlayerDataFile, player);

    json objects = json::object();
    objects["saveObjects"] = json::object();
    for (const auto& [name, state] : savedObjects) objects["saveObjects"][name] = state;
    WriteSaveFile(kObjectStateFile, objects);

    WriteSaveFile(kQuestDataFile, json{{"questData", questData}});
}

void WriteHealth(float health, float maxHealth) {
    // A health of -5 with a maximum of 100 is saved as 100, so the next load does not start at or
    // below zero.
    WriteSaveFile(kPlayerHealthFile, json{{"health", health <= 0.0f ? maxHealth : health}});
}

void NewGameAction(GameObject* button) {
    SceneHandler* handler = ButtonHandler(button);
    if (!handler) return;
    // Has none of the keys the player and object files are read for, so both load as sound files
    // with empty fields. It is written the normal way, so the last good save moves to the backup
    // until the next write replaces it.
    const json fresh{{"questData", " "}};
    WriteSaveFile(kPlayerDataFile, fresh);
    WriteSaveFile(kObjectStateFile, fresh);
    WriteSaveFile(kQuestDataFile, fresh);
    WriteSaveFile(kPlayerHealthFile, json{{"health", 100.0}});
    handler->ChangeScene();
}

void ContinueAction(GameObject* button) {
    SceneHandler* handler = ButtonHandler(button);
    if (!handler) return;
    PlayerData data;
    LoadPlayerData(data);
    // The key is absent after a new game and may also be saved as an empty string; both leave the
    // menu where it is.
    if (!data.savedScene || data.savedScene->empty()) return;
    handler->changeToScene = *data.savedScene;
    handler->spawnPointId = data.savedSpawnId.value_or(2);
    handler->ChangeScene();
}

void StartAction(GameObject* button) {
    SceneHandler* handler = ButtonHandler(button);
    if (!handler) return;
    handler->changeToScene = kFirstGameplayScene;
    handler->ChangeScene();
}

void QuitAction(GameObject* /*button*/) {
    // Rewrites the health file alone; scene, items and quest data are not touched here.
    WriteSaveFile(kPlayerHealthFile, json{{"health", 100.0}});
    GetSystem<MainEngine>()->quit = true;
}

} // namespace Game
