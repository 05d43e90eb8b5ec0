// KTZImporters.h
// One importer per family of asset file extensions: it builds the engine object from the file and
// wraps it in a resource. A lazy import only makes the empty resource; the resource manager fills
// it on the first request. A file that cannot be imported is reported once, naming the file, and
// leaves its resource empty (drawn as nothing).
#pragma once

#include <string>

#include "Core/KTZBase.h"
#include "Resources/KTZResource.h"

namespace KTZ {

class IResourceImporter : public IBase {
public:
    KTZ_RTTI(IResourceImporter, IBase)

    // A new resource, owned by the caller; empty when `lazy` or when the file could not be read.
    virtual IResource* Import(const std::string& path, bool lazy) = 0;
    // The bucket its resources are filed in: the type name of what they hold.
    virtual std::string GetResourceTypeName() const = 0;
};

class TextureImporter : public IResourceImporter {
public:
    KTZ_RTTI(TextureImporter, IResourceImporter)
    IResource* Import(const std::string& path, bool lazy) override;
    std::string GetResourceTypeName() const override { return "Texture"; }
};

// .vert and .frag: the stage comes from the extension alone (".frag" fragment, anything else vertex).
class ShaderImporter : public IResourceImporter {
public:
    KTZ_RTTI(ShaderImporter, IResourceImporter)
    IResource* Import(const std::string& path, bool lazy) override;
    std::string GetResourceTypeName() const override { return "Shader"; }
};

// .shader: a JSON object naming the two stage files ("VertexShader", "PixelShader").
class ShaderProgramImporter : public IResourceImporter {
public:
    KTZ_RTTI(ShaderProgramImporter, IResourceImporter)
    IResource* Import(const std::string& path, bool lazy) override;
    std::string GetResourceTypeName() const override { return "ShaderProgram"; }
};

// .model: the content is never read; a name containing "Light" gives the centred quad.
class ModelImporter : public IResourceImporter {
public:
    KTZ_RTTI(ModelImporter, IResourceImporter)
    IResource* Import(const std::string& path, bool lazy) override;
    std::string GetResourceTypeName() const override { return "Model"; }
};

class AtlasImporter : public IResourceImporter {
public:
    KTZ_RTTI(AtlasImporter, IResourceImporter)
    IResource* Import(const std::string& path, bool lazy) override;
    std::string GetResourceTypeName() const override { return "TextureAtlas"; }
};

// .spinedata: a JSON object naming a skeleton ("jsonPath") and its atlas ("atlasFile").
class SpineDataImporter : public IResourceImporter {
public:
    KTZ_RTTI(SpineDataImporter, IResourceImporter)
    IResource* Import(const std::string& path, bool lazy) override;
    std::string GetResourceTypeName() const override { return "SpineData"; }
};

// A resource of a kind whose engine type has not been written yet: it files the key in the right
// bucket and holds nothing.
class PendingResource : public IResource {
public:
    KTZ_RTTI(PendingResource, IResource)
    explicit PendingResource(std::string bucket) : bucket_(std::move(bucket)) {}
    void SetRaw(IBase* object, bool /*deleteOld*/) override { delete object; }
    IBase* GetRaw() const override { return nullptr; }
    std::string GetRawTypeName() const override { return bucket_; }

private:
    std::string bucket_;
};

// Files keys of a later kind (fonts, sounds, prefabs, skeleton data) in their bucket until the
// importer that reads them replaces this one.
class PendingImporter : public IResourceImporter {
public:
    KTZ_RTTI(PendingImporter, IResourceImporter)
    explicit PendingImporter(std::string bucket) : bucket_(std::move(bucket)) {}
    IResource* Import(const std::string& /*path*/, bool /*lazy*/) override { return new PendingResource(bucket_); }
    std::string GetResourceTypeName() const override { return bucket_; }

private:
    std::string bucket_;
};

// .ttf: baked into a glyph atlas (Graphics/KTZFontImporter.cpp); the atlas image is written next
// to the font and filed as the texture of the same name with ".png".
class FontImporter : public IResourceImporter {
public:
    KTZ_RTTI(FontImporter, IResourceImporter)
    IResource* Import(const std::string& path, bool lazy) override;
    std::string GetResourceTypeName() const override { return "FontInfo"; }
};
// .arch: the prefab's game-object document, read whole (a broken file is reported, the resource
// then holds no object).
class ArchetypeImporter : public IResourceImporter {
public:
    KTZ_RTTI(ArchetypeImporter, IResourceImporter)
    IResource* Import(const std::string& path, bool lazy) override;
    std::string GetResourceTypeName() const override { return "Archetype"; }
};

} // namespace KTZ
