// KTZPropertiesPanel.h
// The "Inspector" window: name, tag, space and components of the selected object.
#pragma once

#include <string>
#include <vector>

namespace KTZ {

class Editor;
class GameObject;
class Space;

// Moves `object` (children first) into `space`: its components leave their systems, a top-level
// object changes from one space's children to the other's, a nested one keeps its parent; then the
// components join their systems again, now under the new space.
void MoveToSpace(GameObject* object, Space* space);

// The component types Add Component offers for `object`, in name order: every creatable component
// type but LogicComp and TransformComp, without the types it already has (Collider excepted).
std::vector<std::string> AddableComponents(const GameObject* object);

// Draws the window for this frame.
void DrawInspector(Editor& editor);

} // namespace KTZ
