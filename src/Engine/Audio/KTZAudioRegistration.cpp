#include "Core/KTZFactory.h"
#include "Core/KTZTypeRegistration.h"

namespace KTZ {

void RegisterAudioTypes(Factory& /*factory*/) {
    // The creatable classes of this subsystem are registered here as they are written.
}

} // namespace KTZ
