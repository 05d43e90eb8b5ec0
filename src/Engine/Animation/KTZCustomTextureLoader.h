// KTZCustomTextureLoader.h
// How the skeleton run-time gets the images of its atlas pages: through the resource manager, by
// file name, so a page image is one texture resource wherever it was imported and whoever else
// shows it. One process-wide instance serves every atlas the engine reads.
#pragma once

#include <string>

#include "Animation/Runtime/RigAtlas.h"

namespace KTZ {

class CustomTextureLoader : public rig::TextureLoader {
public:
    static CustomTextureLoader& Instance();

    // Finds the page's texture by file name + extension; when nothing was imported under that key,
    // the image next to the atlas file is imported. Throws ImportFailure with the page path when
    // neither holds an image. Applies the page's filters and stores the texture resource as the
    // page's renderer object, with the page size set to the texture's.
    void Load(rig::AtlasPage& page, const std::string& path) override;
    // Page textures belong to the resource manager, which may share them with sprites and other
    // atlases: releasing an atlas leaves them in place.
    void Unload(void* rendererObject) override;
};

} // namespace KTZ
