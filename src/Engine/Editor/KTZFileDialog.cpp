/*
 * Lets the user browse folders and pick an existing file, in a modal loop that runs its own
 * frames. EnterFolder loads a folder's entries, Draw shows them and turns clicks or typed text
 * into a result, and OpenFileDialog repeats Draw until that result is no longer Open or the window
 * closes. The loop shares the GUI's frameOpen flag with the caller: a frame open on entry is ended
 * first, and a new one is begun before returning.
 */
#include "Editor/KTZFileDialog.h"

#include "Core/KTZInput.h"
#include "Core/KTZSystems.h"
#include "Core/KTZWindow.h"
#include "Editor/KTZGUI.h"
#include "Graphics/KTZGL.h"
#include "Graphics/KTZGfxSystem.h"
#include "Platform/KTZPlatform.h"

#include <imgui.h>

#include <cstring>
#include <filesystem>

namespace KTZ {

namespace {
std::string JoinPath(const std::string& folder, const std::string& name) {
    // The current folder adds no prefix, so a file in "." is given by its bare name.
    if (folder.empty() || folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}
} // namespace

FileDialog::FileDialog(std::string title_, std::string folder_) : title(std::move(title_)) { EnterFolder(folder_); }

void FileDialog::EnterFolder(const std::string& next) {
    std::filesystem::path p(NativePath(next));
    // This works on the text alone: "data/Scenes/.." becomes "data/", and the loop below trims the
    // slash while leaving a lone "/" intact.
    p = p.lexically_normal();
    std::string normal = p.generic_string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    folder = normal.empty() ? "." : normal;
    entries = ListDirectory(folder);
    problem.clear();
}

FileDialog::Result FileDialog::Draw() {
    Result result = Result::Open;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(640.0f, 420.0f), ImGuiCond_Always);
    std::string windowTitle = title + "##FileDialog";
    ImGui::Begin(windowTitle.c_str(), nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("Folder: %s", folder.c_str());
    GUI* gui = GetSystem<GUI>();
    // Going up at once is fine here because the loop over the entries has not started yet.
    if (ImGui::Button("Up")) EnterFolder(folder + "/..");
    gui->Probe("Up");
    ImGui::BeginChild("##entries", ImVec2(0.0f, -ImGui::GetFrameHeightWithSpacing() * 3.0f), true);
    // A clicked folder is only remembered, since EnterFolder replaces `entries` while the loop
    // below is still walking it.
    std::string enter;
    for (const DirEntry& entry : entries) {
        std::string label = entry.isDirectory ? entry.name + "/" : entry.name;
        std::string full = JoinPath(folder, entry.name);
        bool selected = !entry.isDirectory && full == pathBuffer;
        bool clicked = ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick);
        gui->Probe(label);
        if (clicked) {
            if (entry.isDirectory) {
                enter = full;
            } else {
                // The buffer takes at most 511 characters, cutting a longer path, whereas a double
                // click stores the full one in `path`.
                std::snprintf(pathBuffer, sizeof pathBuffer, "%s", full.c_str());
                if (ImGui::IsMouseDoubleClicked(0)) {
                    path = full;
                    result = Result::Chosen;
                }
            }
        }
    }
    ImGui::EndChild();
    bool submitted = ImGui::InputText("Path", pathBuffer, sizeof pathBuffer, ImGuiInputTextFlags_EnterReturnsTrue);
    gui->Probe("Path");
    if (!problem.empty()) ImGui::TextUnformatted(problem.c_str());
    bool ok = ImGui::Button("OK");
    gui->Probe("OK");
    if (ok || submitted) {
        std::string typed = pathBuffer;
        if (typed.empty()) {
            problem = "Choose a file first";
        } else if (DirectoryExists(typed)) {
            enter = typed;
        } else if (!FileExists(typed)) {
            problem = "\"" + typed + "\" does not exist";
        } else {
            path = typed;
            result = Result::Chosen;
        }
    }
    ImGui::SameLine();
    // This is assigned last, so Cancel wins over a choice made in the same frame.
    if (ImGui::Button("Cancel")) result = Result::Cancelled;
    gui->Probe("Cancel");
    ImGui::End();
    if (!enter.empty() && result == Result::Open) EnterFolder(enter);
    return result;
}

std::optional<std::string> OpenFileDialog(const std::string& title) {
    GUI* gui = GetSystem<GUI>();
    if (!gui->contextCreated) return std::nullopt;
    // The dialog's frames replace the caller's: end the one that is open and begin a fresh one
    // for the caller at the end.
    if (gui->frameOpen) {
        // The caller's unfinished frame is dropped without being drawn, and the flag is cleared by
        // hand because GUI::Render is not involved.
        ImGui::EndFrame();
        gui->frameOpen = false;
    }
    Window* window = GetSystem<Window>();
    Input* input = GetSystem<Input>();
    Graphics* graphics = GetSystem<Graphics>();
    FileDialog dialog(title);
    std::optional<std::string> chosen;
    std::vector<PlatformMessage> messages;
    while (window->open) {
        messages.clear();
        GetPlatform().PollMessages(messages);
        for (const PlatformMessage& m : messages) {
            // The frame in progress is still completed; the loop condition ends the dialog
            // afterwards.
            if (m.message == WM_QUIT) window->open = false;
            window->WindowProc(m);
        }
        // The order matters: input is updated, then fed to the GUI, and NewFrame works from what
        // was fed.
        input->Update();
        FeedGuiInput();
        gui->NewFrame();
        FileDialog::Result result = dialog.Draw();
        if (graphics->glReady) {
            glViewport(0, 0, window->width, window->height);
            glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        gui->Render();
        graphics->SwapBuffers();
        // The result is acted on only after Render and SwapBuffers, so a frame begun here is also
        // finished.
        if (result == FileDialog::Result::Chosen) chosen = dialog.path;
        if (result != FileDialog::Result::Open) break;
        GetPlatform().Sleep(1.0 / 60.0);
    }
    gui->NewFrame();
    return chosen;
}

} // namespace KTZ
