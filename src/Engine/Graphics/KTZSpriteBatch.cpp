/*
 * Collects consecutive sprites that share a texture, a model and an alpha cutoff, and draws each
 * run with one instanced GL call. A caller sets the camera with Begin, passes sprites accepted by
 * IsPlainSprite to Add, and calls Flush before drawing anything else and after the last sprite.
 * Add flushes by itself when a sprite cannot join the run, so drawing order is kept. Flush picks
 * the shader variant from flags gathered in Add, refreshes the shared corners through TakePattern,
 * copies the instances into the ring and points the vertex array at them.
 */
#include "Graphics/KTZSpriteBatch.h"

#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/Components/KTZPreDrawEvent.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZTexture.h"
#include "Math/KTTransform.h"
#include "Math/KTVec4.h"
#include "Platform/KTZFiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <typeinfo>

namespace KTZ {

namespace {

constexpr std::string_view kSpriteProgram = "TextureMap.shader";
constexpr std::string_view kSpriteModel = "Quad.model";
// The instance ring: a few runs of the longest length fit before it starts again.
constexpr size_t kRingBytes = 4 * SpriteBatch::kMaxSprites * sizeof(SpriteBatch::Instance);
constexpr GLuint kCornerFloats = 8; // position, texture coordinate, colour

// `text` with `defines` inserted after its first line (the #version line).
std::string WithDefines(const std::string& text, const std::string& defines) {
    // GLSL wants #version ahead of other directives, so the defines go second: "#version X\nrest"
    // with "#define LIT\n" becomes "#version X\n#define LIT\nrest". Empty defines leave such a
    // text unchanged.
    const size_t end = text.find('\n');
    if (end == std::string::npos) return text + "\n" + defines;
    return text.substr(0, end + 1) + defines + text.substr(end + 1);
}

} // namespace

SpriteBatch::SpriteBatch(const std::string& vertexPath, const std::string& fragmentPath) {
    if (!GLActive()) return;
    std::string vertexText, fragmentText;
    if (!ReadTextFile(vertexPath, vertexText) || !ReadTextFile(fragmentPath, fragmentText)) return;
    for (unsigned variant = 0; variant < Variants; ++variant) {
        std::string defines;
        if (variant == Lit) defines = "#define LIT\n";
        if (variant == Mixed) defines = "#define MIXED\n";
        programs_[variant].stages[0] = std::make_unique<Shader>();
        programs_[variant].stages[1] = std::make_unique<Shader>();
        Shader& vs = *programs_[variant].stages[0];
        Shader& fs = *programs_[variant].stages[1];
        vs.stage = Shader::Vertex;
        vs.path = vertexPath;
        vs.source = WithDefines(vertexText, defines);
        fs.stage = Shader::Fragment;
        fs.path = fragmentPath;
        fs.source = WithDefines(fragmentText, defines);
        // A stage that fails to compile leaves this variant without a program, and Ready then
        // refuses the whole batch, not just this variant.
        if (!vs.CompileSource() || !fs.CompileSource()) continue;
        programs_[variant].program = std::make_unique<ShaderProgram>();
        ShaderProgram& program = *programs_[variant].program;
        // The program holds plain pointers to shaders owned by the same Program entry, so the two
        // must go away together.
        program.stages[0] = &vs;
        program.stages[1] = &fs;
        program.Link();
    }

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &cornerBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    GLState::BindVertexArray(vertexArray_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
    // One corner takes 32 bytes: position at byte 0, texture coordinate at 8, colour at 16.
    // Locations 2 to 5 are left for the instance data.
    const GLsizei cornerStride = GLsizei(kCornerFloats * sizeof(float));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, cornerStride, nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, cornerStride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, cornerStride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(6);
    // glVertexAttribPointer records whichever array buffer is bound at the call, so the instance
    // buffer has to replace the corner buffer before PointInstances runs.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint index = 2; index <= 5; ++index) {
        glEnableVertexAttribArray(index);
        // A divisor of 1 advances the attribute once per sprite instead of once per corner. It
        // stays in the vertex array, so later flushes only move the pointers.
        glVertexAttribDivisor(index, 1);
    }
    PointInstances(0);
    GLState::BindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    KTZ_CHECK_GL();
}

SpriteBatch::~SpriteBatch() {
    if (!GLActive()) return;
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (cornerBuffer_) glDeleteBuffers(1, &cornerBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    // Runs before the members are destroyed, while the shaders the program points to still exist.
    for (Program& p : programs_)
        if (p.program) p.program->DetachStage(2);
    GLState::Invalidate();
    KTZ_CHECK_GL();
}

bool SpriteBatch::Ready() const {
    if (!vertexArray_) return false;
    for (const Program& p : programs_)
        if (!p.program || !p.program->linked) return false;
    return true;
}

// Add and Flush dereference the transform, texture and model without checking them again, so the
// null tests here are their precondition.
bool SpriteBatch::IsPlainSprite(const Renderable& r) {
    // Subclasses draw themselves (lights, text, skeletons, anything overriding Draw or Bind).
    if (typeid(r) != typeid(Renderable)) return false;
    // A pre-draw handler may set uniforms for this one draw: it gets a draw of its own.
    if (r.owner && r.owner->handlers.HandlerCount<PreDrawEvent>() != 0) return false;
    if (!r.transform || !r.texture || r.atlas || !r.texture->Get()) return false;
    if (!r.shader || r.shader->name != kSpriteProgram || !r.shader->Get()) return false;
    if (!r.model || r.model->name != kSpriteModel) return false;
    const Model* m = r.model->Get();
    // TakePattern turns the vertices, in order, into a plain triangle list, hence filled triangles
    // only and a vertex count that is a multiple of three.
    return m && m->vertexArray && m->primitive == Model::Triangles && m->polygonMode == Model::Filled &&
           !m->vertices.empty() && m->vertices.size() % 3 == 0;
}

void SpriteBatch::Begin(const KTMtx44& viewProj, float cameraZ, GLuint lightMap, float w, float h) {
    // Sprites still waiting belong to the previous camera and must be drawn before its matrix,
    // light map and size are overwritten.
    Flush();
    viewProj_ = viewProj;
    cameraZ_ = cameraZ;
    lightMap_ = lightMap;
    size_ = KTVec2(w, h);
}

void SpriteBatch::Place(const Transform& world, Instance& out) {
    // Translate x RotateXYZ(0, 0, angle) x Scale: every other term of these entries is a product
    // with an exact 0 or 1 (the unused rotations have cosine 1 and sine 0), which changes nothing.
    const float c = std::cos(world.rotationZ);
    const float s = std::sin(world.rotationZ);
    // Example: a quarter turn with scale (64, 32) has c near 0 and s = 1, giving axes of about (0,
    // 64, -32, 0).
    out.axes[0] = c * world.scale.x;  // (0, 0)
    out.axes[1] = s * world.scale.x;  // (1, 0)
    out.axes[2] = -s * world.scale.y; // (0, 1)
    out.axes[3] = c * world.scale.y;  // (1, 1)
    out.origin[0] = world.position.x;
    out.origin[1] = world.position.y;
    out.origin[2] = world.position.z;
}

void SpriteBatch::Add(Renderable& r, bool lit, float alphaCutoff) {
    const Model* m = r.model->Get();
    const Texture* tex = r.texture->Get();
    // These values are set once per draw call, so a sprite that differs in one of them cannot
    // share the run. Lighting and tiling may differ, since they travel per instance.
    if (!instances_.empty() && (m != model_ || tex->glName != texture_->glName || alphaCutoff != alphaCutoff_ ||
                                instances_.size() >= maxSprites))
        Flush();
    if (instances_.empty()) {
        // Only the pointers are kept, and Flush reads through them, so the model and texture must
        // stay alive until the run is drawn.
        model_ = m;
        texture_ = tex;
        alphaCutoff_ = alphaCutoff;
        anyLit_ = anyUnlit_ = anyRepeat_ = false;
    }
    (lit ? anyLit_ : anyUnlit_) = true;
    anyRepeat_ = anyRepeat_ || r.repeatTexture;

    // Must come before Place, which copies the world z into the instance.
    r.ApplyAutomaticDepth(cameraZ_);
    const Transform& world = r.transform->world;
    Instance& in = instances_.emplace_back();
    Place(world, in);
    // The values the single draw sets as "useRepeat", "lightEnabled", "repeatX" and "repeatY".
    in.params[0] = r.repeatTexture ? 1.0f : 0.0f;
    in.params[1] = lit ? 1.0f : 0.0f;
    // A tiled sprite 256 wide with a 64 pixel texture repeats 256 / 64 = 4 times. An untiled
    // sprite, or a texture of zero width, gets 1, which also avoids dividing by zero.
    in.params[2] = r.repeatTexture && tex->width ? world.scale.x / float(tex->width) : 1.0f;
    in.params[3] = r.repeatTexture && tex->height ? world.scale.y / float(tex->height) : 1.0f;
    in.color[0] = r.modulationColor.x;
    in.color[1] = r.modulationColor.y;
    in.color[2] = r.modulationColor.z;
    in.color[3] = r.modulationColor.w;
}

void SpriteBatch::TakePattern(const Model& model) {
    std::vector<float> pattern;
    pattern.reserve(model.vertices.size() * kCornerFloats);
    for (const ModelVertex& v : model.vertices) {
        // What the sprite program reads of a vertex.
        pattern.push_back(v.position.x);
        pattern.push_back(v.position.y);
        pattern.push_back(v.texCoord.x);
        pattern.push_back(v.texCoord.y);
        pattern.push_back(v.color.x);
        pattern.push_back(v.color.y);
        pattern.push_back(v.color.z);
        pattern.push_back(v.color.w);
    }
    // Compared by content, not by model pointer, so edited vertices are uploaded again and an
    // identical model costs no upload.
    if (pattern == patternUploaded_) return;
    std::vector<float> corners;
    std::vector<uint16_t> indices;
    // Corners merge only when all eight floats are equal. Six vertices A B C A C D give four
    // corners and the indices 0 1 2 0 2 3.
    for (size_t v = 0; v < pattern.size(); v += kCornerFloats) {
        size_t at = 0;
        while (at < corners.size() && !std::equal(&pattern[v], &pattern[v] + kCornerFloats, &corners[at]))
            at += kCornerFloats;
        if (at == corners.size()) corners.insert(corners.end(), &pattern[v], &pattern[v] + kCornerFloats);
        indices.push_back(uint16_t(at / kCornerFloats));
    }
    // The vertex array is bound: the element buffer binding is part of it.
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    patternUploaded_ = std::move(pattern);
    patternIndices_ = GLsizei(indices.size());
}

// Needs both the vertex array and the instance buffer bound. The fields start at bytes 0, 16, 28
// and 44 of each 60-byte instance.
void SpriteBatch::PointInstances(size_t offset) {
    const GLsizei stride = sizeof(Instance);
    auto at = [offset](size_t field) { return reinterpret_cast<const void*>(offset + field); };
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, axes)));
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, origin)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, params)));
}

void SpriteBatch::Flush() {
    if (instances_.empty()) return;
    const size_t count = instances_.size();
    // One tiled sprite is enough for Mixed, as is a lit sprite next to an unlit one. Nine lit
    // untiled sprites give Lit, and adding an unlit one makes the run Mixed.
    const unsigned variant = anyRepeat_ || (anyLit_ && anyUnlit_) ? Mixed : anyLit_ ? Lit : Plain;
    ShaderProgram* program = Ready() ? programs_[variant].program.get() : nullptr;
    // Without usable programs the run is dropped undrawn and uncounted, and the next Add starts
    // afresh.
    if (!program) {
        instances_.clear();
        return;
    }

    GLState::BindVertexArray(vertexArray_);
    TakePattern(*model_);
    program->Use();
    program->SetUniform("mtxViewProj", viewProj_);
    program->SetUniform("ts_diffuse", 0);
    program->SetUniform("alphaCutoff", alphaCutoff_);
    if (variant != Plain) {
        program->SetUniform("ts_Lights", 1);
        program->SetUniform("fbSize", size_);
        GLState::ActiveTexture(1);
        if (lightMap_) GLState::BindTexture(lightMap_);
    }
    if (variant == Mixed) program->SetUniform("uvRange", KTVec4(0.0f, 0.0f, 1.0f, 1.0f));
    // Back to unit 0, which ts_diffuse samples; otherwise the sprite texture would replace the
    // light map on unit 1.
    GLState::ActiveTexture(0);
    GLState::BindTexture(texture_->glName);

    // Runs go one after another into the ring; when it is full a fresh store is taken (the draws
    // still reading the old one keep it), so writing never waits for the rasteriser.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = count * sizeof(Instance);
    // The ring holds 4 x 16384 x 60 = 3932160 bytes, and a full run takes 983040. At offset
    // 3000000 a full run would end at 3983040, so a new store is taken. ringBytes_ starts at 0, so
    // the first run allocates too, and the max covers a maxSprites raised above kMaxSprites.
    if (ringOffset_ + bytes > ringBytes_) {
        ringBytes_ = std::max(kRingBytes, bytes);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ringBytes_), nullptr, GL_STREAM_DRAW);
        ringOffset_ = 0;
    }
    // Unsynchronized mapping relies on ringOffset_ only growing within one store, so no range a
    // pending draw may read is written twice.
    void* to = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(ringOffset_), GLsizeiptr(bytes),
                                GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (to) {
        std::memcpy(to, instances_.data(), bytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(ringOffset_), GLsizeiptr(bytes), instances_.data());
    }
    // The instances sit at a new offset each time, so the attributes must be pointed there before
    // the draw and before ringOffset_ moves on.
    PointInstances(ringOffset_);
    ringOffset_ += bytes;
    instances_.clear();

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The null pointer means offset 0 in the index buffer, which is bound through the vertex
    // array.
    glDrawElementsInstanced(GL_TRIANGLES, patternIndices_, GL_UNSIGNED_SHORT, nullptr, GLsizei(count));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++draws;
    sprites += unsigned(count);
    KTZ_CHECK_GL();
}

} // namespace KTZ
