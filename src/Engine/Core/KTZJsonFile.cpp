#include "Core/KTZJsonFile.h"

#include "Platform/KTZFiles.h"

namespace KTZ {

bool ReadJsonFile(const std::string& path, json& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = "\"" + path + "\" cannot be read (missing or not accessible)";
        return false;
    }
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        error = "\"" + path + "\" is not valid JSON: " + e.what();
        return false;
    }
    return true;
}

bool WriteJsonFile(const std::string& path, const json& document, std::string& error) {
    std::string text;
    try {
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
