#include "Graphics/KTZSpriteBatch.h"

#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/Components/KTZPreDrawEvent.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZTexture.h"
#include "Math/KTMtx33.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <typeinfo>

namespace KTZ {

namespace {

constexpr const char* kSpriteProgram = "TextureMap.shader";
constexpr const char* kSpriteModel = "Quad.model";

void Attribute(GLuint index, int components, size_t offset) {
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(SpriteBatch::Vertex),
                          reinterpret_cast<const void*>(offset));
    glEnableVertexAttribArray(index);
}

} // namespace

SpriteBatch::SpriteBatch(TResource<ShaderProgram>* program) : program_(program) {
    if (!GLActive()) return;
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    GLState::BindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    Attribute(0, 2, offsetof(Vertex, position));
    Attribute(1, 2, offsetof(Vertex, texCoord));
    for (GLuint column = 0; column < 4; ++column)
        Attribute(2 + column, 4, offsetof(Vertex, model) + column * 4 * sizeof(float));
    Attribute(6, 4, offsetof(Vertex, color));
    Attribute(7, 4, offsetof(Vertex, params));
    Attribute(8, 4, offsetof(Vertex, uvRange));
    GLState::BindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    KTZ_CHECK_GL();
}

SpriteBatch::~SpriteBatch() {
    if (!GLActive()) return;
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    GLState::Invalidate();
    KTZ_CHECK_GL();
}

bool SpriteBatch::Ready() const { return vertexArray_ && program_ && program_->Get() && program_->Get()->linked; }

bool SpriteBatch::IsPlainSprite(const Renderable& r) {
    // Subclasses draw themselves (lights, text, skeletons, anything overriding Draw or Bind).
    if (typeid(r) != typeid(Renderable)) return false;
    // A pre-draw handler may set uniforms for this one draw: it gets a draw of its own.
    if (r.owner && r.owner->handlers.HandlerCount<PreDrawEvent>() != 0) return false;
    if (!r.transform || !r.texture || r.atlas || !r.texture->Get()) return false;
    if (!r.shader || r.shader->name != kSpriteProgram || !r.shader->Get()) return false;
    if (!r.model || r.model->name != kSpriteModel) return false;
    const Model* m = r.model->Get();
    return m && m->vertexArray && m->primitive == Model::Triangles && m->polygonMode == Model::Filled &&
           !m->vertices.empty() && m->vertices.size() % 3 == 0;
}

void SpriteBatch::Begin(const KTMtx44& viewProj, GLuint lightMap, float w, float h) {
    Flush();
    viewProj_ = viewProj;
    lightMap_ = lightMap;
    size_ = KTVec2(w, h);
}

bool SpriteBatch::TakePattern(const Model& model) {
    corners_.clear();
    indexPattern_.clear();
    for (const ModelVertex& v : model.vertices) {
        // The sprite program reads only position and texture coordinate.
        size_t at = 0;
        while (at < corners_.size() &&
               !(corners_[at].position[0] == v.position.x && corners_[at].position[1] == v.position.y &&
                 corners_[at].texCoord[0] == v.texCoord.x && corners_[at].texCoord[1] == v.texCoord.y))
            ++at;
        if (at == corners_.size()) {
            Vertex corner{};
            corner.position[0] = v.position.x;
            corner.position[1] = v.position.y;
            corner.texCoord[0] = v.texCoord.x;
            corner.texCoord[1] = v.texCoord.y;
            corners_.push_back(corner);
        }
        indexPattern_.push_back(uint32_t(at));
    }
    return !corners_.empty();
}

void SpriteBatch::Add(Renderable& r, bool lit) {
    const Model* m = r.model->Get();
    const Texture* tex = r.texture->Get();
    if (count_ && (m != model_ || tex->glName != texture_ || count_ >= maxSprites)) Flush();
    if (!count_) {
        if (!TakePattern(*m)) return;
        model_ = m;
        texture_ = tex->glName;
    }

    r.ApplyAutomaticDepth();
    const Transform& world = r.transform->world;
    const KTMtx44 matrix = world.GetMatrix44();

    Vertex v{};
    // Row-major storage, uploaded transposed by the single draw: GLSL column c is row c here read
    // down, i.e. elements (0, c), (1, c), (2, c), (3, c).
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) v.model[c * 4 + row] = matrix.m[row * 4 + c];
    v.color[0] = r.modulationColor.x;
    v.color[1] = r.modulationColor.y;
    v.color[2] = r.modulationColor.z;
    v.color[3] = r.modulationColor.w;
    v.params[0] = r.repeatTexture ? 1.0f : 0.0f;
    v.params[1] = lit ? 1.0f : 0.0f;
    if (r.repeatTexture) {
        // The values the single draw sets as "uv_min", "uv_max", "repeatX" and "repeatY".
        const KTVec2 scale = world.scale;
        v.params[2] = tex->width ? scale.x / float(tex->width) : 1.0f;
        v.params[3] = tex->height ? scale.y / float(tex->height) : 1.0f;
        v.uvRange[0] = 0.0f;
        v.uvRange[1] = 0.0f;
        v.uvRange[2] = 1.0f;
        v.uvRange[3] = 1.0f;
    }
    for (const Vertex& corner : corners_) {
        std::memcpy(v.position, corner.position, sizeof v.position);
        std::memcpy(v.texCoord, corner.texCoord, sizeof v.texCoord);
        vertices_.push_back(v);
    }
    ++count_;
}

void SpriteBatch::Flush() {
    if (!count_) return;
    const size_t spriteCount = count_;
    count_ = 0;
    ShaderProgram* program = Ready() ? program_->Get() : nullptr;
    if (!program) {
        vertices_.clear();
        return;
    }

    program->Use();
    program->SetUniform("mtxViewProj", viewProj_);
    program->SetUniform("mtxTexTransform", KTMtx33::Identity());
    program->SetUniform("ts_diffuse", 0);
    program->SetUniform("ts_Lights", 1);
    program->SetUniform("fbSize", size_);
    GLState::ActiveTexture(1);
    if (lightMap_) GLState::BindTexture(lightMap_);
    GLState::ActiveTexture(0);
    GLState::BindTexture(texture_);

    GLState::BindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    // A fresh store every flush: the previous draw may still read the old one.
    if (bytes > vertexCapacity_) vertexCapacity_ = bytes;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    vertices_.clear();

    // The index buffer only changes with the quad's shape or a longer run than before.
    if (indexPattern_ != indexPatternUploaded_ || spriteCount > indexSprites_) {
        const size_t sprites = std::max(spriteCount, indexPattern_ == indexPatternUploaded_ ? indexSprites_ : 0);
        indices_.clear();
        indices_.reserve(sprites * indexPattern_.size());
        const uint32_t stride = uint32_t(corners_.size());
        for (size_t s = 0; s < sprites; ++s)
            for (uint32_t i : indexPattern_) indices_.push_back(uint32_t(s) * stride + i);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data(),
                     GL_STATIC_DRAW);
        indexPatternUploaded_ = indexPattern_;
        indexSprites_ = sprites;
    }

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDrawElements(GL_TRIANGLES, GLsizei(spriteCount * indexPattern_.size()), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++draws;
    sprites += unsigned(spriteCount);
    KTZ_CHECK_GL();
}

} // namespace KTZ
