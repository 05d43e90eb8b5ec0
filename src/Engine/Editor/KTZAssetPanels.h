// KTZAssetPanels.h
// The "Resources" window (the folder tree of data, importing and dropped files) and the "Assets"
// window (the files of the selected folder as icons, opening scenes, placing and writing prefabs).
#pragma once

#include <cstdint>
#include <string>

namespace KTZ {

class Editor;
class GameObject;

// Bit n set: folder number n is highlighted in the folder tree.
extern uint32_t selectedFolderMask;

void DrawResources(Editor& editor);
void DrawAssets(Editor& editor);

// The tree of `folder`'s entries (sub-folders numbered from 1, files but ".json" as leaves).
void DrawFolderTree(Editor& editor, const std::string& folder);

// The label under an icon: names of 11 characters or more cut to 11 and "..".
std::string AssetLabel(const std::string& fileName);

// Copies every waiting dropped file into `folder` under its own name and imports it lazily. A
// name that is no plain file name, a file already there, or one that cannot be read or written is
// reported and skipped: nothing is copied over an existing file.
void CopyDroppedFiles(const std::string& folder);

// Writes `object` as "data/Prefabs/<name>.arch" (replacing the file whole) and imports it; a name
// that would lead out of data/Prefabs is refused. False when nothing was written.
bool WritePrefab(GameObject* object);

// The Assets window's click actions.
void OpenSceneFromAssets(Editor& editor, const std::string& fileName);
GameObject* PlacePrefab(Editor& editor, const std::string& fileName);

} // namespace KTZ
