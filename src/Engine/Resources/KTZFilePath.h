// KTZFilePath.h
// The four parts of an asset path. Paths keep the backslash form the engine builds them in;
// files are opened through Platform/KTZFiles, which turns them back into native paths.
#pragma once

#include <string>

namespace KTZ {

struct FilePath {
    std::string directory; // up to and including the last backslash; empty when there is none
    std::string extension; // from the last "." of the file name on, dot included; may be empty
    std::string fileName;  // between the directory and the extension
    std::string fullPath;  // the path as given, with every '/' turned into '\'

    FilePath() = default;
    explicit FilePath(const std::string& path) { Parse(path); }

    void Parse(const std::string& path);
    // The resource key: file name + extension ("Default.png").
    std::string Key() const { return fileName + extension; }
};

} // namespace KTZ
