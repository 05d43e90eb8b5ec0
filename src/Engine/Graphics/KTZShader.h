// KTZShader.h
// One GLSL stage read from a .vert or .frag file, and a program linking a vertex and a fragment
// stage with its uniform setters. Uniform locations are looked up once per name and kept.
#pragma once

#include <string>
#include <unordered_map>

#include "Core/KTZBase.h"
#include "Graphics/KTZGL.h"
#include "Math/KTMtx33.h"
#include "Math/KTMtx44.h"
#include "Math/KTVec2.h"
#include "Math/KTVec4.h"

namespace KTZ {

class Shader : public IBase {
public:
    KTZ_RTTI(Shader, IBase)

    enum Stage { Vertex = 0, Fragment = 1, Unknown = 2 };

    ~Shader() override;

    // Stores `filePath` when given, then reads the whole file into the source (empty when missing).
    void LoadSource(const std::string& filePath = "");
    // Reads and compiles. A failed compile shows the GL log in a box captioned
    // "Shader Compilation Error: <path>". Returns whether the stage compiled.
    bool Compile(const std::string& filePath = "");
    // Compiles the source as it stands (set by the caller, e.g. a variant of a file's text).
    bool CompileSource();
    // Creates the GL shader object of the stage when there is none.
    void CreateGLShader();

    GLuint glName = 0;
    std::string source;
    std::string path;
    int stage = Unknown;
    bool compiled = false;
};

class ShaderProgram : public IBase {
public:
    KTZ_RTTI(ShaderProgram, IBase)

    // Creates the GL program (when a context exists).
    ShaderProgram();
    ~ShaderProgram() override;

    // Attaches the stages, links, detaches them again. A failed link shows the log in a box
    // captioned "Shader Linking Error". Returns whether the program linked.
    bool Link();
    // 0 or 1 detaches that stage's shader, 2 both.
    void DetachStage(int index);

    // The caller makes the program current first (glUseProgram or GLState::UseProgram).
    void SetUniform(const char* name, int value);
    void SetUniform(const char* name, bool value) { SetUniform(name, int(value)); }
    void SetUniform(const char* name, float value);
    void SetUniform(const char* name, const KTVec2& value);
    void SetUniform(const char* name, const KTVec4& color);
    void SetUniform(const char* name, const KTMtx33& value);
    void SetUniform(const char* name, const KTMtx44& value);
    // Location of a uniform (-1 when the program has none of that name); looked up once.
    GLint Location(const char* name);
    // Makes this program current.
    void Use() { GLState::UseProgram(glName); }

    GLuint glName = 0;
    Shader* stages[2] = {nullptr, nullptr};
    bool linked = false;

private:
    std::unordered_map<std::string, GLint> locations_;
};

} // namespace KTZ
