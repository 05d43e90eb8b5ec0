// KTZJsonFile.h
// The one reading path for JSON documents from disk: a file that is missing, too large, too deeply
// nested or not JSON gives a message naming the file and what is wrong, never an exception.
// Writing goes through a temporary file and a rename, so a document on disk is either the old one
// or the new one, whole.
#pragma once

#include <functional>
#include <string>

#include "Core/KTZBase.h"

namespace KTZ {

// Larger files are refused before they are read: no document of the game comes near this, and a
// parsed document takes many times its text in memory.
inline constexpr long long kMaxJsonFileBytes = 32ll << 20;
// Deeper nesting of arrays and objects is refused before parsing, so that nothing that walks a
// document recursively (copies, comparisons, readers) can run out of stack.
inline constexpr int kMaxJsonNesting = 1024;

// False with `error` set ("<path>: cannot be read" / "<path> is not valid JSON: ...").
bool ReadJsonFile(const std::string& path, json& out, std::string& error);
// The same for a document already in memory; `path` only names it in the message.
bool ParseJsonText(const std::string& text, const std::string& path, json& out, std::string& error);
// Pretty-printed with four spaces; false with `error` set when it cannot be written.
bool WriteJsonFile(const std::string& path, const json& document, std::string& error);

// Reads `path` and hands the document to `read`, which uses the located readers (KTZJsonRead.h).
// Whatever goes wrong (the file, its JSON, a JsonReadError or an error of the JSON library in
// `read`) is reported once through ReportError as "<path>: <what>; <consequence>", and the
// result is false. Warnings raised with JsonReadWarn during `read` are reported once after it,
// naming the file.
// Runs `read` over a part of a document from `path`; a JsonReadError or an error of the JSON
// library is reported once through ReportError as "<path>: <what>; <consequence>" and the result
// is false.
bool ReadReported(const std::string& path, const std::function<void()>& read, const char* consequence);
bool ReadJsonDocument(const std::string& path, const std::function<void(const json&)>& read, const char* consequence);

} // namespace KTZ
