// KTZGfxSystem.h
// The graphics system: the OpenGL 3.3 context on the game window and the frame pass. It keeps the
// cameras and, per space, the renderables and the lights registered by their components; every
// frame it renders the lights of each camera's space into the light map, then draws each space
// through its cameras in draw order (opaque renderables first, translucent ones over them, then
// the frame's debug lines).
#pragma once

#include <unordered_map>
#include <vector>

#include "Core/KTZBase.h"
#include "Graphics/KTZMemberList.h"
#include "Math/KTMtx44.h"
#include "Math/KTVec2.h"
#include "Math/KTVec4.h"
#include "Resources/KTZResource.h"

namespace KTZ {

class Camera;
class Model;
class Renderable;
class RenderTexture;
class ShaderProgram;
class Space;
class SpriteBatch;
class Texture;

class Graphics : public IBase {
public:
    KTZ_RTTI(Graphics, IBase)

    static constexpr unsigned kMaxLineVertices = 4096;
    // Opaque renderables discard the texels whose alpha (texture x modulation colour) is below
    // this, so that their invisible parts write no depth and hide nothing drawn after them.
    // Translucent ones keep every texel. The shaders read it as "alphaCutoff".
    static constexpr float kAlphaCutoff = 0.02f;
    float alphaCutoff = kAlphaCutoff; // 0 keeps every texel of opaque renderables too

    ~Graphics() override;

    // Creates the context (InitializeOpenGL) and the frame's shared state: the debug-line model,
    // the line program, the light map and the lighting settings of the engine configuration.
    // When no context can be had, "OpenGL Failed to initialize" is reported. On a platform that
    // never draws (tests, benchmarks) it succeeds without GL and every GL step is skipped.
    virtual bool Initialize();
    bool InitializeOpenGL();
    // The frame pass.
    void Render();
    // Forgets the frame's debug lines (the main loop calls it after the GUI has drawn).
    void ClearDebugLines() { lineCount = 0; }
    void SwapBuffers();
    // Switches vertical synchronisation on once and remembers it.
    void EnableVSync();
    // Sets vertical synchronisation (swap interval 1 or 0).
    void SetVSync(bool on);

    // Registry (joining and leaving take constant time) --------------------------------------------
    // A LightComp goes to the lights of its object's space, any other renderable to the
    // renderables; an earlier entry of the same pointer is removed first. Removal takes a
    // component out of the list it joined, even when its object has changed space since.
    void AddRenderable(Renderable* renderable);
    void RemoveRenderable(Renderable* renderable);
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    // The camera being drawn right now (null outside the frame pass's camera loops).
    Camera* GetCurrentCamera() const { return currentCamera; }
    // The light map's colour texture (the editor's lights panel shows it).
    Texture* GetLightMapTexture() const;
    // projection x view of a camera for this frame.
    static KTMtx44 ViewProjection(const Camera& camera);

    // Debug drawing (world units; dropped beyond 4096 vertices a frame) -------------------------
    void DrawLine(const KTVec2& from, const KTVec2& to, const KTVec4& color);
    void DrawRect(float centerX, float centerY, float width, float height, const KTVec4& color);
    void DrawOrientedRect(float centerX, float centerY, float width, float height, float angle, const KTVec4& color);
    void DrawCircle(float centerX, float centerY, float radius, const KTVec4& color, float startAngle = 0.0f,
                    float endAngle = 6.2831855f);

    // State ---------------------------------------------------------------------------------------
    MemberList<Camera> cameras;
    Camera* currentCamera = nullptr;
    std::unordered_map<Space*, MemberList<Renderable>> renderables;
    std::unordered_map<Space*, MemberList<Renderable>> lights;
    std::vector<Renderable*> translucent;
    RenderTexture* lightMap = nullptr;
    int lightingEnabled = 0;
    KTVec4 ambientColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool verticalSync = true;

    Model* lineModel = nullptr;
    unsigned lineCount = 0;
    TResource<ShaderProgram>* lineProgram = nullptr;
    KTVec2 previousSize;
    bool previousSizeKnown = false;

    // Consecutive plain sprites with the same texture are drawn with one call (KTZSpriteBatch);
    // off, every renderable gets a draw call of its own. The picture is the same either way.
    bool batching = true;
    SpriteBatch* spriteBatch = nullptr;
    // Last frame: draw calls of the sprite batch and the sprites they drew.
    unsigned batchDraws = 0;
    unsigned batchedSprites = 0;

    bool glReady = false; // a context is current and the GL functions are loaded
    bool vsyncOn = false;

private:
    struct ViewportPixels {
        int x = 0, y = 0, width = 0, height = 0;
        bool Covers(int w, int h) const { return x <= 0 && y <= 0 && x + width >= w && y + height >= h; }
    };
    static ViewportPixels ViewportRect(const Camera& camera, float w, float h);
    bool ShowsDefaultTexture(const Renderable& renderable);
    void ReadConfiguration();
    void LightPass(float w, float h);
    void CameraPass(Camera& camera, float w, float h);
    // Applies the draw rule to one renderable: into the sprite batch, or drawn alone.
    void Submit(Renderable& renderable, Space* space, const KTMtx44& viewProj, float w, float h);
    void DrawRenderable(Renderable& renderable, Space* space, const KTMtx44& viewProj, float w, float h);
    void DrawDebugLines(const KTMtx44& viewProj);
    static Space* SpaceOf(const Renderable& renderable);

    // The list each registered renderable joined (lights or renderables of its space then).
    std::unordered_map<const Renderable*, MemberList<Renderable>*> joined_;
    bool drawing_ = false;                   // inside the cameras' passes
    const Camera* frameClearedBy_ = nullptr; // the camera whose clear the frame's first clear did
    bool depthClear_ = false;                // nothing drawn into the depth buffer since its clear
    const TResource<Texture>* checkedTexture_ = nullptr;
    bool checkedIsDefault_ = false;
};

} // namespace KTZ
