/*
 * Remembers the last program, vertex array, texture unit and texture per unit sent to GL, and
 * drops a bind that would repeat one. While GL is inactive the binding calls return before
 * touching GL or the record.
 */
#include "Graphics/KTZGL.h"

namespace KTZ {

namespace {
bool glActive = false;

constexpr unsigned kUnits = 8;
// An all-ones name means "not known". 0 cannot serve, since binding 0 is a real request that must
// be cached too.
constexpr GLuint kUnknown = ~GLuint(0);
struct Cache {
    GLuint program = kUnknown;
    GLuint vertexArray = kUnknown;
    unsigned unit = kUnits; // unknown
    GLuint textures[kUnits] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
};
Cache cache;
} // namespace

bool GLActive() { return glActive; }
void SetGLActive(bool on) {
    glActive = on;
    GLState::Invalidate();
}

namespace GLState {

void UseProgram(GLuint program) {
    if (!glActive || cache.program == program) return;
    glUseProgram(program);
    cache.program = program;
}

void BindVertexArray(GLuint vertexArray) {
    if (!glActive || cache.vertexArray == vertexArray) return;
    glBindVertexArray(vertexArray);
    cache.vertexArray = vertexArray;
}

void ActiveTexture(unsigned unit) {
    if (!glActive || cache.unit == unit) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    cache.unit = unit;
}

void BindTexture(GLuint texture) {
    if (!glActive) return;
    // While the unit is unknown the bind is issued but not recorded, as no slot can be named for
    // it.
    if (cache.unit < kUnits && cache.textures[cache.unit] == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    if (cache.unit < kUnits) cache.textures[cache.unit] = texture;
}

void Invalidate() { cache = Cache(); }

} // namespace GLState

} // namespace KTZ
