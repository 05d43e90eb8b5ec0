#include "Core/KTZFactory.h"
#include "Core/KTZLogicComp.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZTypeRegistration.h"

namespace KTZ {

// GameObject, Space and Archetype are registered on first use through Factory::Create<T>().
void RegisterCoreTypes(Factory& factory) {
    factory.Register<TransformComp>();
    factory.Register<LogicComp>();
}

} // namespace KTZ
