#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <vector>

#include "Editor/KTZGizmo.h"
#include "Math/KTMtx44.h"
#include "Math/KTTransform.h"

using namespace KTZ;
using namespace KTZ::Gizmo;

namespace {

// A 1280 x 720 view of the world around (cx, cy) on a 1920 x 1080 screen, as the editor sets it
// up: 1.5 pixels per world unit.
struct EditorView {
    float view[16];
    float projection[16];
    Camera camera;

    explicit EditorView(float cx = 0.0f, float cy = 0.0f) {
        const Transform cam(KTVec3(cx, cy, 500.0f), KTVec2(1.0f, 1.0f), 0.0f);
        const KTMtx44 v = cam.GetInvMatrix44().Transpose();
        const KTMtx44 p = KTMtx44::OrthoProj(1280.0f, 720.0f, 0.01f, 1000.0f).Transpose();
        std::copy(v.m, v.m + 16, view);
        std::copy(p.m, p.m + 16, projection);
        camera = Camera{view, projection, Rect{0.0f, 0.0f, 1920.0f, 1080.0f}};
    }
};

struct Model {
    float m[16];
    explicit Model(const Transform& t) {
        const KTMtx44 w = t.GetMatrix44().Transpose();
        std::copy(w.m, w.m + 16, m);
    }
    KTVec3 Translation() const { return {m[12], m[13], m[14]}; }
    void Decompose(float* t, float* r, float* s) const { DecomposeMatrixToComponents(m, t, r, s); }
};

constexpr float kPixelsPerUnit = 1.5f;
const KTVec2 kCentre(960.0f, 540.0f);

// Drives a context through press, moves and release, as the GUI would report the mouse.
struct Dragger {
    GizmoContext ctx;
    EditorView view;
    int operation;
    Mode mode = LOCAL;
    std::vector<bool> changed;

    explicit Dragger(int op) : operation(op) {}
    void Frame(Model& model, KTVec2 mouse, bool down, bool clicked) {
        changed.push_back(ctx.Step(view.camera, MouseInput{mouse, down, clicked, false}, operation, mode, model.m));
    }
    void Drag(Model& model, KTVec2 from, std::initializer_list<KTVec2> path) {
        Frame(model, from, true, true);
        for (KTVec2 p : path) Frame(model, p, true, false);
    }
};

} // namespace

TEST(Gizmo, ProjectsTheWorldOntoTheScreenAndBack) {
    EditorView v(100.0f, 50.0f);
    const KTVec2 c = WorldToScreen(v.camera, 100.0f, 50.0f, 0.0f);
    EXPECT_NEAR(c.x, 960.0f, 1e-3f);
    EXPECT_NEAR(c.y, 540.0f, 1e-3f);
    const KTVec2 upRight = WorldToScreen(v.camera, 110.0f, 60.0f, 0.0f); // y up in the world, down on screen
    EXPECT_NEAR(upRight.x, 960.0f + 15.0f, 1e-3f);
    EXPECT_NEAR(upRight.y, 540.0f - 15.0f, 1e-3f);
    const KTVec2 back = ScreenToWorld(v.camera, upRight, 0.0f);
    EXPECT_NEAR(back.x, 110.0f, 1e-3f);
    EXPECT_NEAR(back.y, 60.0f, 1e-3f);
}

TEST(Gizmo, HitTestFindsTheHandleUnderTheMouse) {
    EditorView v;
    const Model identity{Transform()};
    const Layout l = LayOut(v.camera, identity.m, LOCAL);
    struct Case {
        int operation;
        KTVec2 offset; // from the gizmo's centre, in pixels (y down)
        Handle expected;
    };
    const Case cases[] = {
        {TRANSLATE, {0, 0}, Handle::TranslateXY},
        {TRANSLATE, {6, -6}, Handle::TranslateXY},
        {TRANSLATE, {60, 3}, Handle::TranslateX},
        {TRANSLATE, {-2, -70}, Handle::TranslateY},
        {TRANSLATE, {0, 60}, Handle::None},
        {TRANSLATE, {60, 60}, Handle::None},
        {TRANSLATE, {130, 0}, Handle::None},
        {ROTATE, {75, 0}, Handle::Rotate},
        {ROTATE, {0, 80}, Handle::Rotate},
        {ROTATE, {40, 0}, Handle::None},
        {ROTATE, {0, 0}, Handle::None},
        {SCALE, {0, 0}, Handle::ScaleXY},
        {SCALE, {100, 0}, Handle::ScaleX},
        {SCALE, {106, 6}, Handle::ScaleX},
        {SCALE, {0, -50}, Handle::ScaleY},
        {SCALE, {-50, 0}, Handle::None},
        {TRANSLATE_X, {0, 0}, Handle::TranslateX},
        {TRANSLATE_Y, {60, 0}, Handle::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTest(l, c.operation, kCentre + c.offset), c.expected)
            << "operation " << c.operation << " at " << c.offset.x << ", " << c.offset.y;
}

TEST(Gizmo, LocalArrowsFollowTheMatrixAndWorldArrowsDoNot) {
    EditorView v;
    const Model turned{Transform(KTVec3(), KTVec2(1, 1), 1.5707964f)}; // a quarter turn
    const Layout local = LayOut(v.camera, turned.m, LOCAL);
    EXPECT_EQ(HitTest(local, TRANSLATE, kCentre + KTVec2(0, -60)), Handle::TranslateX);
    const Layout world = LayOut(v.camera, turned.m, WORLD);
    EXPECT_EQ(HitTest(world, TRANSLATE, kCentre + KTVec2(60, 0)), Handle::TranslateX);
    // The scale handles keep to the matrix's own axes in either mode.
    EXPECT_EQ(HitTest(world, SCALE, kCentre + KTVec2(0, -100)), Handle::ScaleX);
}

TEST(Gizmo, DragOnTheXArrowMovesOnlyX) {
    Dragger d(TRANSLATE);
    Model model{Transform(KTVec3(10, 20, 0), KTVec2(2, 3), 0)};
    const KTVec2 grab = kCentre + KTVec2(10 * kPixelsPerUnit, -20 * kPixelsPerUnit) + KTVec2(50, 0);
    d.Drag(model, grab, {grab + KTVec2(30, 45), grab + KTVec2(60, -90)});
    EXPECT_TRUE(d.ctx.IsUsing());
    EXPECT_EQ(d.ctx.CurrentDrag().handle, Handle::TranslateX);
    EXPECT_FALSE(d.changed[0]); // the press itself moves nothing
    EXPECT_TRUE(d.changed[2]);
    EXPECT_NEAR(model.Translation().x, 10.0f + 60.0f / kPixelsPerUnit, 1e-3f);
    EXPECT_NEAR(model.Translation().y, 20.0f, 1e-5f);
    float t[3], r[3], s[3];
    model.Decompose(t, r, s);
    EXPECT_NEAR(s[0], 2.0f, 1e-5f);
    EXPECT_NEAR(s[1], 3.0f, 1e-5f);

    d.Frame(model, grab + KTVec2(90, 0), false, false); // released: the drag ends where it was
    EXPECT_FALSE(d.ctx.IsUsing());
    EXPECT_FALSE(d.changed.back());
    EXPECT_NEAR(model.Translation().x, 50.0f, 1e-3f);
}

TEST(Gizmo, LocalXArrowOfATurnedMatrixMovesAlongItsOwnAxis) {
    Dragger d(TRANSLATE);
    Model model{Transform(KTVec3(), KTVec2(1, 1), 1.5707964f)};
    d.Drag(model, kCentre + KTVec2(0, -50), {kCentre + KTVec2(30, -80)});
    EXPECT_NEAR(model.Translation().x, 0.0f, 1e-4f);
    EXPECT_NEAR(model.Translation().y, 30.0f / kPixelsPerUnit, 1e-3f);
}

TEST(Gizmo, CentreSquareMovesBothAxesAndTheDragIsCountedFromItsStart) {
    Dragger d(TRANSLATE);
    Model model{Transform()};
    d.Drag(model, kCentre, {kCentre + KTVec2(15, 0)});
    // The caller rewrites the matrix between frames (grid snapping does): the next frame still
    // counts from where the drag began.
    model.m[12] = 100.0f;
    d.Frame(model, kCentre + KTVec2(30, -60), true, false);
    EXPECT_NEAR(model.Translation().x, 20.0f, 1e-3f);
    EXPECT_NEAR(model.Translation().y, 40.0f, 1e-3f);
    EXPECT_NEAR(model.Translation().z, 0.0f, 1e-6f);
}

TEST(Gizmo, RotationFollowsTheMouseAroundTheRing) {
    Dragger d(ROTATE);
    Model model{Transform(KTVec3(0, 0, 0), KTVec2(2, 1), 0.0f)};
    const float r = 75.0f;
    d.Drag(model, kCentre + KTVec2(r, 0), {kCentre + KTVec2(r, -r), kCentre + KTVec2(0, -r)});
    float t[3], rot[3], s[3];
    model.Decompose(t, rot, s);
    EXPECT_NEAR(rot[2], 90.0f, 1e-3f); // up on the screen is counter-clockwise in the world
    EXPECT_NEAR(s[0], 2.0f, 1e-5f);    // the scale turns with it, unchanged
    EXPECT_NEAR(s[1], 1.0f, 1e-5f);

    // On past the half turn and round to where it began: a whole turn, not a jump back.
    d.Frame(model, kCentre + KTVec2(-r, 0), true, false);
    d.Frame(model, kCentre + KTVec2(-r, 1), true, false);
    d.Frame(model, kCentre + KTVec2(0, r), true, false);
    d.Frame(model, kCentre + KTVec2(r, 0.001f), true, false);
    EXPECT_NEAR(d.ctx.CurrentDrag().turned, 2.0f * 3.14159265f, 2e-3f);
    model.Decompose(t, rot, s);
    EXPECT_NEAR(std::fabs(rot[2]), 0.0f, 0.1f);
}

TEST(Gizmo, ScaleOnOneAxisAndUniformly) {
    struct Case {
        KTVec2 grab, to;
        float sx, sy;
    };
    const Case cases[] = {
        {{100, 0}, {150, 0}, 3.0f, 3.0f},    // x end square: x times 1.5
        {{0, -100}, {0, -150}, 2.0f, 4.5f},  // y handle, dragged outwards (up)
        {{0, 0}, {20, -30}, 3.0f, 4.5f},     // centre: both by 1 + (20 + 30) / 100
        {{100, 0}, {-400, 0}, 0.002f, 3.0f}, // never down to zero or through it
    };
    for (const Case& c : cases) {
        Dragger d(SCALE);
        Model model{Transform(KTVec3(0, 0, 0), KTVec2(2, 3), 0.0f)};
        d.Drag(model, kCentre + c.grab, {kCentre + c.to});
        float t[3], r[3], s[3];
        model.Decompose(t, r, s);
        EXPECT_NEAR(s[0], c.sx, 1e-4f) << c.grab.x << ", " << c.grab.y;
        EXPECT_NEAR(s[1], c.sy, 1e-4f) << c.grab.x << ", " << c.grab.y;
        EXPECT_NEAR(r[2], 0.0f, 1e-4f);
    }
}

TEST(Gizmo, NoDragStartsOffTheHandlesOrUnderAnotherWindow) {
    Dragger d(TRANSLATE);
    Model model{Transform()};
    d.Drag(model, kCentre + KTVec2(200, 200), {kCentre});
    EXPECT_FALSE(d.ctx.IsUsing());
    // Hovering the arrow highlights it without a press.
    d.Frame(model, kCentre + KTVec2(50, 0), false, false);
    EXPECT_EQ(d.ctx.Highlighted(), Handle::TranslateX);
    EXPECT_TRUE(d.ctx.IsOver());
    d.ctx.Step(d.view.camera, MouseInput{kCentre + KTVec2(50, 0), true, true, true}, TRANSLATE, LOCAL, model.m);
    EXPECT_FALSE(d.ctx.IsUsing());
    EXPECT_FALSE(d.ctx.IsOver());
    // A press that began elsewhere does not pick a handle up when the mouse passes over it.
    d.Frame(model, kCentre + KTVec2(200, 0), true, true);
    d.Frame(model, kCentre + KTVec2(50, 0), true, false);
    EXPECT_FALSE(d.ctx.IsUsing());
    EXPECT_EQ(model.Translation(), KTVec3());
}

TEST(Gizmo, DecompositionRoundTrips) {
    struct Case {
        float t[3], r[3], s[3];
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},        {{12.5f, -3, 7}, {0, 0, 37}, {2, 0.5f, 1}},
        {{-100, 40, 0}, {0, 0, -135}, {3, 3, 1}}, {{1, 2, 3}, {20, -30, 60}, {1.5f, 2, 0.25f}},
        {{0, 0, 0}, {0, 0, 170}, {-2, 3, 1}}, // mirrored on x
    };
    for (const Case& c : cases) {
        float m[16], t[3], r[3], s[3];
        RecomposeMatrixFromComponents(c.t, c.r, c.s, m);
        DecomposeMatrixToComponents(m, t, r, s);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t[i], c.t[i], 1e-4f);
            EXPECT_NEAR(r[i], c.r[i], 1e-3f);
            EXPECT_NEAR(s[i], c.s[i], 1e-4f);
        }
    }
    // The engine's own world matrix decomposes into its transform (rotation in degrees).
    const Model model{Transform(KTVec3(4, 5, 6), KTVec2(2, 7), 0.5f)};
    float t[3], r[3], s[3];
    model.Decompose(t, r, s);
    EXPECT_NEAR(t[0], 4, 1e-5f);
    EXPECT_NEAR(t[1], 5, 1e-5f);
    EXPECT_NEAR(t[2], 6, 1e-5f);
    EXPECT_NEAR(r[2], 0.5f * 57.295776f, 1e-3f);
    EXPECT_NEAR(s[0], 2, 1e-5f);
    EXPECT_NEAR(s[1], 7, 1e-5f);
}

// The per-frame interface over a GUI context (no window, no renderer).
namespace {
struct GuiFrames : ::testing::Test {
    ImGuiContext* context = nullptr;
    EditorView view;
    void SetUp() override {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1920, 1080);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        Gizmo::Context().Reset();
    }
    void TearDown() override {
        Gizmo::Context().Reset();
        ImGui::DestroyContext(context);
    }
    // One GUI frame with the mouse at `mouse`; returns Manipulate's result.
    bool Frame(KTVec2 mouse, bool down, float* matrix, int operation = TRANSLATE) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(mouse.x, mouse.y);
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        Gizmo::BeginFrame();
        Gizmo::SetOrthographic(true);
        Gizmo::SetRect(0, 0, 1920, 1080);
        const bool changed = Gizmo::Manipulate(view.view, view.projection, operation, LOCAL, matrix);
        ImGui::Render();
        return changed;
    }
    // Vertices the gizmo's window drew in the last frame in the colour.
    int VerticesOfColour(ImU32 colour) const {
        int n = 0;
        for (int i = 0; i < ImGui::GetDrawData()->CmdListsCount; ++i) {
            const ImDrawList* list = ImGui::GetDrawData()->CmdLists[i];
            for (const ImDrawVert& v : list->VtxBuffer) n += v.col == colour;
        }
        return n;
    }
};
} // namespace

using GizmoGuiFrameTest = GuiFrames;

TEST_F(GizmoGuiFrameTest, HoverHighlightsAndADragMovesTheMatrix) {
    const ImU32 hot = IM_COL32(255, 210, 40, 255);
    Model model{Transform()};
    Frame(kCentre + KTVec2(300, 300), false, model.m);
    EXPECT_GT(VerticesOfColour(IM_COL32(220, 60, 60, 255)), 0); // the x arrow is drawn
    EXPECT_EQ(VerticesOfColour(hot), 0);
    Frame(kCentre + KTVec2(60, 0), false, model.m);
    EXPECT_TRUE(Gizmo::IsOver());
    EXPECT_GT(VerticesOfColour(hot), 0);

    EXPECT_FALSE(Frame(kCentre + KTVec2(60, 0), true, model.m));
    EXPECT_TRUE(Gizmo::IsUsing());
    EXPECT_TRUE(Frame(kCentre + KTVec2(90, 20), true, model.m));
    EXPECT_NEAR(model.Translation().x, 20.0f, 1e-3f);
    EXPECT_NEAR(model.Translation().y, 0.0f, 1e-5f);
    EXPECT_FALSE(Frame(kCentre + KTVec2(90, 20), false, model.m));
    EXPECT_FALSE(Gizmo::IsUsing());
}

TEST_F(GizmoGuiFrameTest, AnotherWindowUnderTheMouseKeepsIt) {
    Model model{Transform()};
    auto frameWithWindow = [&](bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(kCentre.x + 60, kCentre.y);
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(kCentre.x, kCentre.y - 50));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("Inspector");
        ImGui::End();
        Gizmo::BeginFrame();
        Gizmo::SetRect(0, 0, 1920, 1080);
        Gizmo::Manipulate(view.view, view.projection, TRANSLATE, LOCAL, model.m);
        ImGui::Render();
    };
    frameWithWindow(false);
    frameWithWindow(false); // the GUI knows which window is hovered from the frame before
    frameWithWindow(true);
    EXPECT_FALSE(Gizmo::IsUsing());
}
