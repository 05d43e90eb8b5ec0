/*
 * Makes the state machine component and the do-nothing state creatable by name through the
 * factory.
 */
#include "Core/KTZFactory.h"
#include "Core/KTZTypeRegistration.h"
#include "StateMachine/KTZState.h"
#include "StateMachine/KTZSuperStateComp.h"

namespace KTZ {

void RegisterStateMachineTypes(Factory& factory) {
    factory.Register<SuperStateComp>();
    factory.Register<DummyState>();
}

} // namespace KTZ
