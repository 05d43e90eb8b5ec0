// KTZGL.h
// The GL entry points for the graphics code, whether a context is there to call them on, and a
// small cache of the bindings the frame pass changes most (program, vertex array, textures per
// unit), so that a bind of what is already bound costs nothing. Code that binds through plain GL
// calls between cached binds calls GLState::Invalidate afterwards.
#pragma once

#include <GL/glew.h>

namespace KTZ {

// True while the graphics system has a current context with its functions loaded. Without one
// (the headless platform) GPU objects keep their data in memory and make no GL call.
bool GLActive();
void SetGLActive(bool on);

namespace GLState {
void UseProgram(GLuint program);
void BindVertexArray(GLuint vertexArray);
// Selects a texture unit (0-based) and binds a 2D texture on it.
void ActiveTexture(unsigned unit);
void BindTexture(GLuint texture);
// Forgets every cached binding (the next bind is always issued).
void Invalidate();
} // namespace GLState

} // namespace KTZ
