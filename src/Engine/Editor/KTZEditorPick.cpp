// KTZEditorPick.cpp
#include "Editor/KTZEditorPick.h"

#include <algorithm>
#include <cmath>

#include "Core/KTZSpace.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/Components/KTZRenderable.h"

namespace KTZ {
namespace {

// Parents go in before their children, depth first. ObjectsUnderPoint relies on this order to
// settle equal depths.
void AppendDescendants(const GameObject& object, std::vector<GameObject*>& out) {
    for (GameObject* child : object.children) {
        out.push_back(child);
        AppendDescendants(*child, out);
    }
}

bool Pickable(const GameObject& object, const Space& space) {
    // The walk ends below the space, so the space's own flags are not consulted.
    for (const GameObject* o = &object; o && o != &space; o = o->parent)
        if (!o->enabled || o->destroyed) return false;
    // One hidden renderable is enough to refuse the object. Renderables of its parents are not
    // looked at.
    for (IComp* c : object.components)
        if (c->GetType()->IsA(Renderable::TypeOf()) && static_cast<const Renderable*>(c)->hide) return false;
    return true;
}

} // namespace

bool BoxHolds(const Transform& world, const KTVec2& point) {
    const float w = world.scale.x, h = world.scale.y;
    const float dx = point.x - world.position.x;
    // The position is on the bottom edge, so the centre lies half a height above it. At (10, 0)
    // with scale (4, 6) the centre is (10, 3), and the point (12, 6) is still held because edges
    // count.
    const float dy = point.y - (world.position.y + h * 0.5f);
    return std::fabs(dx) * 2.0f <= w && std::fabs(dy) * 2.0f <= h;
}

void GatherObjects(const Space& space, std::vector<GameObject*>& out) {
    out.insert(out.end(), space.children.begin(), space.children.end());
    for (GameObject* top : space.children) AppendDescendants(*top, out);
}

std::vector<GameObject*> ObjectsUnderPoint(const Space& space, const KTVec2& point) {
    std::vector<GameObject*> all;
    GatherObjects(space, all);
    std::vector<GameObject*> hits;
    for (auto it = all.rbegin(); it != all.rend(); ++it) { // later first, for equal depths
        GameObject* o = *it;
        const TransformComp* t = o->GetComp<TransformComp>();
        if (t && Pickable(*o, space) && BoxHolds(t->world, point)) hits.push_back(o);
    }
    // The sort must be stable: hits are already in reverse gathering order, and equal z values
    // have to keep it. Each hit was checked for a TransformComp, so the comparison can dereference
    // it.
    std::stable_sort(hits.begin(), hits.end(), [](GameObject* a, GameObject* b) {
        return a->GetComp<TransformComp>()->world.position.z > b->GetComp<TransformComp>()->world.position.z;
    });
    return hits;
}

bool PickObjects(const Space& space, const KTVec2& point, bool addToSelection, std::vector<GameObject*>& selection) {
    std::vector<GameObject*> hits = ObjectsUnderPoint(space, point);
    if (addToSelection) {
        // Only the topmost hit is considered; if it is already selected, the objects beneath it
        // are not tried instead.
        if (!hits.empty() && std::find(selection.begin(), selection.end(), hits.front()) == selection.end())
            selection.push_back(hits.front());
        return false;
    }
    selection = std::move(hits);
    return selection.size() > 1;
}

} // namespace KTZ
