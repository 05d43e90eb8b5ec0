// Fade.h
// The full-screen fade: its object's picture goes from opaque to clear over the first 100 frames
// of a scene (fading out), and back to opaque over 100 frames once the scene handler starts the
// fade to the next scene (fading in). The scene handler waits for the fade to be opaque before it
// changes scene.
#pragma once

#include "Core/KTZLogicComp.h"

namespace KTZ {
class Renderable;
}

namespace Game {

class Fade : public KTZ::LogicComp {
public:
    KTZ_RTTI(Fade, LogicComp)

    // Caches the renderable and makes it opaque.
    void Initialize() override;
    void Update() override;
    bool Edit() override;

    // Starts the fade to opaque (the scene handler does this every frame once its time has come).
    void StartFadeIn() { fadingIn = true; }
    // The fade has been asked to cover the screen and now does.
    bool Covered() const { return coveredOnce; }
    float Alpha() const;

    KTZ::Renderable* renderable = nullptr;
    bool fadingOut = true;
    bool fadingIn = false;

private:
    bool coveredOnce = false;
};

} // namespace Game
