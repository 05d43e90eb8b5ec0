#include "Graphics/KTZTexture.h"

#include "Core/KTZAssert.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZFilePath.h"

#include <stb_image.h>

#include <cctype>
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

namespace {
// What a file may declare before anything is decoded: no side longer than this, and no more than
// kMaxImageBytes of decoded pixels.
constexpr int kMaxImageSide = 16384;
constexpr size_t kMaxImageBytes = size_t(256) << 20;

// Only the format the extension names is decoded. The decoder knows many more (PNM, TGA, PSD...)
// and would guess one from the bytes; keeping to the signature of PNG or JPEG keeps those other
// decoders, and their faults on hostile data, out of reach.
const char* FormatProblem(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::string extension = FilePath(path).extension;
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const unsigned char jpeg[3] = {0xFF, 0xD8, 0xFF};
    auto startsWith = [&](const unsigned char* signature, size_t n) {
        return bytes.size() >= n && std::memcmp(bytes.data(), signature, n) == 0;
    };
    if (extension == ".png") return startsWith(png, sizeof png) ? nullptr : "it is not a PNG file";
    if (extension == ".jpg" || extension == ".jpeg")
        return startsWith(jpeg, sizeof jpeg) ? nullptr : "it is not a JPEG file";
    return "only .png and .jpg files are images";
}
// What makes a PNG file unfit to be handed to the decoder, which sets aside memory for what a
// file declares before it finds the data missing: a chunk that claims more bytes than the file
// holds (a few bytes can claim a gigabyte), or rows that the file is too small to hold (deflate
// packs at most 1032 bytes into one). Null when neither.
const char* PngProblem(const std::vector<unsigned char>& bytes, int w, int h) {
    auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
               uint32_t(bytes[at + 3]);
    };
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint32_t length = be32(at);
        if (length > bytes.size() - at - 8 || bytes.size() - at - 8 - length < 4)
            return "a chunk claims more bytes than the file holds (a cut-off or damaged file)";
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) break;
        at += 12 + size_t(length);
    }
    if (bytes.size() < 26) return "the file is cut off";
    const int depth = bytes[24], color = bytes[25];
    const int channels = color == 2 ? 3 : color == 4 ? 2 : color == 6 ? 4 : 1;
    const unsigned long long rowBytes = (unsigned long long)w * unsigned(channels) * unsigned(depth) / 8 + 2;
    if (rowBytes * (unsigned long long)h > 1032ull * bytes.size() + 4096)
        return "the file is too short for the pixels it declares (a cut-off or damaged file)";
    return nullptr;
}
} // namespace

bool Texture::LoadFromFile(const std::string& path, std::string* error) {
    if (path.empty()) return false;
    pixels.clear();
    width = height = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "\"" + path + "\" " + why;
        return false;
    };

    const long long fileSize = FileSize(path);
    if (fileSize > static_cast<long long>(kMaxImageBytes)) return fail("is too large to be an image");
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) return fail("cannot be opened");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return fail("is not an image that can be decoded (the file is empty)");
    if (const char* problem = FormatProblem(path, bytes))
        return fail(std::string("is not an image that can be decoded (") + problem + ")");

    // The header's size first: a few bytes can declare an image of gigabytes.
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels)) {
        const char* reason = stbi_failure_reason();
        return fail(std::string("is not an image that can be decoded (") + (reason ? reason : "unknown reason") + ")");
    }
    if (w <= 0 || h <= 0) return fail("is an empty image (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    if (w > kMaxImageSide || h > kMaxImageSide || size_t(w) * size_t(h) * 4 > kMaxImageBytes)
        return fail("declares " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels, more than an image may have (sides up to " + std::to_string(kMaxImageSide) + ", " +
                    std::to_string(kMaxImageBytes >> 20) + " MB of pixels)");

    if (bytes[0] == 0x89)
        if (const char* problem = PngProblem(bytes, w, h))
            return fail("declares " + std::to_string(w) + " x " + std::to_string(h) + " pixels, but " + problem);

    unsigned char* decoded = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!decoded || w <= 0 || h <= 0) {
        if (decoded) stbi_image_free(decoded);
        const char* reason = stbi_failure_reason();
        return fail(std::string("is not an image that can be decoded (") + (reason ? reason : "unknown reason") + ")");
    }
    // The file's first row is the top of the image; ours is the bottom. Flipped where it lies.
    const size_t rowBytes = size_t(w) * 4;
    std::vector<unsigned char> row(rowBytes);
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = decoded + size_t(top) * rowBytes;
        unsigned char* b = decoded + size_t(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    std::vector<uint8_t> rgba(decoded, decoded + rowBytes * size_t(h));
    stbi_image_free(decoded);
    SetPixels(w, h, std::move(rgba));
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
