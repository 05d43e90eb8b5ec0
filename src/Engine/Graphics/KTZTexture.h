// KTZTexture.h
// An RGBA image (8 bits a channel) in a GL texture. Rows are kept bottom row first, so texture
// coordinate (0, 0) is the image's lower left corner. The pixels stay in memory after upload.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Graphics/KTZGL.h"

namespace KTZ {

class Texture : public IBase {
public:
    KTZ_RTTI(Texture, IBase)

    // Creates the GL texture at once (when a context exists).
    Texture();
    ~Texture() override;

    // Generates the GL texture when there is none: repeat wrapping, linear filters, no mipmaps.
    void CreateGLTexture();
    // Decodes a PNG or JPEG (any format the image decoder reads) into RGBA and uploads it. False,
    // with the texture left without pixels and `error` saying why, when the file cannot be opened
    // or decoded.
    bool LoadFromFile(const std::string& path, std::string* error = nullptr);
    // Takes `rgba` (width x height x 4 bytes, bottom row first) and uploads it.
    void SetPixels(int w, int h, std::vector<uint8_t> rgba);
    // Sends the pixels to the GL texture (nothing without pixels or GL texture).
    void Upload();

    bool HasImage() const { return width > 0 && height > 0 && !pixels.empty(); }

    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    GLuint glName = 0;
};

} // namespace KTZ
