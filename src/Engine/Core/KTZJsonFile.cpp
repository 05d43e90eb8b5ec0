/*
 * Reads JSON files into documents and writes documents back, turning failures into messages.
 * Reading goes through a size limit, a nesting limit and the parser in that order, and the first
 * failure ends it. The lower functions hand their message back in error; ReadJsonDocument and
 * ReadReported report it themselves, with the consequence appended.
 */
#include "Core/KTZJsonFile.h"

#include "Core/KTZAssert.h"
#include "Core/KTZJsonRead.h"
#include "Platform/KTZFiles.h"

namespace KTZ {

namespace {
// The deepest nesting of arrays and objects in `text`, stopping as soon as it passes `limit`.
// Brackets inside strings do not count.
int NestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Only a new maximum is tested against the limit, so the scan ends at the first
            // bracket that is one level too deep; {"a":[1]} gives 2.
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
} // namespace

bool ParseJsonText(const std::string& text, const std::string& path, json& out, std::string& error) {
    if (NestingDepth(text, kMaxJsonNesting) > kMaxJsonNesting) {
        error = "\"" + path + "\" nests arrays and objects deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }
    try {
        // A throw from parse comes before the assignment, so out keeps its old content.
        out = json::parse(text);
    } catch (const json::exception& e) {
        // Not only syntax: a number beyond the range of a double is an out_of_range error.
        error = "\"" + path + "\" is not valid JSON: " + e.what();
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::string& path, json& out, std::string& error) {
    const long long size = FileSize(path);
    // Checked before the file is loaded; a file of exactly the limit is still accepted.
    if (size > kMaxJsonFileBytes) {
        error = "\"" + path + "\" is too large (" + std::to_string(size) + " bytes, at most " +
                std::to_string(kMaxJsonFileBytes) + ")";
        return false;
    }
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = "\"" + path + "\" cannot be read (missing or not accessible)";
        return false;
    }
    return ParseJsonText(text, path, out, error);
}

bool ReadJsonDocument(const std::string& path, const std::function<void(const json&)>& read, const char* consequence) {
    json document;
    std::string error;
    if (!ReadJsonFile(path, document, error)) {
        ReportError(true, __FILE__, __LINE__, "%s; %s", error.c_str(), consequence);
        return false;
    }
    JsonWarningScope warnings;
    if (!ReadReported(
            path, [&] { read(document); }, consequence))
        return false;
    warnings.ReportFor(path);
    return true;
}

bool ReadReported(const std::string& path, const std::function<void()>& read, const char* consequence) {
    std::string failure;
    try {
        // Whatever read changed before it threw stays changed. Exceptions of other kinds than the
        // two below pass through to the caller.
        read();
        return true;
    } catch (const JsonReadError& e) {
        failure = e.what();
    } catch (const json::exception& e) {
        failure = e.what();
    }
    ReportError(true, __FILE__, __LINE__, "\"%s\": %s; %s", path.c_str(), failure.c_str(), consequence);
    return false;
}

bool WriteJsonFile(const std::string& path, const json& document, std::string& error) {
    std::string text;
    try {
        // The text is complete before the file is touched, so a document that dump rejects, such
        // as one holding invalid UTF-8, leaves the file as it was.
        text = document.dump(4);
    } catch (const json::exception& e) {
        error = "\"" + path + "\" cannot be written: " + e.what();
        return false;
    }
    std::string writeError;
    if (!WriteTextFileAtomic(path, text, &writeError)) {
        error = writeError;
        return false;
    }
    return true;
}

} // namespace KTZ
