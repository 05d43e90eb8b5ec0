/*
 * Makes the skeleton data, its resource wrapper and the two skeleton components known to the
 * factory that the caller passes in.
 */
#include "Animation/KTZSkeletonAnimComp.h"
#include "Animation/KTZSkeletonRenderable.h"
#include "Animation/KTZSpineData.h"
#include "Core/KTZFactory.h"
#include "Core/KTZTypeRegistration.h"
#include "Resources/KTZResource.h"

namespace KTZ {

void RegisterAnimationTypes(Factory& factory) {
    factory.Register<SpineData>();
    factory.Register<TResource<SpineData>>();
    factory.Register<SkeletonAnimComp>();
    factory.Register<SkeletonRenderable>();
}

} // namespace KTZ
