// KTZSpriteBatch.h
// Draws runs of plain sprites with one draw call. A plain sprite is a Renderable of exactly that
// class, with the sprite program ("TextureMap.shader"), the sprite quad ("Quad.model") and a
// texture, whose object has no PreDrawEvent handler. The frame pass hands it such sprites in the
// order it would draw them; consecutive ones with the same texture and quad go into one call,
// anything else ends the run (Flush) and is drawn on its own.
//
// Per-sprite uniforms of the sprite program (model matrix, modulation colour, repeat parameters,
// lighting switch) travel in the vertices; "TextureMapBatch.shader" does TextureMap's arithmetic
// on them, so a sprite covers the same pixels with the same colours and depth either way. The
// vertices stream through one buffer, re-specified at every flush.
#pragma once

#include <cstdint>
#include <vector>

#include "Graphics/KTZGL.h"
#include "Math/KTMtx44.h"
#include "Math/KTVec2.h"
#include "Resources/KTZResource.h"

namespace KTZ {

class Model;
class Renderable;
class ShaderProgram;

class SpriteBatch {
public:
    // Sprites per draw call at most (bounds the streamed buffer).
    static constexpr size_t kMaxSprites = 16384;
    size_t maxSprites = kMaxSprites;

    struct Vertex {
        float position[2];
        float texCoord[2];
        float model[16];  // the world matrix, column by column as GLSL reads a mat4
        float color[4];   // modulation colour
        float params[4];  // useRepeat, lightEnabled, repeatX, repeatY
        float uvRange[4]; // uv_min, uv_max
    };
    static_assert(sizeof(Vertex) == 128, "the batch vertex layout is 128 bytes");

    // `program` is the batch program's resource; GL objects are made when a context is current.
    explicit SpriteBatch(TResource<ShaderProgram>* program);
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Whether the batch program and the GL objects are there.
    bool Ready() const;
    // Whether `r` may be drawn in a run (see the top of this file).
    static bool IsPlainSprite(const Renderable& r);

    // The camera being drawn: its view-projection, the light map's GL texture (0: none) and the
    // window size in pixels.
    void Begin(const KTMtx44& viewProj, GLuint lightMap, float w, float h);
    // Adds a plain sprite that the frame pass draws now (enabled, shown, drawable); `lit` is the
    // value the sprite program's "lightEnabled" would get. Applies the automatic depth, as a
    // single draw would.
    void Add(Renderable& r, bool lit);
    // Draws what has been added, if anything.
    void Flush();

    // Counted since the last ResetCounts: draw calls made and sprites they drew.
    unsigned draws = 0;
    unsigned sprites = 0;
    void ResetCounts() { draws = sprites = 0; }

private:
    // The quad's distinct corners and the indices of its triangles into them (the same corner
    // order as the model's own draw, so the triangles are rasterised alike).
    bool TakePattern(const Model& model);

    TResource<ShaderProgram>* program_ = nullptr;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    size_t vertexCapacity_ = 0; // bytes the vertex buffer was last given
    size_t indexSprites_ = 0;   // sprites the index buffer holds indices for
    std::vector<uint32_t> indexPatternUploaded_;

    KTMtx44 viewProj_;
    GLuint lightMap_ = 0;
    KTVec2 size_;

    const Model* model_ = nullptr;
    GLuint texture_ = 0;
    size_t count_ = 0;
    std::vector<Vertex> corners_; // the pattern's corners, position and texture coordinate
    std::vector<uint32_t> indexPattern_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace KTZ
