/*
 * Keeps an array of vertices in memory, copies it into GL buffers and draws ranges of it. Upload
 * sizes and fills both buffers, UpdateVertices rewrites the front of the vertex buffer, and
 * DrawRange draws what was copied last, so a change to the vertices shows only after one of those
 * two calls. Without a context the GL steps are skipped and the vertices stay in memory.
 */
#include "Graphics/KTZModel.h"

#include "Core/KTZAssert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace KTZ {

Model::Model() { CreateBuffers(); }

Model::~Model() {
    if (GLActive()) {
        if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
        if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
        if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
        // GL may hand a deleted name out again, so bindings remembered from before the deletion no
        // longer hold.
        GLState::Invalidate();
        KTZ_CHECK_GL();
    }
}

void Model::CreateBuffers() {
    // An existing vertex array is kept, so a repeated call leaks no names.
    if (!GLActive() || vertexArray) return;
    glGenVertexArrays(1, &vertexArray);
    GLState::BindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    KTZ_CHECK_GL();
}

void Model::Upload() {
    if (!vertexArray || !GLActive()) return;
    GLState::BindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ModelVertex)), vertices.data(), GL_STATIC_DRAW);
    uploadedCount_ = vertices.size();
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                          reinterpret_cast<const void*>(offsetof(ModelVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                          reinterpret_cast<const void*>(offsetof(ModelVertex, texCoord)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                          reinterpret_cast<const void*>(offsetof(ModelVertex, color)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    std::vector<uint16_t> indices(vertices.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint16_t(i);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    // The vertex array goes first: it records the index buffer binding, and unbinding that buffer
    // while the array is bound would leave DrawRange without indices.
    GLState::BindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    KTZ_CHECK_GL();
}

void Model::UpdateVertices(int last) {
    if (last < 0 || vertices.empty() || !vertexArray || !GLActive()) return;
    // With 6 vertices, last = 3 gives a count of 4, and last = 10 is clamped to 5 and gives 6.
    size_t count = std::min(size_t(last), vertices.size() - 1) + 1;
    if (count > uploadedCount_) { // the buffer was never sized for these: upload everything
        Upload();
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(ModelVertex)), vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    KTZ_CHECK_GL();
}

void Model::DrawRange(int first, int last) {
    const int n = int(vertices.size());
    if (first == -1 && last == -1) {
        first = 0;
        last = n - 1;
    }
    if (last < first || first >= n || first < 0 || !vertexArray || !GLActive()) return;
    GLenum mode;
    if (primitive == Lines)
        mode = GL_LINES;
    else if (primitive == Triangles)
        mode = GL_TRIANGLES;
    else
        return;
    // Both ends are inclusive: with n = 6, first = 2 and last = 9 this is min(9, 5) - 2 + 1 = 4.
    const int count = std::min(last, n - 1) - first + 1;
    GLState::BindVertexArray(vertexArray);
    if (polygonMode == Filled)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    else if (polygonMode == Outlines)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // Indices are read from the buffer's start and first is added to each, so first = 2 and count
    // = 4 fetch vertices 2 to 5.
    glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, nullptr, first);
    KTZ_CHECK_GL();
}

// Two counter-clockwise triangles share the diagonal from top left to bottom right. Its corners
// are repeated because the index buffer only counts upwards and cannot reuse a vertex.
std::vector<ModelVertex> Model::QuadVertices(bool centred) {
    const float top = centred ? 0.5f : 1.0f;
    const float bottom = centred ? -0.5f : 0.0f;
    const KTVec4 white(1, 1, 1, 1);
    return {
        {{-0.5f, top}, {0, 1}, white}, {{-0.5f, bottom}, {0, 0}, white}, {{0.5f, bottom}, {1, 0}, white},
        {{-0.5f, top}, {0, 1}, white}, {{0.5f, bottom}, {1, 0}, white},  {{0.5f, top}, {1, 1}, white},
    };
}

} // namespace KTZ
