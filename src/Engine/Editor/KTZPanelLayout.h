// KTZPanelLayout.h
// Where the editor's panels first open: left column (Object Manager above Resources), Inspector on
// the right, Assets along the bottom between them, so that none hides another. The designer may
// move them afterwards.
#pragma once

#include <imgui.h>

namespace KTZ {

enum class Panel { ObjectManager, Inspector, Resources, Assets };

inline void PlacePanel(Panel panel) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float top = 24.0f, side = 320.0f, right = 380.0f, bottom = 260.0f;
    const float half = (display.y - top) * 0.5f;
    ImVec2 pos, size;
    switch (panel) {
        case Panel::ObjectManager: pos = ImVec2(0, top), size = ImVec2(side, half); break;
        case Panel::Resources: pos = ImVec2(0, top + half), size = ImVec2(side, half); break;
        case Panel::Inspector: pos = ImVec2(display.x - right, top), size = ImVec2(right, display.y - top); break;
        case Panel::Assets:
            pos = ImVec2(side, display.y - bottom), size = ImVec2(display.x - side - right, bottom);
            break;
    }
    ImGui::SetNextWindowPos(pos, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
}

} // namespace KTZ
