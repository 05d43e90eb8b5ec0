#include "Core/KTZLogicSystem.h"

namespace KTZ {

// Script components register here with the object model.
void LogicSystem::Update() {}

}  // namespace KTZ
