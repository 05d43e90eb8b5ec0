// KTZJsonRead.h
// Reading typed keys from scene, prefab and component documents with errors that say where they
// are: `components[2] of object "Door": "Static" must be a boolean`. Readers throw JsonReadError;
// the loaders (scene, prefab, kept objects) catch it once at the top, report it naming the file and
// keep what was running. Object readers push a JsonReadScope per level, so a component's FromJson
// needs to know nothing about where it sits.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace KTZ {

using json = nlohmann::json;

// A malformed document; what() is "<where>: <what is wrong>".
struct JsonReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One level of the location of the value being read: an entry of a list ("components", 2) or an
// object (by name). Scopes nest; the message reads from the innermost out
// ("components[2] of object "Door" in "Room" in "Main""). The text is only formatted when an
// error is raised, so a scope costs nothing on the good path.
class JsonReadScope {
public:
    // An entry of a list: "<list>[<index>]" (index < 0: "<list>").
    JsonReadScope(const char* list, int index, const std::string* objectName);
    // "object "<objectName>"".
    explicit JsonReadScope(const std::string* objectName);
    ~JsonReadScope();
    JsonReadScope(const JsonReadScope&) = delete;
    JsonReadScope& operator=(const JsonReadScope&) = delete;

    std::string Describe() const;
    const JsonReadScope* Outer() const { return outer_; }
    const char* List() const { return list_; }
    const std::string* ObjectName() const { return objectName_; }

private:
    const char* list_ = nullptr;
    int index_ = -1;
    const std::string* objectName_ = nullptr;
    JsonReadScope* outer_ = nullptr;
    bool isObject_ = false;
};

// While one lives, documents are only being checked (a scene change looks at its target before it
// starts): readers raise errors as usual but keep their other reports for the real read.
class JsonCheckOnlyScope {
public:
    JsonCheckOnlyScope();
    ~JsonCheckOnlyScope();
    JsonCheckOnlyScope(const JsonCheckOnlyScope&) = delete;
    JsonCheckOnlyScope& operator=(const JsonCheckOnlyScope&) = delete;

private:
    bool previous_;
};
bool JsonCheckOnly();

// Collects the warnings readers raise about a document that is still used (a collider of no known
// shape, a state the factory cannot make), so that a load reports them once, naming the file,
// after it has succeeded, and not at all when the load fails for another reason (that failure is
// the one report). Scopes nest; the innermost collects.
class JsonWarningScope {
public:
    JsonWarningScope();
    ~JsonWarningScope();
    JsonWarningScope(const JsonWarningScope&) = delete;
    JsonWarningScope& operator=(const JsonWarningScope&) = delete;

    const std::vector<std::string>& Warnings() const { return warnings_; }
    // One ReportError "<path>: <warning>; <warning>..." when any were raised, then forgets them.
    void ReportFor(const std::string& path);

private:
    friend void JsonReadWarn(const std::string& what);
    std::vector<std::string> warnings_;
    JsonWarningScope* outer_ = nullptr;
};
// A problem the reader can go on from: with the current location in front, into the innermost
// JsonWarningScope, or straight to ReportError when there is none.
void JsonReadWarn(const std::string& what);

// Game objects nest at most this deep in a document (children of children...); the object reader
// refuses deeper ones with a located error instead of running out of stack.
inline constexpr int kMaxObjectNesting = 256;
// How many object scopes enclose the reader now.
int JsonObjectDepth();

// The label of an object whose "name" cannot be read.
inline const std::string kUnnamedObject = "(unnamed)";

// Where the reader is now ("" at top level).
std::string JsonReadLocation();
// Throws JsonReadError with the current location in front of `what`.
[[noreturn]] void JsonReadFail(const std::string& what);

// Required keys: a missing key or a value of another type throws with the location.
// `j` must be an object; anything else throws too.
bool ReadBool(const json& j, const char* key);
int ReadInt(const json& j, const char* key);     // any 32-bit integer, signed or unsigned
float ReadFloat(const json& j, const char* key); // any number (beyond the float range: infinite)
std::string ReadString(const json& j, const char* key);

// Optional keys: absent (or null when `nullIsAbsent`) leaves `out` alone and returns false; a
// value of another type throws.
bool ReadOptional(const json& j, const char* key, bool& out);
bool ReadOptional(const json& j, const char* key, int& out);
bool ReadOptional(const json& j, const char* key, float& out);
bool ReadOptional(const json& j, const char* key, double& out);
bool ReadOptional(const json& j, const char* key, std::string& out);

// The value of `key` when it is an array; null when the key is absent or null; throws for any
// other type. Used for the "components", "children" and "spaces" lists.
const json* ReadOptionalArray(const json& j, const char* key);
// Throws unless `j` is an object (`what` names it: "a game object", "a component").
void RequireObject(const json& j, const char* what);

// The JSON type name as the messages use it ("a boolean", "a string", "null", ...).
std::string JsonTypeText(const json& j);

} // namespace KTZ
