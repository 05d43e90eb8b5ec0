#include "Resources/KTZFilePath.h"

#include <algorithm>

namespace KTZ {

void FilePath::Parse(const std::string& path) {
    fullPath = path;
    std::replace(fullPath.begin(), fullPath.end(), '/', '\\');

    const size_t slash = fullPath.find_last_of('\\');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    directory = fullPath.substr(0, nameStart);

    // Only a dot inside the last path element starts the extension: "..\Quad" has none.
    const size_t dot = fullPath.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) {
        extension.clear();
        fileName = fullPath.substr(nameStart);
    } else {
        extension = fullPath.substr(dot);
        fileName = fullPath.substr(nameStart, dot - nameStart);
    }
}

} // namespace KTZ
