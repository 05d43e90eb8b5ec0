/*
 * Ties a script component's registration to its lifetime; leaving uses FindSystem because the
 * LogicSystem may not exist then.
 */
#include "Core/KTZLogicComp.h"

#include "Core/KTZLogicSystem.h"
#include "Core/KTZSystems.h"

namespace KTZ {

LogicComp::~LogicComp() { LogicComp::RemoveFromSystem(); }

void LogicComp::AddToSystem() { GetSystem<LogicSystem>()->Add(this); }

void LogicComp::RemoveFromSystem() {
    if (LogicSystem* system = FindSystem<LogicSystem>()) system->Remove(this);
}

} // namespace KTZ
