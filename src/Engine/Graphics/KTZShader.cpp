/*
 * Turns shader source into GL shader objects, links up to two of them into a program and sets that
 * program's uniforms. Compile reads the file and passes on to CompileSource; Link attaches the
 * stages, links and detaches them again. The uniform setters look names up through a cache that
 * Link empties, and they write to the program in use, so it must be made current first. Failed
 * compiles and links return false and show GL's log if there is one.
 */
#include "Graphics/KTZShader.h"

#include "Core/KTZAssert.h"
#include "Platform/KTZFiles.h"

#include <vector>

namespace KTZ {

namespace {
// The compile or link log of a shader or program; empty when there is none.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return std::string();
    // The length GL reports includes the closing null, so the buffer fits the whole log and the
    // string ends at that null.
    std::vector<char> log(size_t(length), '\0');
    getLog(object, length, nullptr, log.data());
    return std::string(log.data());
}
} // namespace

// Shader ------------------------------------------------------------------------------------------

Shader::~Shader() {
    if (glName != 0 && GLActive()) glDeleteShader(glName);
}

// An empty filePath reads the remembered path again; any other replaces it. The old source is
// dropped before the read so that it cannot be compiled in place of the new file.
void Shader::LoadSource(const std::string& filePath) {
    if (!filePath.empty()) path = filePath;
    source.clear();
    ReadTextFile(path, source);
}

void Shader::CreateGLShader() {
    // The GL object is created once and reused by later compiles, so a change of stage after that
    // has no effect on it.
    if (glName != 0 || !GLActive()) return;
    glName = glCreateShader(stage == Fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
    KTZ_CHECK_GL();
}

bool Shader::Compile(const std::string& filePath) {
    LoadSource(filePath);
    return CompileSource();
}

// Without a context the result and the flag differ: any non-empty source returns true while
// compiled stays false.
bool Shader::CompileSource() {
    compiled = false;
    if (source.empty()) return false;
    if (!GLActive()) return true; // nothing to compile on; the source is kept
    CreateGLShader();
    const char* text = source.c_str();
    glShaderSource(glName, 1, &text, nullptr);
    glCompileShader(glName);
    GLint status = GL_FALSE;
    glGetShaderiv(glName, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log = InfoLog(glName, glGetShaderiv, glGetShaderInfoLog);
        std::string caption = "Shader Compilation Error: " + path;
        // The fixed text takes 26 characters, which leaves 73 for the path.
        if (caption.size() > 99) caption.resize(99);
        if (!log.empty()) ShowMessage(caption, log);
        KTZ_CHECK_GL();
        return false;
    }
    KTZ_CHECK_GL();
    compiled = true;
    return true;
}

// ShaderProgram -----------------------------------------------------------------------------------

ShaderProgram::ShaderProgram() {
    if (GLActive()) glName = glCreateProgram();
}

ShaderProgram::~ShaderProgram() {
    if (glName != 0 && GLActive()) glDeleteProgram(glName);
}

bool ShaderProgram::Link() {
    linked = false;
    // A new link may assign other locations, so the cached ones are dropped even if this link then
    // fails.
    locations_.clear();
    if (!GLActive() || glName == 0) return false;
    for (Shader* s : stages)
        if (s && s->glName) glAttachShader(glName, s->glName);
    glLinkProgram(glName);
    GLint status = GL_FALSE;
    glGetProgramiv(glName, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log = InfoLog(glName, glGetProgramiv, glGetProgramInfoLog);
        if (!log.empty()) ShowMessage("Shader Linking Error", log);
    } else {
        linked = true;
    }
    // A linked program keeps its executable without the shaders attached. Detaching after a
    // failure too lets the next Link attach the same stages without a GL error.
    for (Shader* s : stages)
        if (s && s->glName) glDetachShader(glName, s->glName);
    KTZ_CHECK_GL();
    return linked;
}

// Index 0 or 1 drops one stage, 2 drops both and other values are ignored. The Shader itself is
// not deleted, and an executable already linked stays as it is.
void ShaderProgram::DetachStage(int index) {
    if (index == 2) {
        DetachStage(0);
        DetachStage(1);
        return;
    }
    if (index < 0 || index > 1 || !stages[index]) return;
    if (GLActive() && glName && stages[index]->glName) {
        // Stages are attached only while linking; a detach of one that is not attached is harmless
        // but GL reports it, so ask first.
        GLint count = 0;
        glGetProgramiv(glName, GL_ATTACHED_SHADERS, &count);
        std::vector<GLuint> attached(size_t(count > 0 ? count : 0));
        if (count > 0) glGetAttachedShaders(glName, count, nullptr, attached.data());
        for (GLuint s : attached)
            if (s == stages[index]->glName) glDetachShader(glName, s);
        KTZ_CHECK_GL();
    }
    stages[index] = nullptr;
}

GLint ShaderProgram::Location(const char* name) {
    if (!GLActive() || glName == 0) return -1;
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint location = glGetUniformLocation(glName, name);
    // A result of -1 is cached too, so a name the program does not use costs one GL query per
    // link, and the setters skip it.
    locations_.emplace(name, location);
    return location;
}

void ShaderProgram::SetUniform(const char* name, int value) {
    GLint at = Location(name);
    if (at >= 0) glUniform1i(at, value);
}

void ShaderProgram::SetUniform(const char* name, float value) {
    GLint at = Location(name);
    if (at >= 0) glUniform1fv(at, 1, &value);
}

void ShaderProgram::SetUniform(const char* name, const KTVec2& value) {
    GLint at = Location(name);
    // GL reads two floats starting at x, so y must directly follow it in memory.
    if (at >= 0) glUniform2fv(at, 1, &value.x);
}

void ShaderProgram::SetUniform(const char* name, const KTVec4& color) {
    GLint at = Location(name);
    if (at >= 0) glUniform4fv(at, 1, &color.x);
}

void ShaderProgram::SetUniform(const char* name, const KTMtx33& value) {
    GLint at = Location(name);
    // GL_TRUE makes GL read m row by row: m[1] becomes row 0, column 1.
    if (at >= 0) glUniformMatrix3fv(at, 1, GL_TRUE, &value.m[0]);
}

void ShaderProgram::SetUniform(const char* name, const KTMtx44& value) {
    GLint at = Location(name);
    if (at >= 0) glUniformMatrix4fv(at, 1, GL_TRUE, &value.m[0]);
}

} // namespace KTZ
