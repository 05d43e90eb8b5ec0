// KTZJsonFile.h
// The one reading path for JSON documents from disk: a file that is missing or not JSON gives a
// message naming the file and what is wrong, never an exception. Writing goes through a temporary
// file and a rename, so a document on disk is either the old one or the new one, whole.
#pragma once

#include <string>

#include "Core/KTZBase.h"

namespace KTZ {

// False with `error` set ("<path>: cannot be read" / "<path> is not valid JSON: ...").
bool ReadJsonFile(const std::string& path, json& out, std::string& error);
// Pretty-printed with four spaces; false with `error` set when it cannot be written.
bool WriteJsonFile(const std::string& path, const json& document, std::string& error);

} // namespace KTZ
