/*
 * Owns the ImGui context and takes each GUI frame from start to drawing. Initialize must run
 * first, after the graphics system has settled glReady, which decides whether the OpenGL back-end
 * is used. NewFrame and Render then alternate, with frameOpen recording whether a frame is waiting
 * to be ended. Without a renderer, frames still run but nothing is drawn.
 */
#include "Editor/KTZGUI.h"

#include "Core/KTZSystems.h"
#include "Graphics/KTZGfxSystem.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

namespace KTZ {

GUI::~GUI() {
    // The back-end goes first because its shutdown still needs the ImGui context.
    if (rendererReady) ImGui_ImplOpenGL3_Shutdown();
    if (contextCreated) ImGui::DestroyContext();
    rendererReady = contextCreated = frameOpen = false;
}

void GUI::Initialize() {
    if (contextCreated) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    contextCreated = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the editor keeps its layout itself
    // Virtual-key codes, as the input feed sets them.
    io.KeyMap[ImGuiKey_Tab] = 9;
    io.KeyMap[ImGuiKey_LeftArrow] = 37;
    io.KeyMap[ImGuiKey_RightArrow] = 39;
    io.KeyMap[ImGuiKey_UpArrow] = 38;
    io.KeyMap[ImGuiKey_DownArrow] = 40;
    io.KeyMap[ImGuiKey_PageUp] = 33;
    io.KeyMap[ImGuiKey_PageDown] = 34;
    io.KeyMap[ImGuiKey_Home] = 36;
    io.KeyMap[ImGuiKey_End] = 35;
    io.KeyMap[ImGuiKey_Insert] = 45;
    io.KeyMap[ImGuiKey_Delete] = 46;
    io.KeyMap[ImGuiKey_Backspace] = 8;
    io.KeyMap[ImGuiKey_Space] = 32;
    io.KeyMap[ImGuiKey_Enter] = 13;
    io.KeyMap[ImGuiKey_Escape] = 27;
    // Both Enter keys share code 13, so the GUI sees them pressed together.
    io.KeyMap[ImGuiKey_KeyPadEnter] = 13;
    io.KeyMap[ImGuiKey_A] = 65;
    io.KeyMap[ImGuiKey_C] = 67;
    io.KeyMap[ImGuiKey_V] = 86;
    io.KeyMap[ImGuiKey_X] = 88;
    io.KeyMap[ImGuiKey_Y] = 89;
    io.KeyMap[ImGuiKey_Z] = 90;
    if (GetSystem<Graphics>()->glReady) {
        rendererReady = ImGui_ImplOpenGL3_Init("#version 330");
    } else {
        // No renderer: build the font atlas on the CPU so frames can still begin.
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The pixels are not used; the call is made for its side effect, as ImGui needs a built
        // atlas before NewFrame.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
}

void GUI::NewFrame() {
    if (!contextCreated) return;
    if (rendererReady) ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    frameOpen = true;
}

void GUI::Probe(const std::string& label) const {
    if (!itemProbe) return;
    // ImGui reports the rectangle of the last submitted item, so Probe has to directly follow its
    // widget.
    ImVec2 a = ImGui::GetItemRectMin();
    ImVec2 b = ImGui::GetItemRectMax();
    itemProbe(label, a.x, a.y, b.x, b.y);
}

void GUI::Render() {
    // The frameOpen test makes a second Render without a NewFrame between them do nothing.
    if (!contextCreated || !frameOpen) return;
    ImGui::Render();
    frameOpen = false;
    if (rendererReady) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace KTZ
