// KTZRenderTexture.h
// An off-screen target: a framebuffer with an RGBA colour texture and a depth buffer of one size.
// The graphics system renders its light map into one.
#pragma once

#include "Core/KTZBase.h"
#include "Graphics/KTZGL.h"

namespace KTZ {

class Texture;

class RenderTexture : public IBase {
public:
    KTZ_RTTI(RenderTexture, IBase)

    RenderTexture(int width, int height);
    ~RenderTexture() override;

    // Makes this the draw target / goes back to the window.
    void Bind();
    static void BindDefault();

    GLuint framebuffer = 0;
    GLuint depthBuffer = 0;
    Texture* colorTexture = nullptr; // owned
    int width = 0;
    int height = 0;
};

} // namespace KTZ
