// KTZModel.h
// A vertex array with its vertex and index buffers and one primitive type. Vertices are 32 bytes
// (position, texture coordinate, RGBA colour); the index buffer holds 0 .. n-1, so at most 65536
// vertices and always drawn in vertex order.
#pragma once

#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Graphics/KTZGL.h"
#include "Math/KTVec2.h"
#include "Math/KTVec4.h"

namespace KTZ {

struct ModelVertex {
    KTVec2 position;
    KTVec2 texCoord;
    KTVec4 color;
};
static_assert(sizeof(ModelVertex) == 32, "the vertex buffer layout is 32 bytes a vertex");

class Model : public IBase {
public:
    KTZ_RTTI(Model, IBase)

    enum Primitive { Lines = 1, Triangles = 2 };
    enum PolygonMode { Filled = 0, Outlines = 1 };

    // Generates the vertex array and buffers (when a context exists).
    Model();
    ~Model() override;

    void CreateBuffers();
    // Uploads every vertex and the index buffer 0 .. n-1 and declares the three attributes.
    void Upload();
    // Re-uploads vertices 0 .. min(last, n-1); nothing for a negative `last`.
    void UpdateVertices(int last);
    // Draws vertices first .. min(last, n-1) (inclusive); -1, -1 draws the whole model.
    void DrawRange(int first, int last);
    void Draw() { DrawRange(-1, -1); }

    // The six vertices of the sprite quad (bottom edge on the origin) or, with `centred`, the
    // light quad (centred on the origin), all white.
    static std::vector<ModelVertex> QuadVertices(bool centred);

    int primitive = Triangles;
    std::vector<ModelVertex> vertices;
    int polygonMode = Filled;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;

private:
    size_t uploadedCount_ = 0; // vertices the GL buffer has room for
};

} // namespace KTZ
