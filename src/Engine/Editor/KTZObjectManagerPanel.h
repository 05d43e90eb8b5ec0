// KTZObjectManagerPanel.h
// The "Object Manager" window: creating, deleting, cloning and re-parenting objects, and the object
// tree of every space with the editor's selection.
#pragma once

#include <vector>

#include "Core/KTZOwnedList.h"

namespace KTZ {

class Editor;
class GameObject;
class Space;

// A copy of `source` beside it under its parent, renamed as Clone names copies, created and
// initialised.
GameObject* CloneObject(GameObject* source);

// Draws the window for this frame.
void DrawObjectManager(Editor& editor);

// The tree lines of `objects` (and of the children of open nodes). True when a drop re-parented
// an object in this frame: the lists changed, so nothing more of the tree is drawn.
bool DrawObjectTree(Editor& editor, const OwnedList<GameObject>& objects, bool indented);

// Re-parents `dropped` under `target` in the object tree and the transform hierarchy. Refused
// (false) when `dropped` is `target` or one of its ancestors, which would make a loop.
bool ReparentObject(GameObject* dropped, GameObject* target);

} // namespace KTZ
