// KTZSpriteBatch.h
// Draws runs of plain sprites with one draw call. A plain sprite is a Renderable of exactly that
// class, with the sprite program ("TextureMap.shader"), the sprite quad ("Quad.model") and a
// texture, whose object has no PreDrawEvent handler. The frame pass hands it such sprites in the
// order it would draw them; consecutive opaque (or consecutive translucent) ones with the same
// texture and quad go into one call, anything else ends the run (Flush) and is drawn on its own.
//
// Each sprite is one instance of the quad: its world matrix (the entries a 2-D placement with
// depth can change), modulation colour, tiling and lighting switch travel as instance data, 60
// bytes a sprite, streamed through a ring buffer that is written without waiting for the draws
// still reading it. "TextureMapBatch" does TextureMap's arithmetic on them, in the variant the run
// needs: a run of plain sprites (unlit, not tiled) runs a plain shader, a run of lit untiled ones
// always fetches the light map, any other run switches per sprite. A sprite covers the same
// pixels with the same colours and depth either way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/KTZGL.h"
#include "Math/KTMtx44.h"
#include "Math/KTVec2.h"
#include "Resources/KTZResource.h"

namespace KTZ {

class Model;
class Renderable;
class Shader;
class ShaderProgram;
class Texture;
struct Transform;

class SpriteBatch {
public:
    // Sprites per draw call at most.
    static constexpr size_t kMaxSprites = 16384;
    size_t maxSprites = kMaxSprites;

    struct Instance {
        float axes[4];   // world matrix: column 0 (x, y), column 1 (x, y)
        float origin[3]; // world matrix: column 3 (x, y, z), z the automatic depth
        float color[4];  // modulation colour
        float params[4]; // useRepeat, lightEnabled, repeatX, repeatY
    };
    static_assert(sizeof(Instance) == 60, "the batch instance layout is 60 bytes");

    // Builds the program variants from the batch program's stage files (GL objects are made when
    // a context is current; without the files nothing is batched).
    SpriteBatch(const std::string& vertexPath, const std::string& fragmentPath);
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Whether the programs and the GL objects are there.
    bool Ready() const;
    // Whether `r` may be drawn in a run (see the top of this file).
    bool IsPlainSprite(const Renderable& r);

    // The camera being drawn: its view-projection, the world z its automatic depth starts from,
    // the light map's GL texture (0: none) and the window size in pixels.
    void Begin(const KTMtx44& viewProj, float cameraZ, GLuint lightMap, float w, float h);
    // Adds a plain sprite that the frame pass draws now (enabled, shown, drawable); `lit` is the
    // value the sprite program's "lightEnabled" would get, `alphaCutoff` its "alphaCutoff".
    // Applies the automatic depth, as a single draw would.
    void Add(Renderable& r, bool lit, float alphaCutoff);
    // Draws what has been added, if anything.
    void Flush();

    // The entries of world.GetMatrix44() that a sprite's placement can change, worked out in
    // closed form (the same values, bit for bit, as the matrix products give).
    static void Place(const Transform& world, Instance& out);

    // Counted since the last ResetCounts: draw calls made and sprites they drew.
    unsigned draws = 0;
    unsigned sprites = 0;
    void ResetCounts() { draws = sprites = 0; }

private:
    enum Variant : unsigned { Plain = 0, Lit = 1, Mixed = 2, Variants = 3 };
    struct Program {
        std::unique_ptr<Shader> stages[2];
        std::unique_ptr<ShaderProgram> program;
    };

    // The quad's distinct corners (position, texture coordinate, colour) and the indices of its
    // triangles into them, in the model's own drawing order (so the triangles rasterise alike).
    void TakePattern(const Model& model);
    void BuildVariant(unsigned variant, const std::string& vertexText, const std::string& fragmentText);
    // Points the instance attributes at `offset` bytes into the ring.
    void PointInstances(size_t offset);

    Program programs_[Variants];
    GLuint vertexArray_ = 0;
    GLuint cornerBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint instanceBuffer_ = 0;
    size_t ringBytes_ = 0;               // size of the instance ring
    size_t ringOffset_ = 0;              // where the next run is written
    std::vector<float> patternUploaded_; // the model's vertices the corners were taken from
    GLsizei patternIndices_ = 0;

    KTMtx44 viewProj_;
    float cameraZ_ = 0.0f;
    GLuint lightMap_ = 0;
    KTVec2 size_;

    // The run being collected.
    const Model* model_ = nullptr;
    const Texture* texture_ = nullptr;
    bool anyLit_ = false, anyUnlit_ = false, anyRepeat_ = false;
    float alphaCutoff_ = 0.0f;
    std::vector<Instance> instances_;
};

} // namespace KTZ
