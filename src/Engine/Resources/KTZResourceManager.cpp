/*
 * Turns asset files into typed resources and keeps the handles stable while what they hold
 * changes. A file's extension picks the importer, the importer's type name picks the bucket, and
 * the file name with its extension is the key inside it. Folder scans end in Load, and so does
 * GetResource when it meets a file not read yet, so failure flags are set only there. Importers
 * have to be registered before anything is loaded, because a file without one is passed over
 * silently.
 */
#include "Resources/KTZResourceManager.h"

#include "Audio/KTZSoundImporter.h"
#include "Core/KTZAssert.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZImporters.h"

#include <cstdio>

namespace KTZ {

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() {
    // The importers go last, so they outlive the resources made through them.
    resources.clear();
    deleted_.clear();
    importers.clear();
}

void ResourceManager::SetImporter(const std::string& extension, IResourceImporter* importer) {
    std::unique_ptr<IResourceImporter>& slot = importers[extension];
    // Resetting a unique_ptr to the pointer it already holds would delete the importer and keep a
    // dangling pointer, so installing the same one again does nothing.
    if (slot.get() != importer) slot.reset(importer);
}

IResourceImporter* ResourceManager::FindImporter(const std::string& extension) const {
    auto it = importers.find(extension);
    return it == importers.end() ? nullptr : it->second.get();
}

// Each extension gets its own importer object, even where the class is the same: every slot owns
// its pointer, and a shared one would be deleted twice.
void ResourceManager::RegisterImporters() {
    SetImporter(".png", new TextureImporter());
    SetImporter(".jpg", new TextureImporter());
    SetImporter(".vert", new ShaderImporter());
    SetImporter(".frag", new ShaderImporter());
    SetImporter(".shader", new ShaderProgramImporter());
    SetImporter(".ttf", new FontImporter());
    SetImporter(".model", new ModelImporter());
    SetImporter(".mp3", new SoundImporter());
    SetImporter(".arch", new ArchetypeImporter());
    SetImporter(".atlas", new AtlasImporter());
    SetImporter(".spinedata", new SpineDataImporter());
}

bool ResourceManager::Failed(const IResource* resource) const {
    // A resource without an entry, such as a fresh placeholder from GetResource, counts as not
    // failed.
    auto it = failed_.find(resource);
    return it != failed_.end() && it->second;
}

IResource* ResourceManager::Load(const std::string& path, bool lazy, bool reload) {
    FilePath parts(path);
    IResourceImporter* importer = FindImporter(parts.extension);
    if (!importer) return nullptr;
    auto& bucket = resources[importer->GetResourceTypeName()];
    const std::string key = parts.Key();

    IResource* resource = nullptr;
    auto it = bucket.find(key);
    if (it == bucket.end()) {
        resource = importer->Import(path, lazy);
        if (!resource) return nullptr;
        bucket.emplace(key, std::unique_ptr<IResource>(resource));
        // An eager import that returns a handle without an object has failed; after a lazy one the
        // file is merely unread, and GetResource may still fill it.
        failed_[resource] = !lazy && !resource->GetRaw();
    } else {
        resource = it->second.get();
        // A placeholder handed out before its file was known is held by whoever asked for it, and
        // they may never ask again (a scene read before the asset scan keeps its pointers): its
        // file is read now, even by a lazy scan.
        const bool waiting = !resource->GetRaw() && resource->path.fullPath.empty() && !Failed(resource);
        if (waiting) lazy = false;
        if (reload || waiting) {
            // The file is imported into a temporary handle and only its object moves over, so
            // pointers to the existing resource stay good.
            std::unique_ptr<IResource> fresh(importer->Import(path, lazy));
            IBase* object = fresh ? fresh->GetRaw() : nullptr;
            // A lazy reload may bring no object. The old one is dropped all the same, and the next
            // GetResource reads the file again.
            if (object || lazy) {
                resource->SetRaw(object, true);
                failed_[resource] = false;
            } else {
                // The file no longer imports (it has been reported): keep what was showing.
                failed_[resource] = !resource->GetRaw();
            }
            // The temporary handle must let go without deleting, or its destructor would destroy
            // the object the resource has just taken over.
            if (fresh) fresh->SetRaw(nullptr, false);
        }
    }
    resource->name = key;
    resource->path = parts;
    return resource;
}

void ResourceManager::LoadFolder(const std::string& folder, bool lazy) {
    if (!DirectoryExists(folder)) {
        KTZ_REPORT_ERROR(true, "Asset folder \"%s\" does not exist; nothing is imported from it", folder.c_str());
        return;
    }
    for (const DirEntry& entry : ListDirectory(folder)) {
        const std::string path = folder + "/" + entry.name;
        if (entry.isDirectory) {
            if (entry.name != "Scenes") LoadFolder(path, false);
            continue;
        }
        if (FilePath(path).extension == ".json") continue;
        Load(path, lazy, false);
    }
}

void ResourceManager::Delete(const std::string& key) {
    // The key is parsed like a path just to get its extension, which leads to the bucket.
    FilePath parts(key);
    IResourceImporter* importer = FindImporter(parts.extension);
    const std::string bucketName = importer ? importer->GetResourceTypeName() : std::string();
    auto bucket = resources.find(bucketName);
    if (bucket != resources.end()) {
        auto it = bucket->second.find(key);
        if (it != bucket->second.end()) {
            // Ownership leaves the map before the erase, which would otherwise destroy the handle
            // that components may still point to.
            std::unique_ptr<IResource> resource = std::move(it->second);
            bucket->second.erase(it);
            failed_.erase(resource.get());
            resource->SetRaw(nullptr, true); // what it held goes now; the handle stays valid
            // A later request for the same key creates a new handle; holders of this one keep
            // seeing it empty.
            deleted_.push_back(std::move(resource));
            return;
        }
    }
    std::printf("%s not found to delete\n", bucketName.c_str());
    std::fflush(stdout);
}

void ResourceManager::SetDroppedFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    // The hover state is taken at the moment of the drop. A drop outside the panel still replaces
    // the list but clears the flag.
    filesDropped = assetPanelHovered;
    droppedFiles = files;
}

const ResourceManager::BucketMap* ResourceManager::Bucket(const std::string& typeName) const {
    auto it = resources.find(typeName);
    return it == resources.end() ? nullptr : &it->second;
}

} // namespace KTZ
