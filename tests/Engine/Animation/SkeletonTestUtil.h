// SkeletonTestUtil.h
// The committed test skeleton (tests/fixtures/skeleton, made by tools/skeletons/testrig.json) and
// objects that animate it. Its setup pose in skeleton units, y up:
//   box      white region tinted by its slot to (64, 128, 255), x -20..20, y 30..50
//   spun     green region on a bone turned 90 degrees: x -85..-75, y -20..20
//   flex     blue mesh weighted from "root" (bottom row) to "arm" (top row), x 50..70, y -80..-40;
//            the "pose" animation moves "arm" 30 further right, shearing the top of the mesh
//   clip     clipping polygon x -40..0, y -60..0, ending at slot "clipped"
//   clipped  yellow region x -30..30, y -40..-20 (only x -30..0 survives the clip)
//   after    cyan region x 10..30, y -35..-25, drawn after the clip ended
// Animations: "pose", "walk" (0.5 s; user events Step 0.1, Hit 0.3, Step 0.35), "long" (2 s).
#pragma once

#include <string>

#include "Animation/KTZSkeletonAnimComp.h"
#include "Animation/KTZSkeletonRenderable.h"
#include "Animation/KTZSpineData.h"
#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Resources/KTZResourceManager.h"

namespace KTZTest {

inline constexpr const char* kTestRigSpineData = "tests/fixtures/skeleton/TestRig.spinedata";

// Imports the test skeleton (the working directory is the repository root).
inline KTZ::TResource<KTZ::SpineData>* LoadTestRig() {
    return dynamic_cast<KTZ::TResource<KTZ::SpineData>*>(
        KTZ::GetSystem<KTZ::ResourceManager>()->Load(kTestRigSpineData, false, false));
}

// An object at (x, y) with a SkeletonAnimComp read from `animJson` and, with `drawn`, a
// SkeletonRenderable; OnCreate has run.
inline KTZ::GameObject* AddSkeletonObject(KTZ::Space* space, const KTZ::json& animJson, bool drawn, float x = 0,
                                          float y = 0) {
    KTZ::GameObject* object = KTZ::GetSystem<KTZ::Factory>()->Create<KTZ::GameObject>();
    object->name = "skeleton";
    space->AddChild(object);
    KTZ::TransformComp* t = object->AddComp<KTZ::TransformComp>();
    t->local.position = KTZ::KTVec3(x, y, 0);
    t->world = t->local;
    object->AddComp<KTZ::SkeletonAnimComp>()->FromJson(animJson);
    if (drawn) {
        auto* r = object->AddComp<KTZ::SkeletonRenderable>();
        r->fixedZ = true;
    }
    object->OnCreate();
    return object;
}

} // namespace KTZTest
