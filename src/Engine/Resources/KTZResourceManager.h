// KTZResourceManager.h
// Owns every resource loaded from disk. Files are imported by extension (case-sensitive, dot
// included) through one importer per family; resources are filed in buckets named after the type
// they hold and keyed by file name + extension ("Default.png", case-sensitive). A resource pointer
// handed out stays valid for the program's life, across reloads.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Math/KTVec2.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZFilePath.h"
#include "Resources/KTZResource.h"

namespace KTZ {

class IResourceImporter;

// Raised by an importer for a file that failed to load; start-up reports it by its path.
struct ImportFailure : std::runtime_error {
    explicit ImportFailure(const std::string& filePath) : std::runtime_error(filePath), path(filePath) {}
    std::string path;
};

class ResourceManager : public IBase {
public:
    KTZ_RTTI(ResourceManager, IBase)

    ResourceManager(); // both out of line: the importer type is complete only there
    ~ResourceManager() override;

    // The importers of every asset file extension.
    void RegisterImporters();
    // Installs `importer` for `extension` (owned), replacing and destroying any previous one.
    void SetImporter(const std::string& extension, IResourceImporter* importer);
    IResourceImporter* FindImporter(const std::string& extension) const;

    // Imports a file by its extension; null for an extension without an importer. A key already
    // known keeps its resource: with `reload` the file is imported again into it, otherwise it
    // only records the new path.
    IResource* Load(const std::string& path, bool lazy, bool reload);
    // The resource of `key` in T's bucket, filled from its file on first request; never null (a
    // key that names no file gets an empty placeholder, the same one every time).
    template <class T>
    TResource<T>* GetResource(const std::string& key);
    // Imports every file of a folder by extension, in name order ignoring case. Sub-folders are
    // imported eagerly, except "Scenes", which is not entered; ".json" files are skipped.
    void LoadFolder(const std::string& folder, bool lazy);
    // Takes the resource of `key` out of its bucket and destroys what it holds, or prints
    // "<bucket> not found to delete". The emptied resource itself lives on until the manager goes:
    // components that still hold it see an empty resource, never a freed one.
    void Delete(const std::string& key);
    // The paths of the last drop, in drop order (an empty list changes nothing).
    void SetDroppedFiles(const std::vector<std::string>& files);

    using BucketMap = std::map<std::string, std::unique_ptr<IResource>>;
    // The bucket of `typeName`, or null.
    const BucketMap* Bucket(const std::string& typeName) const;

    std::map<std::string, BucketMap> resources;
    std::map<std::string, std::unique_ptr<IResourceImporter>> importers;

    std::vector<std::string> droppedFiles;
    KTVec2 assetPanelPos;
    KTVec2 assetPanelSize;
    bool assetPanelHovered = false; // written by the editor
    bool filesDropped = false;      // dropped files wait for the editor's asset panel

private:
    // Keys whose file was read and failed: not read again on request, so a broken file is
    // reported once (a reload through Load tries again).
    bool Failed(const IResource* resource) const;
    std::map<const IResource*, bool> failed_;
    std::vector<std::unique_ptr<IResource>> deleted_; // emptied by Delete, kept for their holders
};

template <class T>
TResource<T>* ResourceManager::GetResource(const std::string& key) {
    auto& bucket = resources[TypeName<T>()];
    auto it = bucket.find(key);
    if (it == bucket.end()) {
        auto placeholder = std::make_unique<TResource<T>>();
        placeholder->name = key;
        TResource<T>* handed = placeholder.get();
        bucket.emplace(key, std::move(placeholder));
        return handed;
    }
    IResource* resource = it->second.get();
    if (!resource->GetRaw() && !resource->path.fullPath.empty() && !Failed(resource) &&
        FileExists(resource->path.fullPath))
        Load(resource->path.fullPath, false, true);
    return dynamic_cast<TResource<T>*>(resource);
}

} // namespace KTZ
