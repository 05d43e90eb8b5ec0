/*
 * Converts vectors and transforms to and from JSON, with two helpers doing the work on plain float
 * arrays. Writers list the components in order and append them. Readers fill a local array and
 * build the target only once the whole value has passed, and the transform versions reuse the
 * vector ones for each key.
 */
#include "Math/KTMathJson.h"

#include <cstddef>
#include <utility>

#include <nlohmann/json.hpp>

#include "Math/KTTransform.h"
#include "Math/KTVec2.h"
#include "Math/KTVec3.h"
#include "Math/KTVec4.h"

namespace KTZ {

namespace {
// True when j is an array of exactly n numbers; then copies them to out.
bool ReadNumbers(const nlohmann::json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    // Every element is checked before the first one is copied, so a bad last element can't leave
    // out half filled.
    for (const auto& e : j)
        if (!e.is_number()) return false;
    for (std::size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
    return true;
}

// Appends and never clears: writing a KTVec2 into an array that already holds two numbers leaves
// four.
void WriteNumbers(nlohmann::json& j, std::size_t n, const float* in) {
    for (std::size_t i = 0; i < n; ++i) j.push_back(static_cast<double>(in[i]));
}
} // namespace

void ToJson(nlohmann::json& j, const KTVec2& v) {
    const float a[2] = {v.x, v.y};
    WriteNumbers(j, 2, a);
}

void ToJson(nlohmann::json& j, const KTVec3& v) {
    const float a[3] = {v.x, v.y, v.z};
    WriteNumbers(j, 3, a);
}

void ToJson(nlohmann::json& j, const KTVec4& v) {
    const float a[4] = {v.x, v.y, v.z, v.w};
    WriteNumbers(j, 4, a);
}

void ToJson(nlohmann::json& j, const Transform& t) {
    nlohmann::json position = nlohmann::json::array();
    ToJson(position, t.position);
    nlohmann::json scale = nlohmann::json::array();
    ToJson(scale, t.scale);
    j["position"] = std::move(position);
    j["scale"] = std::move(scale);
    j["rotationZ"] = static_cast<double>(t.rotationZ);
}

bool FromJson(const nlohmann::json& j, KTVec2& v) {
    float a[2];
    if (!ReadNumbers(j, 2, a)) return false;
    v = KTVec2(a[0], a[1]);
    return true;
}

bool FromJson(const nlohmann::json& j, KTVec3& v) {
    float a[3];
    if (!ReadNumbers(j, 3, a)) return false;
    v = KTVec3(a[0], a[1], a[2]);
    return true;
}

bool FromJson(const nlohmann::json& j, KTVec4& v) {
    float a[4];
    if (!ReadNumbers(j, 4, a)) return false;
    v = KTVec4(a[0], a[1], a[2], a[3]);
    return true;
}

bool FromJson(const nlohmann::json& j, Transform& t) {
    if (!j.is_object()) return false;
    bool ok = true;
    // The read stands left of && so that it runs even after an earlier failure. With a malformed
    // position and scale [2, 2], the scale is still taken and the result is false.
    if (auto it = j.find("position"); it != j.end()) ok = FromJson(*it, t.position) && ok;
    if (auto it = j.find("scale"); it != j.end()) ok = FromJson(*it, t.scale) && ok;
    if (auto it = j.find("rotationZ"); it != j.end()) {
        if (it->is_number())
            t.rotationZ = it->get<float>();
        else
            ok = false;
    }
    return ok;
}

} // namespace KTZ
