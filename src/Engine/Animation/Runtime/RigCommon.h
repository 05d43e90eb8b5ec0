// Shared small types of the skeleton run-time: colours, enums, the load error and its report hook.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace rig {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegRad = kPi / 180.0f;
constexpr float kRadDeg = 180.0f / kPi;

inline float CosDeg(float degrees) { return std::cos(degrees * kDegRad); }
inline float SinDeg(float degrees) { return std::sin(degrees * kDegRad); }
inline float Atan2Deg(float y, float x) { return std::atan2(y, x) * kRadDeg; }

// Wraps an angle in degrees into (-180, 180].
inline float WrapDegrees(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f)
        degrees -= 360.0f;
    else if (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}

// Removes the nearest multiple of 360 (+-180 -> -180). Values too large for that to mean anything
// (or not finite) are first brought into one turn, so no conversion overflows.
inline float WrapTurn(double degrees) {
    if (!(std::fabs(degrees) < 1e6)) degrees = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
    return (float)(degrees - (16384 - (int)(16384.499999999996 - degrees / 360)) * 360.0);
}

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    Color() = default;
    Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    void Clamp();
    bool operator==(const Color&) const = default;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

// How a bone takes its parent's world transform.
enum class Inherit { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

// How a timeline combines its value with the pose already there (see the animation state).
enum class MixBlend { Setup, First, Replace, Add };
enum class MixDirection { In, Out };

// Thrown inside the run-time when a file is refused; the public load calls catch it and
// return "none" with the message, so a bad file never escapes as a crash.
class RigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every refused load is also passed here (the engine wires it to its error report).
// Pass an empty function to silence it. The default writes nothing.
using ErrorHandler = std::function<void(const std::string& message)>;
void SetErrorHandler(ErrorHandler handler);
void ReportError(const std::string& message);

} // namespace rig
