// The skeleton run-time: reads skeleton JSON (editor version 4.1) and text atlases, poses bones,
// plays and cross-fades animations, and produces attachment vertices, UVs and clipped triangles.
//
// Layers, bottom up (each header only uses the ones above it in this list):
//   RigCommon.h         colours, enums, RigError and the error-report hook (SetErrorHandler)
//   RigAtlas.h          Atlas, AtlasPage, AtlasRegion and the TextureLoader the engine implements
//   RigAttachments.h    region, mesh (weighted or not, linked), clipping, point, bounding box;
//                       AtlasAttachmentLoader binds them to atlas regions
//   RigSkeletonData.h   shared setup data: bones, slots, skins, events, IK/transform constraints
//   RigAnimation.h      timelines (bone, colour, attachment, deform, draw order, event, constraint)
//   RigSkeletonJson.h   SkeletonJson: JSON file -> SkeletonData, or none with a message
//   RigSkeleton.h       Skeleton instance: Bone / Slot poses, world transforms, draw order, skins
//   RigAnimationState.h AnimationStateData (mix table), AnimationState with TrackEntry and listener
//   RigClipping.h       SkeletonClipping: convex clip polygons, triangle clipping with UVs
//
// Typical frame: state.Update(dt); state.Apply(skeleton); skeleton.UpdateWorldTransform(); then for
// each slot in skeleton.GetDrawOrder() compute its attachment's world vertices (and clip them).
//
// Errors: loads never throw on a bad file; they return none and pass a message that names the file
// and the fault to GetError()/the error hook. Only exceptions thrown by the TextureLoader itself
// (the engine throws a page path when an image is missing) pass through Atlas construction.
// Depends on the C++ standard library and nlohmann_json only; nothing of the engine.
#pragma once

#include "Animation/Runtime/RigAnimation.h"
#include "Animation/Runtime/RigAnimationState.h"
#include "Animation/Runtime/RigAtlas.h"
#include "Animation/Runtime/RigAttachments.h"
#include "Animation/Runtime/RigClipping.h"
#include "Animation/Runtime/RigCommon.h"
#include "Animation/Runtime/RigSkeleton.h"
#include "Animation/Runtime/RigSkeletonData.h"
#include "Animation/Runtime/RigSkeletonJson.h"
