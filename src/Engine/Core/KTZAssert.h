// KTZAssert.h
// The two message-box reporters. Assert is for internal consistency checks ("ASSERT FAILED!"),
// ReportError for failed steps and bad input files ("ERROR!"). Both format the message, show
// the path relative to the working directory from src/ on, print the report to standard error,
// and take the answer of a box (Abort ends the process with code 1, Retry breaks into an attached
// debugger, Ignore goes on). KTZ_REPORT=ignore|abort answers without showing a box; tests install
// their own handler with SetReportHandler.
#pragma once

#include <functional>
#include <string>

#include "Platform/KTZPlatform.h"

namespace KTZ {

struct Report {
    std::string caption; // "ASSERT FAILED!" or "ERROR!"
    std::string file;    // as shown: relative to the working directory
    int line = 0;
    std::string message; // the formatted message
    std::string text;    // the whole box text
};

using ReportHandler = std::function<ReportAnswer(const Report&)>;

// Shows the assertion box when `condition` is false; true when the user chose to go on.
bool Assert(bool condition, const char* file, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Shows the error box when `failed` is true; returns `failed`.
bool ReportError(bool failed, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// A box with its own caption and text (the shader compile and link logs), reported like the two
// above: printed to standard error and answered by the handler, KTZ_REPORT or the box.
void ShowMessage(const std::string& caption, const std::string& text);
// Writes any pending OpenGL errors to the debugger output (standard error); never stops.
void CheckGLError(const char* file, int line);
// Set by the graphics system once a context is current (and cleared when it goes).
void SetGLErrorChecking(bool on);

// Replaces the handler that shows the box; returns the previous one (empty: the default box).
ReportHandler SetReportHandler(ReportHandler handler);
// The file name as the box shows it: the longest common leading part of `file` and the lower-cased
// working directory is cut off; what remains starts at "src/" when the path holds it.
std::string RelativeReportPath(const std::string& file);

} // namespace KTZ

#define KTZ_ASSERT(cond, ...) ::KTZ::Assert(!!(cond), __FILE__, __LINE__, __VA_ARGS__)
#define KTZ_ASSERT_AT(cond, file, line, ...) ::KTZ::Assert(!!(cond), file, line, __VA_ARGS__)
#define KTZ_REPORT_ERROR(failed, ...) ::KTZ::ReportError((failed), __FILE__, __LINE__, __VA_ARGS__)
#define KTZ_CHECK_GL() ::KTZ::CheckGLError(__FILE__, __LINE__)
