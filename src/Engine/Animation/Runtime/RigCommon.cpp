/*
 * Limits colour channels to 0..1 and holds the one error handler that load failures are reported
 * to.
 */
#include "Animation/Runtime/RigCommon.h"

#include <algorithm>

namespace rig {

namespace {
// Built on first use, so it is ready even during static initialisation.
ErrorHandler& Handler() {
    static ErrorHandler handler;
    return handler;
}
} // namespace

void Color::Clamp() {
    r = std::clamp(r, 0.0f, 1.0f);
    g = std::clamp(g, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f);
    a = std::clamp(a, 0.0f, 1.0f);
}

void SetErrorHandler(ErrorHandler handler) { Handler() = std::move(handler); }

void ReportError(const std::string& message) {
    if (Handler()) Handler()(message);
}

} // namespace rig
