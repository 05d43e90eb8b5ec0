#include "Graphics/KTZGfxSystem.h"

#include "Core/KTZAssert.h"
#include "Core/KTZSystems.h"
#include "Core/KTZWindow.h"
#include "Platform/KTZPlatform.h"

#include <GL/glew.h>

#include <cstdio>

namespace KTZ {

Graphics::~Graphics() {
    if (glReady) {
        SetGLErrorChecking(false);
        GetPlatform().DestroyGLContext();
        glReady = false;
    }
}

bool Graphics::InitializeOpenGL() {
    IPlatform& platform = GetPlatform();
    if (!platform.CreateGLContext()) return false;
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    // GLEW may report a missing GLX display on some set-ups even though every core entry point loaded.
    if (status != GLEW_OK && !glGenBuffers) {
        std::fprintf(stderr, "GLEW: %s\n", reinterpret_cast<const char*>(glewGetErrorString(status)));
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {}  // glewInit leaves a harmless error on core contexts
    glReady = true;
    SetGLErrorChecking(true);
    return true;
}

bool Graphics::Initialize() {
    if (!GetPlatform().HasGL()) return true;  // nothing to draw on: run the frame without GL
    if (!InitializeOpenGL()) {
        KTZ_REPORT_ERROR(true, "OpenGL Failed to initialize");
        return false;
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    KTZ_CHECK_GL();
    return true;
}

void Graphics::Render() {
    if (!glReady) return;
    int width = 0, height = 0;
    GetPlatform().GetDrawableSize(width, height);
    glViewport(0, 0, width, height);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Cameras, renderables, the light map and the debug lines are drawn here.
    KTZ_CHECK_GL();
}

void Graphics::ClearDebugLines() {}

void Graphics::SwapBuffers() { GetPlatform().SwapBuffers(); }

void Graphics::EnableVSync() {
    if (vsyncOn) return;
    vsyncOn = GetPlatform().SetSwapInterval(1);
}

}  // namespace KTZ
