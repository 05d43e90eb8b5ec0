// KTZEditorPick.h
// Selecting objects by clicking on them in the editor view. An object is under a world point when
// the point lies in its box (see KTZEditorSnap.h) with the rotation ignored. Disabled objects,
// objects queued for destruction, objects under a disabled parent and objects whose renderable is
// hidden are never picked: the designer cannot see them.
#pragma once

#include <vector>

#include "Math/KTTransform.h"
#include "Math/KTVec2.h"

namespace KTZ {

class GameObject;
class Space;

// Whether the box of the world transform holds the point: abs(dx) * 2 <= w and abs(dy) * 2 <= h
// against the box's centre (x, y + h / 2).
bool BoxHolds(const Transform& world, const KTVec2& point);

// Every object of the space: its top-level objects, then the descendants of each of them.
void GatherObjects(const Space& space, std::vector<GameObject*>& out);

// The pickable objects of the space whose box holds the point, topmost first: the nearest to the
// camera (highest world z) first, and of equal depths the one later in the space first.
std::vector<GameObject*> ObjectsUnderPoint(const Space& space, const KTVec2& point);

// A click at the world point. Without `addToSelection` the selection becomes every object under
// the point, topmost first (empty when the click hit nothing); with it (Ctrl held) the topmost
// object under the point is added when it is not selected yet and the rest stays. Returns true
// when the designer should choose among several objects hit ("Select object").
bool PickObjects(const Space& space, const KTVec2& point, bool addToSelection, std::vector<GameObject*>& selection);

} // namespace KTZ
