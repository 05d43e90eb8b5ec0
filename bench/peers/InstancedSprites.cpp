// The sprite comparison's scene (SpriteScene.h) in plain OpenGL 3.3: one unit quad drawn once per
// sprite with instancing, the sprite positions streamed every frame into an orphaned buffer, the
// texture filtered linearly and blended with alpha, no depth buffer. SDL2 opens the window.
//   peer_instanced_sprites <sprites> <timed frames>
// prints "median_fps <value>" (frame: move, draw, swap, finish; see PeerLoop.h).
#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "PeerLoop.h"

namespace {

// Corners run from 0 to 1 and double as texture coordinates. With halfSize (640, 360) and offset
// (0, 0), corner (0, 0) becomes the pixel (-16, 0) and lands at (-0.025, 0) in clip space; corner
// (1, 1) becomes (16, 32) and lands at about (0.025, 0.089).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 offset;
uniform vec2 halfSize;
out vec2 uv;
void main() {
    uv = corner;
    vec2 p = offset + vec2(corner.x * 32.0 - 16.0, corner.y * 32.0);
    gl_Position = vec4(p / halfSize, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 color;
void main() { color = texture(image, uv); }
)";

// Returns a compiled shader or ends the process: a failed compile prints the driver's log, cut to
// what the buffer holds, and exits with 1, so callers need no check.
GLuint Compile(GLenum stage, const char* text) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return shader;
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number. Scatter turns a negative count into no sprites, and
    // with no timed frames TimeFrames prints 0.
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("instanced sprites", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          SpriteScene::kWidth, SpriteScene::kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    // Waiting for the display's refresh would cap the frame rate being measured.
    SDL_GL_SetSwapInterval(0);
    glewExperimental = GL_TRUE;
    glewInit();

    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "halfSize"), SpriteScene::kWidth / 2.0f, SpriteScene::kHeight / 2.0f);
    glUniform1i(glGetUniformLocation(program, "image"), 0);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::vector<uint8_t> pixels = SpriteScene::DiscPixels();
    // The pixels come bottom row first, as OpenGL takes them, so the shader can use the corners as
    // texture coordinates without turning v over.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Only level 0 is uploaded, while the default minifying filter reads mipmaps; without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    GLuint vertexArray = 0, corners = 0, offsets = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    // In strip order: bottom left, bottom right, top left, top right, which makes two triangles
    // from four vertices.
    const float quad[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &corners);
    glBindBuffer(GL_ARRAY_BUFFER, corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glGenBuffers(1, &offsets);
    glBindBuffer(GL_ARRAY_BUFFER, offsets);
    // The attribute remembers the buffer bound at this moment. That buffer also stays bound to
    // GL_ARRAY_BUFFER from here on, and the uploads in each frame rely on it.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    // Attribute 1 moves on once per instance instead of once per vertex, so the four corners of a
    // sprite share one offset.
    glVertexAttribDivisor(1, 1);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, SpriteScene::kWidth, SpriteScene::kHeight);
    glClearColor(0, 0, 0, 1);

    std::vector<SpriteScene::Mover> movers = SpriteScene::Scatter(count);
    std::vector<float> positions(movers.size() * 2);
    auto frame = [&](bool present) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
        for (size_t i = 0; i < movers.size(); ++i) {
            SpriteScene::Mover& m = movers[i];
            SpriteScene::Step(m.x, m.y, m.vx, m.vy);
            positions[2 * i] = m.x;
            positions[2 * i + 1] = m.y;
        }
        // The null upload gives the buffer fresh storage, so the driver need not wait for an
        // earlier draw that still reads the old positions.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(positions.size() * sizeof(float)), positions.data());
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(movers.size()));
        // An unshown frame stays in the back buffer, from which TimeFrames reads the picture.
        if (present) SDL_GL_SwapWindow(window);
    };
    SpriteScene::TimeFrames(count, frames, frame);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
