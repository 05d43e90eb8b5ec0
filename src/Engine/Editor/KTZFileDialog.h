// KTZFileDialog.h
// The editor's file-open dialog, drawn with the GUI: the entries of a folder (name order, ignoring
// case), a path field, OK and Cancel. OpenFileDialog runs it modally with frames of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/KTZFiles.h"

namespace KTZ {

class FileDialog {
public:
    enum class Result { Open, Chosen, Cancelled };

    explicit FileDialog(std::string title, std::string folder = "data/Scenes");

    // Draws the dialog inside the current GUI frame; Chosen once a file has been picked (see
    // `path`), Cancelled once it has been dismissed.
    Result Draw();
    // Shows another folder (".." goes up one level).
    void EnterFolder(const std::string& folder);

    std::string title;
    std::string folder;
    std::vector<DirEntry> entries;
    std::string path; // the chosen file, once Draw answered Chosen
    char pathBuffer[512] = {};
    std::string problem; // why OK did not close the dialog
};

// Shows the dialog until a file is picked or it is cancelled (or the window closes), blocking the
// game loop meanwhile. The chosen path, or nothing.
std::optional<std::string> OpenFileDialog(const std::string& title);

} // namespace KTZ
