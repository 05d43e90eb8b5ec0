// An image file as a texture loads it. The first byte picks the extension (.png or .jpg), so
// one corpus covers both decoders the engine lets files reach.
#include "FuzzSupport.h"

#include "Graphics/KTZTexture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    KTZFuzz::EnterSourceRoot();
    const std::string path = KTZFuzz::WriteInput(data[0] & 1 ? "image.jpg" : "image.png", data + 1, size - 1);
    KTZ::Texture texture;
    std::string error;
    if (!texture.LoadFromFile(path, &error)) KTZFuzz::ExpectNamesInput(error, "image error");
    return 0;
}
