// PanelDriver.h
// The editor driver with what the panel tests add: the play scene loaded through File > Load, and
// a drag from one widget to another with the left button held.
#pragma once

#include <algorithm>

#include "Core/KTZScene.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionSystem.h"
#include "Engine/Editor/EditorDriver.h"

namespace KTZTest {

class PanelDriver : public EditorDriver {
public:
    // Starts the engine and loads tests/fixtures/editor/play.json (Hero in "Main", "Back" empty).
    bool StartWithPlayScene() {
        if (!Start()) return false;
        nextChoice = "data/Scenes/play.json";
        MenuClick("File", "Load");
        Frame();
        return KTZ::GetSystem<KTZ::Scene>()->name == "Play Field";
    }

    // Presses on the widget `from`, moves in steps to `to` and lets go there.
    void Drag(const std::string& from, const std::string& to) {
        ASSERT_TRUE(Has(from)) << "no widget \"" << from << "\"";
        ASSERT_TRUE(Has(to)) << "no widget \"" << to << "\"";
        const Rect a = items[from], b = items[to];
        const float ax = (a.x0 + a.x1) * 0.5f, ay = (a.y0 + a.y1) * 0.5f;
        const float bx = (b.x0 + b.x1) * 0.5f, by = (b.y0 + b.y1) * 0.5f;
        harness.platform.SetCursor(int(ax), int(ay));
        Frame();
        harness.platform.PushMessage(KTZ::WM_LBUTTONDOWN);
        Frame();
        for (int step = 1; step <= 4; ++step) {
            const float t = float(step) / 4.0f;
            harness.platform.SetCursor(int(ax + (bx - ax) * t), int(ay + (by - ay) * t + (step < 4 ? 12.0f : 0.0f)));
            Frame();
        }
        Frame();
        harness.platform.PushMessage(KTZ::WM_LBUTTONUP);
        Frame();
        Frame();
    }

    // Holds Ctrl while clicking `label`.
    void CtrlClick(const std::string& label) {
        harness.KeyDown(17);
        Frame();
        Click(label);
        harness.KeyUp(17);
        Frame();
    }
};

// Whether the collision system lists the collider (static or dynamic).
inline bool ColliderRegistered(KTZ::Collider* c) {
    auto* cs = KTZ::GetSystem<KTZ::CollisionSystem>();
    auto has = [c](const std::vector<KTZ::Collider*>& v) { return std::find(v.begin(), v.end(), c) != v.end(); };
    return has(cs->staticColliders) || has(cs->dynamicColliders);
}

} // namespace KTZTest
