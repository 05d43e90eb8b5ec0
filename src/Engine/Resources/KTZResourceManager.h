// KTZResourceManager.h
// Owns every loaded resource, imports asset folders by file extension and takes dropped files.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Core/KTZBase.h"

namespace KTZ {

// Raised by an importer for a file that failed to load; start-up reports it by its path.
struct ImportFailure : std::runtime_error {
    explicit ImportFailure(const std::string& filePath) : std::runtime_error(filePath), path(filePath) {}
    std::string path;
};

class ResourceManager : public IBase {
public:
    KTZ_RTTI(ResourceManager, IBase)

    // The importers of every asset file extension.
    void RegisterImporters();
    // Imports every file of a folder (and its sub-folders) by extension, in name order.
    void LoadFolder(const std::string& folder, bool lazy);
    // The paths of the last drop, in drop order.
    void SetDroppedFiles(const std::vector<std::string>& files);

    std::vector<std::string> droppedFiles;
};

}  // namespace KTZ
