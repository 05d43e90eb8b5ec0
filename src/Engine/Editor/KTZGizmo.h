// KTZGizmo.h
// The editor's translate / rotate / scale manipulator, drawn with the GUI's draw lists in screen
// space. Matrices are 16 floats in column order (translation in elements 12, 13, 14): transpose a
// KTMtx44 before handing it over. One gizmo per process, like the GUI context it draws into.
//
// Each frame: BeginFrame (after the GUI frame has started), SetOrthographic, SetRect, then
// Manipulate on the matrix of the thing being edited. While a drag lasts, Manipulate returns the
// drag-start matrix moved by the whole drag so far (not by this frame's step), so a caller may
// snap or rewrite the edited object between frames without the drag drifting.
//
// The maths (handle layout, hit testing, drag to matrix, decomposition) are the free functions
// below and GizmoContext::Step; they need no window and no GUI context.
#pragma once

#include "Math/KTVec2.h"

namespace KTZ {
namespace Gizmo {

// Operation bits; the three whole operations are the values the editor stores.
enum Operation : int {
    TRANSLATE_X = 1,
    TRANSLATE_Y = 2,
    TRANSLATE_Z = 4,
    ROTATE_X = 8,
    ROTATE_Y = 16,
    ROTATE_Z = 32,
    ROTATE_SCREEN = 64,
    SCALE_X = 128,
    SCALE_Y = 256,
    SCALE_Z = 512,
    TRANSLATE = TRANSLATE_X | TRANSLATE_Y | TRANSLATE_Z,     // 7
    ROTATE = ROTATE_X | ROTATE_Y | ROTATE_Z | ROTATE_SCREEN, // 120
    SCALE = SCALE_X | SCALE_Y | SCALE_Z,                     // 896
};

// Whether the translate arrows follow the edited matrix's axes or the world's. Scaling always
// follows the matrix's own axes.
enum Mode : int { LOCAL = 0, WORLD = 1 };

// The parts of the gizmo a mouse can grab.
enum class Handle { None, TranslateX, TranslateY, TranslateXY, Rotate, ScaleX, ScaleY, ScaleXY };

// Sizes in pixels.
struct Style {
    float axisLength = 100.0f;     // translate arrows and scale handles
    float grabDistance = 7.0f;     // how near an axis or the ring the mouse must be
    float centreHalf = 9.0f;       // half the side of the centre square
    float endHalf = 6.0f;          // half the side of a scale handle's end square
    float ringRadius = 75.0f;      // rotation ring
    float minScaleFactor = 0.001f; // a drag never shrinks a scale to zero or through it
};

// The screen rectangle the view maps onto: x, y of its top-left corner, width, height.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// What the maths need of one frame's camera.
struct Camera {
    const float* view = nullptr;       // world to view, 16 floats column order
    const float* projection = nullptr; // view to clip, 16 floats column order
    Rect rect;
};

// Where the handles of one matrix lie on the screen (y down).
struct Layout {
    KTVec2 origin;                           // the matrix's translation
    KTVec2 xScreen, yScreen;                 // unit screen directions of the translate arrows
    KTVec2 xScaleScreen, yScaleScreen;       // unit screen directions of the scale handles
    bool xVisible = false, yVisible = false; // false when an axis points into the screen
};

// World point (x, y, z) to screen pixels through projection * view.
KTVec2 WorldToScreen(const Camera& camera, float x, float y, float z);
// The world point on the plane z = planeZ under the screen point (exact for orthographic views).
KTVec2 ScreenToWorld(const Camera& camera, const KTVec2& screen, float planeZ);

Layout LayOut(const Camera& camera, const float* matrix, Mode mode);
// The handle under the mouse for this operation; None when the mouse is over nothing.
Handle HitTest(const Layout& layout, int operation, const KTVec2& mouse, const Style& style = {});

// Splits a matrix into translation, rotation in degrees (x, y, z applied in that order) and scale.
// A mirrored matrix (negative determinant) puts the minus sign on the x scale.
void DecomposeMatrixToComponents(const float* matrix, float* translation, float* rotation, float* scale);
// The inverse: Translate * Rz * Ry * Rx * Scale.
void RecomposeMatrixFromComponents(const float* translation, const float* rotation, const float* scale, float* matrix);

// One drag from the frame the button went down on a handle to the frame it came up.
struct Drag {
    Handle handle = Handle::None;
    KTVec2 mouseStart;      // screen
    KTVec2 pivotWorld;      // the matrix's translation at the start
    float start[16] = {};   // the matrix at the start
    KTVec2 axisWorld;       // unit world direction of a one-axis translate
    KTVec2 axisScreen;      // unit screen direction of a one-axis scale
    float lastAngle = 0.0f; // rotation: angle of the mouse about the pivot last frame (radians)
    float turned = 0.0f;    // rotation so far, counter-clockwise positive (radians)
};

Drag BeginDrag(const Camera& camera, const Layout& layout, Handle handle, const KTVec2& mouse, const float* matrix,
               Mode mode);
// Writes the drag-start matrix moved by the drag up to the mouse into `out`; a rotation keeps
// count of whole turns, so `drag` is updated.
void DragTo(Drag& drag, const Camera& camera, const KTVec2& mouse, float* out, const Style& style = {});

// The mouse as the gizmo sees it in one frame.
struct MouseInput {
    KTVec2 position;
    bool down = false;    // left button held
    bool clicked = false; // left button went down this frame
    bool blocked = false; // another window has the mouse: no new drag starts, nothing is hovered
};

// The state of one gizmo across frames, without drawing.
class GizmoContext {
public:
    // Hover, start, continue or end a drag; writes the new matrix into `matrix` and returns
    // whether it changed.
    bool Step(const Camera& camera, const MouseInput& mouse, int operation, Mode mode, float* matrix);

    bool IsUsing() const { return drag_.handle != Handle::None; }
    bool IsOver() const { return hovered_ != Handle::None; }
    // The handle drawn highlighted: the one dragged, else the one under the mouse.
    Handle Highlighted() const { return IsUsing() ? drag_.handle : hovered_; }
    const Drag& CurrentDrag() const { return drag_; }
    void Reset() { *this = GizmoContext(); }

    Style style;

private:
    Drag drag_;
    Handle hovered_ = Handle::None;
};

// ---- The per-frame interface over the GUI (needs a GUI frame in progress) ----

// Opens and closes the full-window transparent window "gizmo" whose draw list the gizmo draws in.
void BeginFrame();
void SetOrthographic(bool on);
void SetRect(float x, float y, float width, float height);
// Reads the mouse from the GUI, steps the drag and draws the handles of `operation`.
bool Manipulate(const float* view, const float* projection, int operation, Mode mode, float* matrix);
bool IsUsing();
bool IsOver();
// The process-wide context (tests reset it).
GizmoContext& Context();

} // namespace Gizmo
} // namespace KTZ
