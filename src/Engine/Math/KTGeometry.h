// Plain geometric records. Apart from Line2D::GetNormal they only hold data.
#pragma once

#include "Math/KTVec2.h"
#include "Math/KTVec3.h"

namespace KTZ {

struct Line2D {
    KTVec2 start;
    KTVec2 end;

    Line2D() = default;
    Line2D(const KTVec2& start_, const KTVec2& end_) : start(start_), end(end_) {}

    // Unit normal on the left of start -> end; (0, 0) for a line of zero length.
    KTVec2 GetNormal() const { return KTVec2(-(end.y - start.y), end.x - start.x).Normalize(); }
};

struct Rect2D {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Rect2D() = default;
    Rect2D(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
};

struct Ray3D {
    KTVec3 origin;
    KTVec3 direction;

    Ray3D() = default;
    Ray3D(const KTVec3& origin_, const KTVec3& direction_) : origin(origin_), direction(direction_) {}
};

struct Transform3D {
    KTVec3 position;
    KTVec3 scale;
    float rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    Transform3D() = default;
};

// Four floats; the library itself never builds one.
struct Quaternion {
    float x;
    float y;
    float z;
    float w;
};

} // namespace KTZ
