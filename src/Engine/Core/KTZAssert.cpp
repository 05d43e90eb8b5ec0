/*
 * Turns failed checks into a report, prints it to standard error and asks what to do next. Assert
 * and ReportError format through Show, ShowMessage builds its report itself, and both paths end in
 * Answer, which asks the installed handler or, without one, DefaultAnswer. OpenGL errors take a
 * separate path that only prints and stays off until SetGLErrorChecking turns it on.
 */
#include "Core/KTZAssert.h"

#include <GL/glew.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace KTZ {

namespace {

bool& GLErrorCheckingFlag() {
    static bool on = false;
    return on;
}

ReportHandler& Handler() {
    static ReportHandler handler;
    return handler;
}

bool DebuggerAttached() {
    // Linux gives the tracing process's id here, 0 for none; if the file cannot be opened, the
    // loop body does not run and the answer is false.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    return false;
}

// Without a handler: KTZ_REPORT decides, otherwise the platform's box (which answers Ignore by
// itself where no box can be shown).
ReportAnswer DefaultAnswer(const Report& report) {
    if (const char* policy = std::getenv("KTZ_REPORT")) {
        // Any other value falls through to the box.
        if (std::strcmp(policy, "abort") == 0) return ReportAnswer::Abort;
        if (std::strcmp(policy, "ignore") == 0) return ReportAnswer::Ignore;
    }
    return GetPlatform().ShowReportBox(report.caption, report.text);
}

bool Answer(const Report& report) {
    ReportAnswer answer = Handler() ? Handler()(report) : DefaultAnswer(report);
    switch (answer) {
        // exit runs static destructors and atexit handlers but does not unwind the stack, so the
        // callers' locals are not destroyed.
        case ReportAnswer::Abort: std::exit(1);
        case ReportAnswer::Retry:
            // Raised only under a debugger, since an unhandled SIGTRAP would end the process.
            if (DebuggerAttached()) std::raise(SIGTRAP);
            return true;
        case ReportAnswer::Ignore: return true;
    }
    return true;
}

// Returns true when the program goes on.
bool Show(const char* caption, const char* file, int line, const char* format, va_list args) {
    char buffer[4096];
    // Cuts a message longer than 4095 characters short instead of overrunning the buffer.
    std::vsnprintf(buffer, sizeof buffer, format, args);

    Report report;
    report.caption = caption;
    report.file = RelativeReportPath(file ? file : "");
    report.line = line;
    report.message = buffer;
    char head[1024];
    std::snprintf(head, sizeof head, "FILE:\t%s\nLINE:\t%i\nMESSAGE:\n\n", report.file.c_str(), line);
    report.text = std::string(head) + "\"" + report.message + "\"";

    std::fprintf(stderr, "%s\n%s\n", caption, report.text.c_str());
    std::fflush(stderr);

    return Answer(report);
}

} // namespace

void ShowMessage(const std::string& caption, const std::string& text) {
    Report report;
    report.caption = caption;
    report.message = text;
    report.text = text;
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    Answer(report);
}

std::string RelativeReportPath(const std::string& file) {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    for (char& c : cwd) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The working directory is lower-cased but the file is not, so matching stops at the first
    // capital in the file's path: for /home/me/KTZ and /home/me/KTZ/src/a.cpp the rest is
    // KTZ/src/a.cpp, and the src/ search gives src/a.cpp.
    size_t common = 0;
    while (common < file.size() && common < cwd.size() && file[common] == cwd[common]) ++common;
    std::string rest = file.substr(common);
    size_t src = rest.find("src/");
    if (src != std::string::npos) return rest.substr(src);
    while (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.erase(0, 1);
    return rest;
}

bool Assert(bool condition, const char* file, int line, const char* format, ...) {
    // False means the check held; true means it failed and the program goes on.
    if (condition) return false;
    va_list args;
    va_start(args, format);
    bool goOn = Show("ASSERT FAILED!", file, line, format, args);
    va_end(args);
    return goOn;
}

bool ReportError(bool failed, const char* file, int line, const char* format, ...) {
    if (!failed) return false;
    va_list args;
    va_start(args, format);
    Show("ERROR!", file, line, format, args);
    va_end(args);
    return true;
}

void CheckGLError(const char* file, int line) {
    if (!GLErrorCheckingFlag()) return; // no context yet: there is nothing to ask
    // glGetError hands out one recorded error per call, so it is asked until none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        const char* name = "";
        switch (error) {
            case GL_INVALID_ENUM: name = "INVALID_ENUM"; break;
            case GL_INVALID_VALUE: name = "INVALID_VALUE"; break;
            case GL_INVALID_OPERATION: name = "INVALID_OPERATION"; break;
            case GL_OUT_OF_MEMORY: name = "OUT_OF_MEMORY"; break;
            case GL_INVALID_FRAMEBUFFER_OPERATION: name = "INVALID_FRAMEBUFFER_OPERATION"; break;
            default: break;
        }
        // The debugger output of this platform is standard error.
        std::fprintf(stderr, "GL_%s - %s:%d\n", name, RelativeReportPath(file ? file : "").c_str(), line);
    }
}

void SetGLErrorChecking(bool on) { GLErrorCheckingFlag() = on; }

ReportHandler SetReportHandler(ReportHandler handler) {
    // Moved out before the slot is overwritten, so a caller can put the previous handler back
    // later.
    ReportHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

} // namespace KTZ
