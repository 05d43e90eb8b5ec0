/*
 * Builds a framebuffer from a colour texture and a depth renderbuffer of the same size, and
 * switches drawing between it and the window. Neither Bind nor BindDefault touches the viewport,
 * so the caller has to set it to match the target.
 */
#include "Graphics/KTZRenderTexture.h"

#include "Core/KTZAssert.h"
#include "Graphics/KTZTexture.h"

#include <cstdio>

namespace KTZ {

RenderTexture::RenderTexture(int w, int h) : width(w), height(h) {
    colorTexture = new Texture(); // generates its GL texture when a context exists
    colorTexture->width = w;
    colorTexture->height = h;
    if (!GLActive()) return;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLState::BindTexture(colorTexture->glName);
    // The null pointer reserves storage without filling it; the texels are undefined until the
    // target is cleared or drawn into.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture->glName, 0);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete target is only reported; the object keeps its GL names and the destructor
    // still frees them.
    if (status != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "Render target %d x %d is incomplete (status 0x%04X); it draws nothing\n", w, h, status);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLState::BindTexture(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    KTZ_CHECK_GL();
}

RenderTexture::~RenderTexture() {
    if (GLActive()) {
        // The window becomes the target again before the attachments are deleted.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
    }
    delete colorTexture;
    if (GLActive() && framebuffer) glDeleteFramebuffers(1, &framebuffer);
    KTZ_CHECK_GL();
}

void RenderTexture::Bind() {
    if (GLActive()) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void RenderTexture::BindDefault() {
    if (GLActive()) glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace KTZ
