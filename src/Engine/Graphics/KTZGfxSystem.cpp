/*
 * Draws each frame from renderables and lights listed by space, as seen by the cameras. Initialize
 * makes the context and the shared drawing objects, then reads the settings. Render clears the
 * window, fills the light map when lighting is on and runs a CameraPass for each enabled camera;
 * there Submit hands plain sprites to the batch and the rest to DrawRenderable, flushing the batch
 * in between to keep the order. The debug drawing calls only queue line vertices, which Render
 * drops at its end, so they must come before it in the frame.
 */
#include "Graphics/KTZGfxSystem.h"

#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZLightComp.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZGL.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZRenderTexture.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZSpriteBatch.h"
#include "Graphics/KTZTexture.h"
#include "Graphics/KTZTextureAtlas.h"
#include "Math/KTMathJson.h"
#include "Platform/KTZPlatform.h"
#include "Resources/KTZResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace KTZ {

namespace {

constexpr const char* kLineProgramPath = "data/Shaders/Line.shader";
constexpr const char* kBatchVertexPath = "data/Shaders/TextureMapBatch.vert";
constexpr const char* kBatchFragmentPath = "data/Shaders/TextureMapBatch.frag";

void WindowSize(float& w, float& h) {
    Window* window = GetSystem<Window>();
    w = float(window->width);
    h = float(window->height);
}

bool IsLight(const Renderable* r) { return r->GetType()->IsA(LightComp::TypeOf()); }

// The default texture is the one whose file name without extension is "Default".
bool IsDefaultTexture(const TResource<Texture>* texture) {
    if (!texture) return false;
    std::string_view key = texture->name;
    // Only the last extension is cut: "Default.png" gives "Default" and matches, "Default.old.png"
    // gives "Default.old" and does not.
    const size_t dot = key.rfind('.');
    return (dot == std::string_view::npos ? key : key.substr(0, dot)) == "Default";
}

} // namespace

Graphics::~Graphics() {
    // The GPU objects are deleted while the context still exists; the context goes last.
    // lineProgram is only forgotten, because it came from the resource manager and is not owned
    // here.
    delete spriteBatch;
    spriteBatch = nullptr;
    delete lineModel;
    lineModel = nullptr;
    lineProgram = nullptr;
    delete lightMap;
    lightMap = nullptr;
    if (glReady) {
        SetGLErrorChecking(false);
        SetGLActive(false);
        GetPlatform().DestroyGLContext();
        glReady = false;
    }
}

bool Graphics::InitializeOpenGL() {
    IPlatform& platform = GetPlatform();
    if (!platform.CreateGLContext()) return false;
    // Makes GLEW load every entry point the driver offers, even those that a core context's
    // extension query does not list.
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    // GLEW may report a missing GLX display on some set-ups even though every core entry point loaded.
    if (status != GLEW_OK && !glGenBuffers) {
        std::fprintf(stderr, "Error: %s\n", reinterpret_cast<const char*>(glewGetErrorString(status)));
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {} // glewInit leaves a harmless error on core contexts

    char version[32];
    // Gives "GL_VERSION_3_3", the form of name that glewIsSupported looks up.
    std::snprintf(version, sizeof version, "GL_VERSION_%d_%d", 3, 3);
    if (!glewIsSupported(version)) {
        char text[128], caption[64];
        std::snprintf(text, sizeof text, "OpenGL %d.%d is not supported! Please download latest GPU drivers!", 3, 3);
        std::snprintf(caption, sizeof caption, "OpenGL %d.%d Not Supported", 3, 3);
        ShowMessage(caption, text);
        platform.DestroyGLContext();
        return false;
    }

    glReady = true;
    // Must come before the GLState call below, which does nothing while GL is inactive. It also
    // empties the binding cache, so nothing is remembered from an earlier context.
    SetGLActive(true);
    SetGLErrorChecking(true);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLState::ActiveTexture(0);
    // Scissoring stays on because glClear ignores the viewport and obeys only the scissor box;
    // this is what keeps a camera's clear inside its own rectangle.
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    // Equal depth passes, so of two things at the same depth the one drawn later covers the
    // earlier one. Draw order therefore decides within a layer.
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    KTZ_CHECK_GL();
    return true;
}

// Each object is made only if it is not there yet, so a repeated call builds nothing twice. A
// context that fails is reported, yet the result is still true: Render then draws nothing, while
// the registry and the line queue keep working.
bool Graphics::Initialize() {
    // Without a platform that draws, the registry, the debug-line queue and the settings still work.
    if (GetPlatform().HasGL() && !glReady && !InitializeOpenGL()) KTZ_REPORT_ERROR(true, "OpenGL Failed to initialize");

    if (!lineModel) {
        lineModel = new Model();
        lineModel->primitive = Model::Lines;
        // The full vertex array is allocated once. DrawLine overwrites entries in place and
        // lineCount tells how many are in use, so queuing a line never allocates.
        lineModel->vertices.assign(kMaxLineVertices, ModelVertex{{0, 0}, {0, 0}, {0, 0, 0, 1}});
        lineModel->Upload();
    }
    if (!lineProgram && glReady)
        lineProgram =
            dynamic_cast<TResource<ShaderProgram>*>(GetSystem<ResourceManager>()->Load(kLineProgramPath, false, false));

    if (!spriteBatch && glReady) spriteBatch = new SpriteBatch(kBatchVertexPath, kBatchFragmentPath);

    float w, h;
    WindowSize(w, h);
    if (!lightMap && glReady) lightMap = new RenderTexture(int(std::fabs(w)), int(std::fabs(h)));

    ReadConfiguration();
    return true;
}

// A configuration without a "graphics" entry keeps the defaults silently, while an entry of the
// wrong type is reported. A bad "lightingEnabled" leaves that setting as it was and the ambient
// colour is still read.
void Graphics::ReadConfiguration() {
    const json& config = GetSystem<MainEngine>()->config;
    if (!config.is_object()) return;
    auto graphics = config.find("graphics");
    if (graphics == config.end()) return;
    if (!graphics->is_object()) {
        KTZ_REPORT_ERROR(true, "The engine configuration's \"graphics\" must be an object, not %s; lighting stays off",
                         graphics->type_name());
        return;
    }
    auto enabled = graphics->find("lightingEnabled");
    if (enabled != graphics->end() && enabled->is_boolean()) {
        lightingEnabled = enabled->get<bool>() ? 1 : 0;
    } else if (enabled != graphics->end() && enabled->is_number()) {
        // Any number other than 0 turns lighting on, but a fraction is cut first: 2 stays 2 (on),
        // 0.5 becomes 0 (off).
        lightingEnabled = enabled->get<int>();
    } else {
        KTZ_REPORT_ERROR(true,
                         "The engine configuration's \"graphics\" needs \"lightingEnabled\" (a number or true/false); "
                         "lighting stays %s",
                         lightingEnabled ? "on" : "off");
    }
    auto ambient = graphics->find("LightingAmbiant");
    if (ambient != graphics->end()) KTZ::FromJson(*ambient, ambientColor);
}

void Graphics::SwapBuffers() { GetPlatform().SwapBuffers(); }

void Graphics::EnableVSync() {
    if (vsyncOn) return;
    // verticalSync holds what was asked for, vsyncOn what the platform granted. After a refusal
    // vsyncOn stays false, so the next call tries again.
    verticalSync = true;
    vsyncOn = GetPlatform().SetSwapInterval(1);
}

void Graphics::SetVSync(bool on) {
    verticalSync = on;
    // The platform call stands first so that it is made for both values. The "&& on" keeps vsyncOn
    // false when switching sync off succeeds.
    vsyncOn = GetPlatform().SetSwapInterval(on ? 1 : 0) && on;
}

// Registry ----------------------------------------------------------------------------------------

Space* Graphics::SpaceOf(const Renderable& renderable) { return renderable.owner ? renderable.owner->space : nullptr; }

void Graphics::AddRenderable(Renderable* renderable) {
    if (!renderable) return;
    // A renderable without an owner or space is listed under the null space, which is what a
    // camera without a space draws.
    MemberList<Renderable>& list = (IsLight(renderable) ? lights : renderables)[SpaceOf(*renderable)];
    // joined_ records the list each renderable is in, so adding it again after its space changed
    // moves it instead of listing it twice. It keeps the list's address, so a list must stay in
    // place while it has members.
    auto [entry, fresh] = joined_.try_emplace(renderable, &list);
    if (!fresh && entry->second != &list) {
        entry->second->Remove(renderable);
        entry->second = &list;
    }
    list.Add(renderable); // an entry already in this list leaves first
}

void Graphics::RemoveRenderable(Renderable* renderable) {
    if (!renderable) return;
    // The list is found through joined_ and not through the owner's space, which may have changed
    // since the renderable was added.
    auto entry = joined_.find(renderable);
    if (entry != joined_.end()) {
        entry->second->Remove(renderable);
        // Compacting is put off while the camera passes walk the lists; Render does it at the
        // start of the next frame.
        if (!drawing_) entry->second->Compact();
        joined_.erase(entry);
    }
    // Only the frame pass holds renderables outside the lists.
    if (drawing_) std::replace(translucent.begin(), translucent.end(), renderable, static_cast<Renderable*>(nullptr));
}

void Graphics::AddCamera(Camera* camera) { cameras.Add(camera); }

void Graphics::RemoveCamera(Camera* camera) {
    cameras.Remove(camera);
    if (!drawing_) cameras.Compact();
    // The pointer is dropped here so that it cannot outlive the camera.
    if (currentCamera == camera) currentCamera = nullptr;
}

Texture* Graphics::GetLightMapTexture() const { return lightMap ? lightMap->colorTexture : nullptr; }

// The view is the inverse of the camera's transform: a camera moved 5 to the right shifts the
// scene 5 to the left. With the projection on the left, a point goes through the view first. A
// camera without a transform looks from the origin.
KTMtx44 Graphics::ViewProjection(const Camera& camera) {
    const KTMtx44 projection = KTMtx44::OrthoProj(camera.viewRectangle.x, camera.viewRectangle.y, 0.01f, 1000.0f);
    const KTMtx44 view = camera.transform ? camera.transform->local.GetInvMatrix44() : KTMtx44::Identity();
    return projection * view;
}

// Frame pass --------------------------------------------------------------------------------------

void Graphics::Render() {
    if (!glReady) {
        // Queued lines are dropped even when nothing is drawn; otherwise the queue would fill up
        // and DrawLine would refuse every later line.
        lineCount = 0;
        return;
    }
    float w, h;
    WindowSize(w, h);
    // The first frame has no earlier size to compare with. Taking the current one spares LightPass
    // from rebuilding a light map that Initialize has just made.
    if (!previousSizeKnown) {
        previousSize = KTVec2(w, h);
        previousSizeKnown = true;
    }
    GLState::Invalidate(); // others (the GUI) may have bound things since the last frame

    if (spriteBatch) spriteBatch->ResetCounts();
    checkedTexture_ = nullptr;
    for (auto& [space, list] : renderables) list.Compact();
    for (auto& [space, list] : lights) list.Compact();

    // 2. Draw order, ascending; equal orders keep their registration order (the sort is stable).
    cameras.StableSort([](const Camera* a, const Camera* b) { return a->drawOrder < b->drawOrder; });

    // 1. The whole window is cleared to transparent black. When the first camera to draw clears
    // the whole window itself, its colour is cleared to at once: the frame is the same and each
    // buffer is cleared once (the light pass in between draws only into the light map).
    translucent.clear();
    const GLsizei fullW = GLsizei(std::fabs(w)), fullH = GLsizei(std::fabs(h));
    glScissor(0, 0, fullW, fullH);
    glViewport(0, 0, fullW, fullH);
    KTVec4 clearColor(0.0f, 0.0f, 0.0f, 0.0f);
    frameClearedBy_ = nullptr;
    // Only the first enabled camera is looked at, hence the break outside the test: a later
    // camera's clear has to wait until the earlier ones have drawn. The cameras must be sorted by
    // now.
    for (Camera* camera : cameras) {
        if (!camera->enabled) continue;
        if (camera->viewportClear && ViewportRect(*camera, w, h).Covers(fullW, fullH)) {
            clearColor = camera->viewportColor;
            frameClearedBy_ = camera;
        }
        break;
    }
    glClearColor(clearColor.x, clearColor.y, clearColor.z, clearColor.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // True while nothing has drawn into the depth buffer since its last clear. The first camera
    // finds it true and can skip its own depth clear.
    depthClear_ = true;

    // 3. The light map.
    if (lightingEnabled) LightPass(w, h);

    // 4. Each enabled camera draws its space.
    drawing_ = true;
    Renderable::deferUnbind = true;
    for (Camera* camera : cameras)
        if (camera->enabled) CameraPass(*camera, w, h);
    Renderable::deferUnbind = false;
    drawing_ = false;
    translucent.clear();

    if (spriteBatch) {
        batchDraws = spriteBatch->draws;
        batchedSprites = spriteBatch->sprites;
    }

    // 5.
    lineCount = 0;
    previousSize = KTVec2(w, h);

    // The units used by the passes are emptied and unit 0 is left selected, so code that draws
    // next through plain GL starts from a known state.
    GLState::UseProgram(0);
    GLState::BindVertexArray(0);
    GLState::ActiveTexture(1);
    GLState::BindTexture(0);
    GLState::ActiveTexture(0);
    GLState::BindTexture(0);
    KTZ_CHECK_GL();
}

void Graphics::LightPass(float w, float h) {
    if (!lightMap || w != previousSize.x || h != previousSize.y) {
        delete lightMap;
        lightMap = new RenderTexture(int(std::fabs(w)), int(std::fabs(h)));
    }
    lightMap->Bind();
    // The ambient colour is the starting value of the map, so it is the light that remains
    // wherever no light is drawn.
    glClearColor(ambientColor.x, ambientColor.y, ambientColor.z, ambientColor.w);
    glClear(GL_COLOR_BUFFER_BIT);
    // Lights must overlap without hiding one another by depth. The test is switched on again after
    // the pass because the cameras need it.
    if (glIsEnabled(GL_DEPTH_TEST)) glDisable(GL_DEPTH_TEST);

    for (Camera* camera : cameras) {
        if (!camera->enabled) continue;
        const KTMtx44 viewProj = ViewProjection(*camera);
        currentCamera = camera;
        Space* space = camera->owner ? camera->owner->space : nullptr;
        auto entry = lights.find(space);
        if (entry == lights.end()) continue;
        for (Renderable* light : entry->second) {
            if (!light->enabled || !light->shader || !light->shader->Get()) continue;
            ShaderProgram* program = light->shader->Get();
            program->Use();
            program->SetUniform("mtxViewProj", viewProj);
            // Lights are drawn unlit: the light map is the render target here and must not be read
            // at the same time.
            program->SetUniform("lightEnabled", 0);
            light->Draw();
        }
    }

    RenderTexture::BindDefault();
    glEnable(GL_DEPTH_TEST);
    KTZ_CHECK_GL();
}

// The four viewport entries are the left, bottom, right and top edges as fractions of the window,
// not a size. Each edge is cut to a whole pixel before subtracting, so neighbours sharing an edge
// meet exactly: at width 1281, edges 0 to 0.5 give x 0 and width 640, edges 0.5 to 1 give x 640
// and width 641.
Graphics::ViewportPixels Graphics::ViewportRect(const Camera& camera, float w, float h) {
    ViewportPixels r;
    r.x = int(w * camera.viewport[0]);
    r.y = int(h * camera.viewport[1]);
    r.width = std::abs(int(w * camera.viewport[2]) - r.x);
    r.height = std::abs(int(h * camera.viewport[3]) - r.y);
    return r;
}

void Graphics::CameraPass(Camera& camera, float w, float h) {
    translucent.clear();

    const ViewportPixels rect = ViewportRect(camera, w, h);
    glScissor(rect.x, rect.y, rect.width, rect.height);
    glViewport(rect.x, rect.y, rect.width, rect.height);
    // A clear that the frame's first clear has done already, or of a depth buffer nothing has
    // drawn into since it was cleared, is left out: it would change nothing.
    if (camera.viewportClear && frameClearedBy_ != &camera) {
        const KTVec4& c = camera.viewportColor;
        glClearColor(c.x, c.y, c.z, c.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        depthClear_ = true;
    }
    // A camera that keeps the colours below it still gets a fresh depth buffer, so what an earlier
    // camera drew cannot hide its objects.
    if (!depthClear_) glClear(GL_DEPTH_BUFFER_BIT);
    depthClear_ = false;

    const KTMtx44 viewProj = ViewProjection(camera);
    currentCamera = &camera;

    if (spriteBatch) {
        Texture* lightTexture = GetLightMapTexture();
        const float cameraZ = camera.transform ? camera.transform->world.position.z : 0.0f;
        spriteBatch->Begin(viewProj, cameraZ, lightTexture ? lightTexture->glName : 0, w, h);
    }

    Space* space = camera.owner ? camera.owner->space : nullptr;
    // Opaque renderables are submitted at once and translucent ones held back, because blending
    // needs the things behind them to be in the frame already. Both groups keep the order of the
    // list; nothing is sorted by depth here.
    for (Renderable* r : renderables[space]) {
        if (r->translucent)
            translucent.push_back(r);
        else
            Submit(*r, space, viewProj, w, h);
    }
    // Drawn by index: a renderable removed during the pass leaves a null behind (RemoveRenderable).
    for (size_t i = 0; i < translucent.size(); ++i)
        if (translucent[i]) Submit(*translucent[i], space, viewProj, w, h);
    // Sprites still waiting must go out before the debug lines and before Begin is called for the
    // next camera.
    if (spriteBatch) spriteBatch->Flush();

    DrawDebugLines(viewProj);
    KTZ_CHECK_GL();
}

bool Graphics::ShowsDefaultTexture(const Renderable& r) {
    // Runs of sprites share their texture: its name is looked at once per run.
    if (r.texture != checkedTexture_) {
        checkedTexture_ = r.texture;
        checkedIsDefault_ = IsDefaultTexture(r.texture);
    }
    return checkedIsDefault_;
}

void Graphics::Submit(Renderable& r, Space* space, const KTMtx44& viewProj, float w, float h) {
    // A skeleton component or a loaded atlas is enough by itself: it makes the renderable drawable
    // even when it is disabled or shows the default texture.
    const bool drawable = (r.enabled && !ShowsDefaultTexture(r)) || (r.owner && r.owner->GetComp("SkeletonAnimComp")) ||
                          (r.atlas && r.atlas->Get());
    if (!drawable) return;
    if (!r.shader || !r.shader->Get()) return;

    if (batching && spriteBatch && spriteBatch->Ready() && spriteBatch->IsPlainSprite(r)) {
        // Leaving before the flush below means that a hidden sprite does not break up the running
        // batch.
        if (r.hide) return; // a hidden sprite draws nothing and keeps its depth
        // The global, the space's and the renderable's own switch must all be on, and a renderable
        // drawn without a space is never lit. DrawRenderable uses the same rule, so batched and
        // single draws look alike.
        const bool lit = lightingEnabled && space && space->lightingEnabled && r.lightingEnabled;
        // The cutoff is for opaque sprites only; translucent ones pass 0 so that their faint
        // pixels are kept for blending.
        spriteBatch->Add(r, lit, r.translucent ? 0.0f : alphaCutoff);
        return;
    }
    // Whatever is batched so far goes first: the frame keeps its drawing order.
    if (spriteBatch) spriteBatch->Flush();
    DrawRenderable(r, space, viewProj, w, h);
}

void Graphics::DrawRenderable(Renderable& r, Space* space, const KTMtx44& viewProj, float w, float h) {
    ShaderProgram* program = r.shader->Get();
    // The program has to be in use before its uniforms are set, as plain GL uniform calls act on
    // the current program.
    program->Use();
    program->SetUniform("mtxViewProj", viewProj);
    const bool lit = lightingEnabled && space && space->lightingEnabled && r.lightingEnabled;
    program->SetUniform("lightEnabled", lit ? 1 : 0);
    GLState::ActiveTexture(1);
    if (Texture* lightTexture = GetLightMapTexture(); lightTexture && lightTexture->glName)
        GLState::BindTexture(lightTexture->glName);
    program->SetUniform("ts_Lights", 1);
    // Unit 1 holds the light map, so unit 0 is selected again before r.Draw; a texture bound on
    // the selected unit would otherwise replace the map.
    GLState::ActiveTexture(0);
    program->SetUniform("fbSize", KTVec2(w, h));
    program->SetUniform("alphaCutoff", r.translucent ? 0.0f : alphaCutoff);
    r.Draw();
}

void Graphics::DrawDebugLines(const KTMtx44& viewProj) {
    // The queue is not emptied here, so each camera of the frame draws the same lines; Render
    // resets the count after the last one.
    if (!lineModel || !lineProgram || !lineProgram->Get() || lineCount == 0) return;
    ShaderProgram* program = lineProgram->Get();
    program->Use();
    program->SetUniform("mtxViewProj", viewProj);
    // Line ends are queued in world coordinates, so no model transform applies.
    program->SetUniform("mtxModel", KTMtx44::Identity());
    lineModel->UpdateVertices(int(lineCount) - 1);
    lineModel->DrawRange(0, int(lineCount) - 1);
}

// Debug drawing -------------------------------------------------------------------------------------

void Graphics::DrawLine(const KTVec2& from, const KTVec2& to, const KTVec4& color) {
    // A line needs two free vertices. When they do not fit, the whole line is dropped silently and
    // the queue stays as it was.
    if (!lineModel || lineCount + 2 > kMaxLineVertices || lineModel->vertices.size() < kMaxLineVertices) return;
    ModelVertex& a = lineModel->vertices[lineCount];
    ModelVertex& b = lineModel->vertices[lineCount + 1];
    a.position = from;
    a.color = color;
    b.position = to;
    b.color = color;
    lineCount += 2;
}

// The position is the centre: (10, 5) with width 4 and height 2 spans x 8 to 12 and y 4 to 6. The
// outline takes four lines, or eight queue vertices.
void Graphics::DrawRect(float cx, float cy, float width, float height, const KTVec4& color) {
    const float hw = width * 0.5f, hh = height * 0.5f;
    const KTVec2 topLeft(cx - hw, cy + hh), topRight(cx + hw, cy + hh);
    const KTVec2 bottomLeft(cx - hw, cy - hh), bottomRight(cx + hw, cy - hh);
    DrawLine(topLeft, topRight, color);
    DrawLine(topRight, bottomRight, color);
    DrawLine(bottomLeft, bottomRight, color);
    DrawLine(bottomLeft, topLeft, color);
}

void Graphics::DrawOrientedRect(float cx, float cy, float width, float height, float angle, const KTVec4& color) {
    const KTVec2 c(cx, cy);
    const KTVec2 unit(std::cos(angle), std::sin(angle));
    // d runs from the centre half the width along the angle (in radians), p half the height at a
    // right angle to it. With angle 0, width 4 and height 2, d is (2, 0) and p is one unit long on
    // the y axis. The corners are the four sums, joined in order around the box.
    const KTVec2 d = unit * (width * 0.5f);
    const KTVec2 p = unit.Perp() * (height * 0.5f);
    const KTVec2 a = c + d + p, b = c - d + p, e = c - d - p, f = c + d - p;
    DrawLine(a, b, color);
    DrawLine(b, e, color);
    DrawLine(e, f, color);
    DrawLine(f, a, color);
}

void Graphics::DrawCircle(float cx, float cy, float radius, const KTVec4& color, float startAngle, float endAngle) {
    // An arc whose start lies after its end runs on through angle 0: from 5.5 to 1, the end
    // becomes about 7.283 and the sweep about 1.783 radians.
    const float end = startAngle > endAngle ? endAngle + 6.2831855f : endAngle;
    const float step = (end - startAngle) / 24.0f;
    float theta = startAngle;
    // Every arc is cut into 24 straight pieces whatever its radius or length, which costs 48 queue
    // vertices. A full circle turns 15 degrees per piece. When the queue fills up midway, the
    // remaining pieces are missing.
    for (int i = 0; i < 24; ++i, theta += step) {
        const KTVec2 from(cx + radius * std::cos(theta), cy + radius * std::sin(theta));
        const KTVec2 to(cx + radius * std::cos(theta + step), cy + radius * std::sin(theta + step));
        DrawLine(from, to, color);
    }
}

} // namespace KTZ
