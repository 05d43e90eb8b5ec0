#include "Graphics/KTZTexture.h"

#include "Core/KTZAssert.h"
#include "Platform/KTZFiles.h"

#include <stb_image.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace KTZ {

Texture::Texture() { CreateGLTexture(); }

Texture::~Texture() {
    if (glName != 0 && GLActive()) {
        GLState::BindTexture(glName);
        glDeleteTextures(1, &glName);
        GLState::Invalidate();
        KTZ_CHECK_GL();
    }
}

void Texture::CreateGLTexture() {
    if (glName != 0 || !GLActive()) return;
    glGenTextures(1, &glName);
    GLState::BindTexture(glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    KTZ_CHECK_GL();
}

bool Texture::LoadFromFile(const std::string& path, std::string* error) {
    if (path.empty()) return false;
    pixels.clear();
    width = height = 0;

    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) {
        if (error) *error = "\"" + path + "\" cannot be opened";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    unsigned char* decoded =
        bytes.empty() ? nullptr : stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!decoded) {
        if (error) {
            const char* reason = bytes.empty() ? "the file is empty" : stbi_failure_reason();
            *error =
                "\"" + path + "\" is not an image that can be decoded (" + (reason ? reason : "unknown reason") + ")";
        }
        return false;
    }
    // The file's first row is the top of the image; ours is the bottom.
    const size_t rowBytes = size_t(w) * 4;
    std::vector<uint8_t> flipped(rowBytes * size_t(h));
    for (int row = 0; row < h; ++row)
        std::memcpy(flipped.data() + size_t(row) * rowBytes, decoded + size_t(h - 1 - row) * rowBytes, rowBytes);
    stbi_image_free(decoded);
    SetPixels(w, h, std::move(flipped));
    return true;
}

void Texture::SetPixels(int w, int h, std::vector<uint8_t> rgba) {
    width = w;
    height = h;
    pixels = std::move(rgba);
    CreateGLTexture();
    Upload();
}

void Texture::Upload() {
    if (glName == 0 || !HasImage() || !GLActive()) return;
    GLState::BindTexture(glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    KTZ_CHECK_GL();
}

} // namespace KTZ
