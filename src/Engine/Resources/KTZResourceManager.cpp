#include "Resources/KTZResourceManager.h"

namespace KTZ {

// The importers arrive with the resource types they make.
void ResourceManager::RegisterImporters() {}

void ResourceManager::LoadFolder(const std::string& /*folder*/, bool /*lazy*/) {}

void ResourceManager::SetDroppedFiles(const std::vector<std::string>& files) { droppedFiles = files; }

}  // namespace KTZ
