// JSON conversion of the math types. Vectors are arrays of numbers ([x, y], [x, y, z],
// [x, y, z, w]); a transform is an object with "position", "scale" and "rotationZ".
//
// Readers never throw: a value of the wrong shape leaves the target unchanged and the reader
// returns false, so the caller can report the file it came from. Inside a class that has its
// own FromJson/ToJson members (every IBase) call these as KTZ::FromJson / KTZ::ToJson, since
// the members hide them.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace KTZ {

struct KTVec2;
struct KTVec3;
struct KTVec4;
struct Transform;

// Append the components to j as double-precision numbers; a null j becomes an array first.
// Writing into a value that is neither null nor an array throws the JSON library's type error.
void ToJson(nlohmann::json& j, const KTVec2& v);
void ToJson(nlohmann::json& j, const KTVec3& v);
void ToJson(nlohmann::json& j, const KTVec4& v);
// Sets "position" (3 numbers), "scale" (2 numbers) and "rotationZ" on j; a null j becomes an
// object first.
void ToJson(nlohmann::json& j, const Transform& t);

// Read only from an array of exactly 2 (3, 4) numbers; anything else leaves v unchanged and
// returns false.
bool FromJson(const nlohmann::json& j, KTVec2& v);
bool FromJson(const nlohmann::json& j, KTVec3& v);
bool FromJson(const nlohmann::json& j, KTVec4& v);
// Read from an object with the optional keys "position" (array of 3), "scale" (array of 2)
// and "rotationZ" (number). A missing or malformed key leaves that member unchanged; returns
// false when j is not an object or any key present is malformed.
bool FromJson(const nlohmann::json& j, Transform& t);

} // namespace KTZ
