/*
 * Ties an atlas page to a shared texture resource. Load finds or imports the image, sets its
 * filters and leaves the resource in the page's renderer object, where the skeleton drawing picks
 * it up.
 */
#include "Animation/KTZCustomTextureLoader.h"

#include "Core/KTZSystems.h"
#include "Graphics/KTZGL.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

namespace {

// Linear and nearest (from MipMapNearestNearest) are applied; every other filter leaves the
// texture's own (linear).
GLint GLFilter(rig::TextureFilter filter) {
    if (filter == rig::TextureFilter::Linear) return GL_LINEAR;
    if (filter == rig::TextureFilter::MipMapNearestNearest) return GL_NEAREST;
    return 0;
}

} // namespace

CustomTextureLoader& CustomTextureLoader::Instance() {
    static CustomTextureLoader loader;
    return loader;
}

void CustomTextureLoader::Load(rig::AtlasPage& page, const std::string& path) {
    ResourceManager* resources = GetSystem<ResourceManager>();
    TResource<Texture>* resource = resources->GetResource<Texture>(FilePath(path).Key());
    // The import has to fill the resource already looked up, because the same pointer is read
    // again below.
    if (!resource->Get() && FileExists(path)) resources->Load(path, false, true);
    Texture* texture = resource->Get();
    if (!texture || !texture->HasImage()) throw ImportFailure(path);

    if (GLActive() && texture->glName) {
        GLState::BindTexture(texture->glName);
        // Filters belong to the texture object, so they change for everyone who shows this
        // texture.
        if (GLint mag = GLFilter(page.magFilter)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        if (GLint min = GLFilter(page.minFilter)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        GLState::BindTexture(0);
    }
    // Another object left in the page is released before it is overwritten; the same resource is
    // kept.
    if (page.rendererObject && page.rendererObject != resource && page.rendererObjectRelease)
        page.rendererObjectRelease(page.rendererObject);
    // No release function: the page does not own the resource.
    page.rendererObject = resource;
    page.rendererObjectRelease = nullptr;
    page.width = texture->width;
    page.height = texture->height;
}

void CustomTextureLoader::Unload(void* /*rendererObject*/) {}

} // namespace KTZ
