/*
 * Pulls typed values out of JSON documents and, when one is missing or of the wrong kind, builds a
 * message saying where it sits. Read scopes living on the stack link themselves into a chain whose
 * head is a function-local static, and JsonReadLocation walks that chain only when a message is
 * needed. Required and optional readers share the lookup and type helpers, whose failures end in
 * JsonReadFail and its exception, while JsonReadWarn lets reading go on. The chain heads, the
 * object depth and the check-only flag are unlocked statics, so reading belongs on one thread, and
 * scopes must end in reverse order of creation.
 */
#include "Core/KTZJsonRead.h"

#include <cstdint>

#include "Core/KTZAssert.h"

namespace KTZ {

namespace {
JsonReadScope*& Innermost() {
    static JsonReadScope* innermost = nullptr;
    return innermost;
}

const json& RequireKey(const json& j, const char* key) {
    // On a non-object, find would simply give end(), and an array would then be reported as a
    // missing key instead of as the wrong container.
    if (!j.is_object())
        JsonReadFail(std::string("expected an object holding \"") + key + "\", found " + JsonTypeText(j));
    auto it = j.find(key);
    if (it == j.end()) JsonReadFail(std::string("\"") + key + "\" is missing");
    return *it;
}

[[noreturn]] void WrongType(const char* key, const char* expected, const json& value) {
    JsonReadFail(std::string("\"") + key + "\" must be " + expected + " (it is " + JsonTypeText(value) + ")");
}

bool AsInt(const json& v, int& out) {
    // The unsigned test must come first because is_number_integer is also true for unsigned
    // values. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check
    // below.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > UINT32_MAX) return false;
        // The bit pattern is kept, not the value: 4294967295 comes out as -1 and 2147483648 as
        // -2147483648, while 4294967296 was refused above.
        out = static_cast<int32_t>(static_cast<uint32_t>(u)); // files hold ids as unsigned 32-bit
        return true;
    }
    if (v.is_number_integer()) {
        auto s = v.get<int64_t>();
        // The accepted range runs from -2147483648 to 4294967295, so an id gives the same int
        // whether the document stores it as signed or unsigned.
        if (s < INT32_MIN || s > static_cast<int64_t>(UINT32_MAX)) return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(s));
        return true;
    }
    // Floating-point values are refused even when whole, such as 3.0, and `out` is left untouched.
    return false;
}
JsonWarningScope*& InnermostWarnings() {
    static JsonWarningScope* innermost = nullptr;
    return innermost;
}
int& ObjectDepth() {
    static int depth = 0;
    return depth;
}
bool& CheckOnlyFlag() {
    static bool checkOnly = false;
    return checkOnly;
}
} // namespace

// The earlier value is saved rather than assumed false, so the end of a nested scope leaves the
// outer one in force.
JsonCheckOnlyScope::JsonCheckOnlyScope() : previous_(CheckOnlyFlag()) { CheckOnlyFlag() = true; }
JsonCheckOnlyScope::~JsonCheckOnlyScope() { CheckOnlyFlag() = previous_; }
bool JsonCheckOnly() { return CheckOnlyFlag(); }

// The list text and the name are kept as pointers, so both must outlive the scope. `outer_` takes
// the old head before the body replaces it.
JsonReadScope::JsonReadScope(const char* list, int index, const std::string* objectName)
    : list_(list), index_(index), objectName_(objectName), outer_(Innermost()) {
    Innermost() = this;
}

JsonReadScope::JsonReadScope(const std::string* objectName)
    : objectName_(objectName), outer_(Innermost()), isObject_(true) {
    Innermost() = this;
    // Only object scopes count towards the nesting depth; list entries do not, even when they
    // carry an object name.
    ++ObjectDepth();
}

JsonReadScope::~JsonReadScope() {
    Innermost() = outer_;
    if (isObject_) --ObjectDepth();
}

int JsonObjectDepth() { return ObjectDepth(); }

JsonWarningScope::JsonWarningScope() : outer_(InnermostWarnings()) { InnermostWarnings() = this; }
JsonWarningScope::~JsonWarningScope() { InnermostWarnings() = outer_; }

void JsonWarningScope::ReportFor(const std::string& path) {
    if (warnings_.empty()) return;
    std::string all;
    for (const std::string& w : warnings_) all += (all.empty() ? "" : "; ") + w;
    warnings_.clear();
    ReportError(true, __FILE__, __LINE__, "\"%s\": %s", path.c_str(), all.c_str());
}

void JsonReadWarn(const std::string& what) {
    // The location is fixed now, because the read scopes that describe it are gone by the time
    // ReportFor runs.
    const std::string where = JsonReadLocation();
    std::string text = where.empty() ? what : where + ": " + what;
    if (JsonWarningScope* scope = InnermostWarnings())
        scope->warnings_.push_back(std::move(text));
    else
        ReportError(true, __FILE__, __LINE__, "%s", text.c_str());
}

// With list "states", index 0 and name "Door" this gives: states[0] of object "Door". A negative
// index leaves out the brackets.
std::string JsonReadScope::Describe() const {
    std::string text;
    if (list_) {
        text = list_;
        if (index_ >= 0) text += "[" + std::to_string(index_) + "]";
        if (objectName_) text += " of ";
    }
    if (objectName_) text += "object \"" + *objectName_ + "\"";
    return text;
}

std::string JsonReadLocation() {
    // Innermost out: the list entries up to the nearest object ("states[0] in components[1] of
    // object "Door""), then the names of the enclosing objects (" in "Room" in "Main""). List
    // indices further out are only given for an object without a readable name.
    std::string where;
    bool seenObject = false;
    // Set while the last object passed had no readable name, so that the list entry just outside
    // it can stand in for the name. Scopes components[1], (unnamed), children[2], "Room" give:
    // components[1] of object "(unnamed)" at children[2] in "Room".
    bool lastUnnamed = false;
    int names = 0;
    constexpr int kMaxNamesShown = 8;
    for (const JsonReadScope* s = Innermost(); s; s = s->Outer()) {
        const std::string* objectName = s->ObjectName();
        // A list scope that also carries an object name does not enter here; it is treated as an
        // object below, without its list and index.
        if (s->List() && !objectName) {
            std::string entry = s->Describe();
            if (!seenObject)
                where += (where.empty() ? "" : " in ") + entry;
            else if (lastUnnamed)
                where += " at " + entry;
            lastUnnamed = false;
            continue;
        }
        if (!objectName) continue;
        // Eight names are shown; the ninth becomes the ellipsis and ends the walk.
        if (++names > kMaxNamesShown) {
            where += " in ..."; // deep nesting: the innermost objects say enough
            break;
        }
        if (!seenObject)
            where += (where.empty() ? "object \"" : " of object \"") + *objectName + "\"";
        else
            where += " in \"" + *objectName + "\"";
        seenObject = true;
        lastUnnamed = *objectName == kUnnamedObject;
    }
    return where;
}

void JsonReadFail(const std::string& what) {
    // The text has to be built before the throw, since unwinding destroys the scopes it is made
    // from.
    std::string where = JsonReadLocation();
    throw JsonReadError(where.empty() ? what : where + ": " + what);
}

std::string JsonTypeText(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        case json::value_t::number_float: return "a floating-point number";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        default: return j.type_name();
    }
}

void RequireObject(const json& j, const char* what) {
    if (!j.is_object()) JsonReadFail(std::string("must be ") + what + " (a JSON object), found " + JsonTypeText(j));
}

bool ReadBool(const json& j, const char* key) {
    const json& v = RequireKey(j, key);
    if (!v.is_boolean()) WrongType(key, "a boolean", v);
    return v.get<bool>();
}

int ReadInt(const json& j, const char* key) {
    const json& v = RequireKey(j, key);
    // This zero never reaches the caller: when AsInt fails, WrongType throws.
    int out = 0;
    if (!AsInt(v, out)) WrongType(key, "a 32-bit integer", v);
    return out;
}

float ReadFloat(const json& j, const char* key) {
    const json& v = RequireKey(j, key);
    // Integers pass too, so 3 reads as 3.0f.
    if (!v.is_number()) WrongType(key, "a number", v);
    return v.get<float>();
}

std::string ReadString(const json& j, const char* key) {
    const json& v = RequireKey(j, key);
    if (!v.is_string()) WrongType(key, "a string", v);
    return v.get<std::string>();
}

namespace {
// A key holding null counts as present, so the ReadOptional overloads throw on it;
// ReadOptionalArray alone takes null as absent. The pointer leads into `j` and lasts only as long
// as that element does.
const json* FindPresent(const json& j, const char* key) {
    if (!j.is_object()) JsonReadFail(std::string("expected an object, found ") + JsonTypeText(j));
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
} // namespace

bool ReadOptional(const json& j, const char* key, bool& out) {
    const json* v = FindPresent(j, key);
    if (!v) return false;
    if (!v->is_boolean()) WrongType(key, "a boolean", *v);
    out = v->get<bool>();
    return true;
}

bool ReadOptional(const json& j, const char* key, int& out) {
    const json* v = FindPresent(j, key);
    if (!v) return false;
    // AsInt writes `out` only on success, so the caller's default survives a throw.
    if (!AsInt(*v, out)) WrongType(key, "a 32-bit integer", *v);
    return true;
}

bool ReadOptional(const json& j, const char* key, float& out) {
    const json* v = FindPresent(j, key);
    if (!v) return false;
    if (!v->is_number()) WrongType(key, "a number", *v);
    out = v->get<float>();
    return true;
}

bool ReadOptional(const json& j, const char* key, double& out) {
    const json* v = FindPresent(j, key);
    if (!v) return false;
    if (!v->is_number()) WrongType(key, "a number", *v);
    out = v->get<double>();
    return true;
}

bool ReadOptional(const json& j, const char* key, std::string& out) {
    const json* v = FindPresent(j, key);
    if (!v) return false;
    if (!v->is_string()) WrongType(key, "a string", *v);
    out = v->get<std::string>();
    return true;
}

const json* ReadOptionalArray(const json& j, const char* key) {
    const json* v = FindPresent(j, key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_array()) WrongType(key, "an array or null", *v);
    return v;
}

} // namespace KTZ
