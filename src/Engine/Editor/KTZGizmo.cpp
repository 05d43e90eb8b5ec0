// KTZGizmo.cpp
#include "Editor/KTZGizmo.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KTZ {
namespace Gizmo {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadToDeg = 57.295776f;
constexpr float kDegToRad = 0.017453292f;

// Element (row, col) of a matrix stored in column order.
inline float& At(float* m, int row, int col) { return m[col * 4 + row]; }
inline float At(const float* m, int row, int col) { return m[col * 4 + row]; }

// The product is built in a local array, so `out` may be the same matrix as `a` or `b`.
void Multiply(const float* a, const float* b, float* out) {
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += At(a, row, k) * At(b, k, col);
            At(r, row, col) = s;
        }
    std::memcpy(out, r, sizeof r);
}

// Clip coordinates of a world point, then pixels (y down).
KTVec2 Project(const Camera& camera, float x, float y, float z) {
    const float p[4] = {x, y, z, 1.0f};
    float v[4], c[4];
    for (int row = 0; row < 4; ++row)
        v[row] = At(camera.view, row, 0) * p[0] + At(camera.view, row, 1) * p[1] + At(camera.view, row, 2) * p[2] +
                 At(camera.view, row, 3) * p[3];
    for (int row = 0; row < 4; ++row)
        c[row] = At(camera.projection, row, 0) * v[0] + At(camera.projection, row, 1) * v[1] +
                 At(camera.projection, row, 2) * v[2] + At(camera.projection, row, 3) * v[3];
    // A w close to zero is replaced by 1 so that the division cannot blow up.
    const float w = std::fabs(c[3]) > 1e-12f ? c[3] : 1.0f;
    const float nx = c[0] / w;
    const float ny = c[1] / w;
    // Maps -1..1 onto the rectangle and flips y. In an 800 by 600 rectangle at (0, 0), the clip
    // position (0.5, 0.5) lands at x = 0.75 * 800 = 600 and y = 0.25 * 600 = 150.
    return {camera.rect.x + (nx * 0.5f + 0.5f) * camera.rect.width,
            camera.rect.y + (0.5f - ny * 0.5f) * camera.rect.height};
}

// The screen map of the plane z = planeZ near (ox, oy): s = s0 + a * dx + b * dy.
struct PlaneMap {
    KTVec2 s0, a, b;
    float det = 0.0f;
};

// Finds the map by projecting the base point and the points one world unit along x and y. It is
// linear, so with a perspective camera it holds near (ox, oy) rather than across the plane.
PlaneMap MapPlane(const Camera& camera, float ox, float oy, float planeZ) {
    PlaneMap m;
    m.s0 = Project(camera, ox, oy, planeZ);
    m.a = Project(camera, ox + 1.0f, oy, planeZ) - m.s0;
    m.b = Project(camera, ox, oy + 1.0f, planeZ) - m.s0;
    m.det = m.a.x * m.b.y - m.b.x * m.a.y;
    return m;
}

// The world displacement on the plane that moves the screen point by `screenDelta`.
KTVec2 ScreenDeltaToWorld(const PlaneMap& m, const KTVec2& d) {
    // A determinant near zero means the plane is seen edge on and cannot be inverted; a zero
    // displacement leaves the dragged object where it is.
    if (std::fabs(m.det) < 1e-20f) return {};
    // Solves d = a * x + b * y by Cramer's rule. With a = (2, 0), b = (0, -2) and det = -4, a
    // screen move of (10, -6) gives (5, 3).
    return {(d.x * m.b.y - m.b.x * d.y) / m.det, (m.a.x * d.y - d.x * m.a.y) / m.det};
}

float DistanceToSegment(const KTVec2& p, const KTVec2& a, const KTVec2& b) {
    const KTVec2 ab = b - a;
    const float len2 = ab.LengthSq();
    // t is the position along the segment, clamped below so that points beyond an end measure to
    // that end. A segment of no length uses t = 0 and measures to `a`.
    float t = len2 > 0.0f ? (p - a).Dot(ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).Length();
}

bool InSquare(const KTVec2& p, const KTVec2& centre, float half) {
    return std::fabs(p.x - centre.x) <= half && std::fabs(p.y - centre.y) <= half;
}

float WrapAngle(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a <= -kPi) a += 2.0f * kPi;
    return a;
}

// Unit screen direction of the world direction (dx, dy) at the matrix origin; false when it
// collapses to a point on the screen.
bool ScreenDirection(const Camera& camera, const float* matrix, float dx, float dy, KTVec2& out) {
    const float ox = matrix[12], oy = matrix[13], oz = matrix[14];
    // The direction is brought to one world unit first, so the object's scale does not affect the
    // test for a collapsed axis.
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-12f) return false;
    const KTVec2 d = Project(camera, ox + dx / len, oy + dy / len, oz) - Project(camera, ox, oy, oz);
    // Less than 1e-4 pixels per world unit counts as looking along the axis. `out` is left
    // untouched on this path, so callers must heed the result.
    if (d.Length() < 1e-4f) return false;
    out = d / d.Length();
    return true;
}

bool Has(int operation, int bits) { return (operation & bits) != 0; }

} // namespace

KTVec2 WorldToScreen(const Camera& camera, float x, float y, float z) { return Project(camera, x, y, z); }

KTVec2 ScreenToWorld(const Camera& camera, const KTVec2& screen, float planeZ) {
    // The map is based at world (0, 0), so the displacement it returns is itself the world
    // position.
    const PlaneMap m = MapPlane(camera, 0.0f, 0.0f, planeZ);
    return ScreenDeltaToWorld(m, screen - m.s0);
}

Layout LayOut(const Camera& camera, const float* matrix, Mode mode) {
    Layout l;
    l.origin = Project(camera, matrix[12], matrix[13], matrix[14]);
    // The object's own axes are worked out in both modes because the scale handles follow them
    // even when the translate arrows follow the world axes.
    const bool xOwn = ScreenDirection(camera, matrix, matrix[0], matrix[1], l.xScaleScreen);
    const bool yOwn = ScreenDirection(camera, matrix, matrix[4], matrix[5], l.yScaleScreen);
    if (mode == LOCAL) {
        l.xVisible = xOwn;
        l.yVisible = yOwn;
        l.xScreen = l.xScaleScreen;
        l.yScreen = l.yScaleScreen;
    } else {
        // Outside LOCAL mode the visibility flags describe the world axes, and the scale handles
        // are shown or hidden by these same flags.
        l.xVisible = ScreenDirection(camera, matrix, 1.0f, 0.0f, l.xScreen);
        l.yVisible = ScreenDirection(camera, matrix, 0.0f, 1.0f, l.yScreen);
    }
    return l;
}

// Tests handles in a fixed order of priority: centre square, translate axes, scale axes, ring. The
// first match wins, so where a translate arrow and a scale axis overlap, the arrow is grabbed.
Handle HitTest(const Layout& l, int operation, const KTVec2& mouse, const Style& style) {
    const bool translate = Has(operation, TRANSLATE_X | TRANSLATE_Y);
    const bool scale = Has(operation, SCALE_X | SCALE_Y);
    // The centre square first: it sits where the axes meet.
    if (InSquare(mouse, l.origin, style.centreHalf)) {
        // With both operations enabled in full, the centre square belongs to translation, and
        // uniform scaling cannot be started from it.
        if (Has(operation, TRANSLATE_X) && Has(operation, TRANSLATE_Y)) return Handle::TranslateXY;
        if (Has(operation, SCALE_X) && Has(operation, SCALE_Y)) return Handle::ScaleXY;
    }
    if (translate) {
        // A hidden or disabled axis gets a huge distance, so it loses the comparison and cannot
        // pass the grab test.
        const float dx = l.xVisible && Has(operation, TRANSLATE_X)
                             ? DistanceToSegment(mouse, l.origin, l.origin + l.xScreen * style.axisLength)
                             : 1e30f;
        const float dy = l.yVisible && Has(operation, TRANSLATE_Y)
                             ? DistanceToSegment(mouse, l.origin, l.origin + l.yScreen * style.axisLength)
                             : 1e30f;
        // Near the origin both axes may be within reach; the closer one is taken, and X on a tie.
        if (std::min(dx, dy) <= style.grabDistance) return dx <= dy ? Handle::TranslateX : Handle::TranslateY;
    }
    if (scale) {
        const float reach = style.grabDistance;
        const KTVec2 xEnd = l.origin + l.xScaleScreen * style.axisLength;
        const KTVec2 yEnd = l.origin + l.yScaleScreen * style.axisLength;
        // The square at the end, widened by two pixels, counts as distance zero, so it can be
        // grabbed even where it is wider than the line's reach.
        const float dx =
            l.xVisible && Has(operation, SCALE_X)
                ? (InSquare(mouse, xEnd, style.endHalf + 2.0f) ? 0.0f : DistanceToSegment(mouse, l.origin, xEnd))
                : 1e30f;
        const float dy =
            l.yVisible && Has(operation, SCALE_Y)
                ? (InSquare(mouse, yEnd, style.endHalf + 2.0f) ? 0.0f : DistanceToSegment(mouse, l.origin, yEnd))
                : 1e30f;
        if (std::min(dx, dy) <= reach) return dx <= dy ? Handle::ScaleX : Handle::ScaleY;
    }
    if (Has(operation, ROTATE_Z | ROTATE_SCREEN)) {
        const float r = (mouse - l.origin).Length();
        // The ring is a band: the mouse may be up to grabDistance inside or outside its radius.
        if (std::fabs(r - style.ringRadius) <= style.grabDistance) return Handle::Rotate;
    }
    return Handle::None;
}

// Reads scale as the lengths of the first three columns, divides it out, then reads the angles in
// degrees from what remains. Any output pointer may be null if that part is not wanted.
void DecomposeMatrixToComponents(const float* m, float* translation, float* rotation, float* scale) {
    float cols[3][3];
    float s[3];
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) cols[c][r] = At(m, r, c);
        s[c] = std::sqrt(cols[c][0] * cols[c][0] + cols[c][1] * cols[c][1] + cols[c][2] * cols[c][2]);
    }
    const float det = cols[0][0] * (cols[1][1] * cols[2][2] - cols[2][1] * cols[1][2]) -
                      cols[1][0] * (cols[0][1] * cols[2][2] - cols[2][1] * cols[0][2]) +
                      cols[2][0] * (cols[0][1] * cols[1][2] - cols[1][1] * cols[0][2]);
    // Column lengths carry no sign, so a mirror shows only in the determinant and is always put on
    // x. A matrix mirrored in y alone therefore comes back as scale (-1, 1, 1) with half a turn
    // about z.
    if (det < 0.0f) s[0] = -s[0];
    // A column of zero length is left as it is, which avoids dividing by zero.
    for (int c = 0; c < 3; ++c)
        if (s[c] != 0.0f)
            for (int r = 0; r < 3; ++r) cols[c][r] /= s[c];
    // R = Rz * Ry * Rx; R(row, col) = cols[col][row].
    const float r20 = std::clamp(cols[0][2], -1.0f, 1.0f);
    const float ry = std::asin(-r20);
    float rx, rz;
    if (std::fabs(r20) < 0.99999f) {
        rx = std::atan2(cols[1][2], cols[2][2]);
        rz = std::atan2(cols[0][1], cols[0][0]);
    } else { // gimbal lock: all the turn about z
        rx = 0.0f;
        // With y near a quarter turn, the first column's x and y are both close to zero and give
        // no usable angle. Taking rx as 0 leaves the second column as (-sin rz, cos rz, 0), which
        // does.
        rz = std::atan2(-cols[1][0], cols[1][1]);
    }
    if (translation) {
        translation[0] = m[12];
        translation[1] = m[13];
        translation[2] = m[14];
    }
    if (rotation) {
        rotation[0] = rx * kRadToDeg;
        rotation[1] = ry * kRadToDeg;
        rotation[2] = rz * kRadToDeg;
    }
    if (scale) std::copy(s, s + 3, scale);
}

// Builds translation * Rz * Ry * Rx * scale, the same rotation order that
// DecomposeMatrixToComponents takes apart. The two have to change together, or a round trip would
// turn the object.
void RecomposeMatrixFromComponents(const float* t, const float* rDeg, const float* s, float* m) {
    const float cx = std::cos(rDeg[0] * kDegToRad), sx = std::sin(rDeg[0] * kDegToRad);
    const float cy = std::cos(rDeg[1] * kDegToRad), sy = std::sin(rDeg[1] * kDegToRad);
    const float cz = std::cos(rDeg[2] * kDegToRad), sz = std::sin(rDeg[2] * kDegToRad);
    const float r[3][3] = {{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
                           {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
                           {-sy, cy * sx, cy * cx}};
    std::fill(m, m + 16, 0.0f);
    // Scaling by column applies the scale before the rotation, along the object's own axes.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) At(m, row, col) = r[row][col] * s[col];
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    m[15] = 1.0f;
}

// Records what DragTo needs for the whole drag. The starting matrix is copied because later frames
// are computed from it and the total mouse travel, so rounding does not build up.
Drag BeginDrag(const Camera& camera, const Layout& layout, Handle handle, const KTVec2& mouse, const float* matrix,
               Mode mode) {
    Drag d;
    d.handle = handle;
    d.mouseStart = mouse;
    d.pivotWorld = {matrix[12], matrix[13]};
    std::memcpy(d.start, matrix, sizeof d.start);
    const bool local = mode == LOCAL;
    // Normalized so that the object's scale does not change how far it moves along its own axis.
    const KTVec2 ownX = KTVec2(matrix[0], matrix[1]).Normalize();
    const KTVec2 ownY = KTVec2(matrix[4], matrix[5]).Normalize();
    if (handle == Handle::TranslateX) d.axisWorld = local ? ownX : KTVec2(1.0f, 0.0f);
    if (handle == Handle::TranslateY) d.axisWorld = local ? ownY : KTVec2(0.0f, 1.0f);
    if (handle == Handle::ScaleX) d.axisScreen = layout.xScaleScreen;
    if (handle == Handle::ScaleY) d.axisScreen = layout.yScaleScreen;
    if (handle == Handle::Rotate) {
        const PlaneMap m = MapPlane(camera, matrix[12], matrix[13], matrix[14]);
        // The angle is taken in the world plane rather than in pixels, so the downward screen y
        // does not reverse the turn.
        d.lastAngle = ScreenDeltaToWorld(m, mouse - m.s0).GetAngle();
    }
    return d;
}

void DragTo(Drag& d, const Camera& camera, const KTVec2& mouse, float* out, const Style& style) {
    // `out` starts again from the matrix at the start of the drag, discarding what the previous
    // frame wrote. Cases below only change the parts they affect.
    std::memcpy(out, d.start, sizeof d.start);
    const PlaneMap m = MapPlane(camera, d.start[12], d.start[13], d.start[14]);
    const KTVec2 screenDelta = mouse - d.mouseStart;
    switch (d.handle) {
        case Handle::None: return;
        case Handle::TranslateX:
        case Handle::TranslateY:
        case Handle::TranslateXY: {
            KTVec2 w = ScreenDeltaToWorld(m, screenDelta);
            // Keeps only the part of the move along the axis: (3, 4) on the axis (1, 0) becomes
            // (3, 0).
            if (d.handle != Handle::TranslateXY) w = d.axisWorld * w.Dot(d.axisWorld);
            out[12] += w.x;
            out[13] += w.y;
            return;
        }
        case Handle::Rotate: {
            const KTVec2 v = ScreenDeltaToWorld(m, mouse - m.s0);
            // With the mouse exactly on the pivot there is no angle, so the last one stays in
            // force.
            if (v.LengthSq() > 0.0f) {
                const float a = v.GetAngle();
                // Adding wrapped steps carries the turn across the jump at half a turn and lets it
                // exceed a full one. Going from 3.1 to -3.1 is a raw step of -6.2, which wraps to
                // about 0.083.
                d.turned += WrapAngle(a - d.lastAngle);
                d.lastAngle = a;
            }
            const float c = std::cos(d.turned), s = std::sin(d.turned);
            // Rotates the three axis columns about the world z axis. The translation column is not
            // touched, so the object turns in place.
            for (int col = 0; col < 3; ++col) {
                const float x = At(d.start, 0, col), y = At(d.start, 1, col);
                At(out, 0, col) = c * x - s * y;
                At(out, 1, col) = s * x + c * y;
            }
            return;
        }
        case Handle::ScaleX:
        case Handle::ScaleY:
        case Handle::ScaleXY: {
            float f;
            // Screen y points down, hence the minus. If axisLength were 100, a drag of (30, -20)
            // would give 1 + 50 / 100 = 1.5; on a single axis, only travel along that handle
            // counts.
            if (d.handle == Handle::ScaleXY)
                f = 1.0f + (screenDelta.x - screenDelta.y) / style.axisLength; // right or up grows
            else
                f = 1.0f + screenDelta.Dot(d.axisScreen) / style.axisLength;
            // Pulling back past the origin would otherwise take the factor through zero and into
            // negative values.
            f = std::max(f, style.minScaleFactor);
            const float fx = d.handle == Handle::ScaleY ? 1.0f : f;
            const float fy = d.handle == Handle::ScaleX ? 1.0f : f;
            const float scaleBy[16] = {fx, 0, 0, 0, 0, fy, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            // With the scale on the right, the object's own axis columns are stretched and its
            // position stays the same.
            Multiply(d.start, scaleBy, out);
            return;
        }
    }
}

bool GizmoContext::Step(const Camera& camera, const MouseInput& mouse, int operation, Mode mode, float* matrix) {
    float before[16];
    std::memcpy(before, matrix, sizeof before);
    // A released button ends the drag before anything else, so the hit test below already runs
    // again in that same frame.
    if (IsUsing() && !mouse.down) drag_ = Drag();
    const Layout layout = LayOut(camera, matrix, mode);
    // No hit test is made during a drag. `blocked` only prevents a new one from starting; a drag
    // under way carries on when the mouse crosses another window.
    hovered_ = IsUsing() || mouse.blocked ? Handle::None : HitTest(layout, operation, mouse.position, style);
    if (!IsUsing() && mouse.clicked && hovered_ != Handle::None)
        drag_ = BeginDrag(camera, layout, hovered_, mouse.position, matrix, mode);
    if (!IsUsing()) return false;
    DragTo(drag_, camera, mouse.position, matrix, style);
    // The comparison is with the matrix passed in for this call, not the one at the start of the
    // drag, so it reports a change made by this step.
    return std::memcmp(before, matrix, sizeof before) != 0;
}

// ---- The GUI side ----

namespace {

struct FrameState {
    GizmoContext context;
    ImDrawList* drawList = nullptr;
    Rect rect;
    bool orthographic = false;
};

FrameState& State() {
    // One state serves all the free functions below, so there is a single gizmo. The drag in its
    // context has to survive from frame to frame.
    static FrameState state;
    return state;
}

const ImU32 kColourX = IM_COL32(220, 60, 60, 255);
const ImU32 kColourY = IM_COL32(70, 200, 70, 255);
const ImU32 kColourCentre = IM_COL32(80, 120, 230, 170);
const ImU32 kColourRing = IM_COL32(80, 120, 230, 255);
const ImU32 kColourUniform = IM_COL32(230, 230, 230, 220);
const ImU32 kColourHot = IM_COL32(255, 210, 40, 255);

ImVec2 V(const KTVec2& v) { return ImVec2(v.x, v.y); }

void DrawArrow(ImDrawList* dl, const KTVec2& o, const KTVec2& dir, float length, ImU32 colour) {
    const KTVec2 tip = o + dir * length;
    // The line stops at the base of the head, 14 pixels short of the tip, and the head is 12
    // pixels wide there. Both figures rely on `dir` being of unit length.
    const KTVec2 back = tip - dir * 14.0f;
    const KTVec2 side(-dir.y * 6.0f, dir.x * 6.0f);
    dl->AddLine(V(o), V(back), colour, 3.0f);
    dl->AddTriangleFilled(V(tip), V(back + side), V(back - side), colour);
}

void DrawScaleAxis(ImDrawList* dl, const KTVec2& o, const KTVec2& dir, const Style& st, ImU32 colour) {
    const KTVec2 end = o + dir * st.axisLength;
    dl->AddLine(V(o), V(end), colour, 3.0f);
    dl->AddRectFilled(ImVec2(end.x - st.endHalf, end.y - st.endHalf), ImVec2(end.x + st.endHalf, end.y + st.endHalf),
                      colour);
}

// Paints the ring, then the scale handles, then the translate handles, so those HitTest prefers
// end up on top.
void Draw(ImDrawList* dl, const Layout& l, int operation, const GizmoContext& ctx) {
    const Style& st = ctx.style;
    const Handle hot = ctx.Highlighted();
    auto pick = [&](Handle h, ImU32 normal) { return hot == h ? kColourHot : normal; };
    const ImVec2 o = V(l.origin);
    if (Has(operation, ROTATE_Z | ROTATE_SCREEN)) {
        dl->AddCircle(o, st.ringRadius, pick(Handle::Rotate, kColourRing), 64, 3.0f);
        if (ctx.IsUsing() && ctx.CurrentDrag().handle == Handle::Rotate) {
            // The angle turned so far, from the start of the drag (y is down on the screen).
            const Drag& d = ctx.CurrentDrag();
            // Subtracting the accumulated turn gives the angle at which the drag began: at 2.0
            // after turning 0.5, the first line is drawn at 1.5.
            const float a0 = d.lastAngle - d.turned;
            dl->AddLine(o, ImVec2(o.x + std::cos(a0) * st.ringRadius, o.y - std::sin(a0) * st.ringRadius), kColourHot,
                        2.0f);
            dl->AddLine(
                o, ImVec2(o.x + std::cos(d.lastAngle) * st.ringRadius, o.y - std::sin(d.lastAngle) * st.ringRadius),
                kColourHot, 2.0f);
        }
    }
    if (Has(operation, SCALE_X | SCALE_Y)) {
        if (l.xVisible && Has(operation, SCALE_X))
            DrawScaleAxis(dl, l.origin, l.xScaleScreen, st, pick(Handle::ScaleX, kColourX));
        if (l.yVisible && Has(operation, SCALE_Y))
            DrawScaleAxis(dl, l.origin, l.yScaleScreen, st, pick(Handle::ScaleY, kColourY));
        // The uniform scale square is left out when translation owns the centre, matching the
        // choice in HitTest.
        if (Has(operation, SCALE_X) && Has(operation, SCALE_Y) &&
            !(Has(operation, TRANSLATE_X) && Has(operation, TRANSLATE_Y)))
            dl->AddRectFilled(ImVec2(o.x - st.centreHalf, o.y - st.centreHalf),
                              ImVec2(o.x + st.centreHalf, o.y + st.centreHalf), pick(Handle::ScaleXY, kColourUniform));
    }
    if (Has(operation, TRANSLATE_X | TRANSLATE_Y)) {
        if (l.xVisible && Has(operation, TRANSLATE_X))
            DrawArrow(dl, l.origin, l.xScreen, st.axisLength, pick(Handle::TranslateX, kColourX));
        if (l.yVisible && Has(operation, TRANSLATE_Y))
            DrawArrow(dl, l.origin, l.yScreen, st.axisLength, pick(Handle::TranslateY, kColourY));
        if (Has(operation, TRANSLATE_X) && Has(operation, TRANSLATE_Y))
            dl->AddRectFilled(ImVec2(o.x - st.centreHalf, o.y - st.centreHalf),
                              ImVec2(o.x + st.centreHalf, o.y + st.centreHalf),
                              pick(Handle::TranslateXY, kColourCentre));
    }
}

} // namespace

GizmoContext& Context() { return State().context; }

// Opens a transparent window over the whole display just to obtain a draw list. It has to run in
// each GUI frame before Manipulate, because the list belongs to that frame.
void BeginFrame() {
    FrameState& s = State();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, 0);
    ImGui::PushStyleColor(ImGuiCol_Border, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    // NoInputs matters beyond looks: a window covering the display would otherwise count as
    // hovered and block the gizmo in Manipulate.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground;
    ImGui::Begin("gizmo", nullptr, flags);
    // The list is filled after End, which ImGui allows until the frame is rendered.
    s.drawList = ImGui::GetWindowDrawList();
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

void SetOrthographic(bool on) { State().orthographic = on; }

void SetRect(float x, float y, float width, float height) { State().rect = {x, y, width, height}; }

bool Manipulate(const float* view, const float* projection, int operation, Mode mode, float* matrix) {
    FrameState& s = State();
    const ImGuiIO& io = ImGui::GetIO();
    const Camera camera{view, projection, s.rect};
    MouseInput mouse;
    mouse.position = {io.MousePos.x, io.MousePos.y};
    mouse.down = io.MouseDown[0];
    mouse.clicked = io.MouseClicked[0];
    // Another window under the mouse keeps it; the gizmo's own window takes no input.
    mouse.blocked = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow);
    const bool changed = s.context.Step(camera, mouse, operation, mode, matrix);
    // The layout is computed afresh because Step may have changed the matrix, and the handles
    // should be drawn where the object is now.
    if (s.drawList) Draw(s.drawList, LayOut(camera, matrix, mode), operation, s.context);
    return changed;
}

bool IsUsing() { return State().context.IsUsing(); }

bool IsOver() { return State().context.IsOver(); }

} // namespace Gizmo
} // namespace KTZ
