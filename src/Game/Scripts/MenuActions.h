// MenuActions.h
// The entries of the scene's button table that the game's options buttons run: language, volume, window size, fullscreen and vertical sync. Each gets the pressed button's
// object; the options they change are saved at once.
#pragma once

#include <vector>

#include "Core/KTZScene.h"

namespace Game {

void LanguageAction(KTZ::GameObject* button);   // 4
void VolumeAction(KTZ::GameObject* button);     // 6
void ResolutionAction(KTZ::GameObject* button); // 7
void FullscreenAction(KTZ::GameObject* button); // 8
void VSyncAction(KTZ::GameObject* button);      // 10

// Puts the entries above into their places of the table.
void FillMenuActions(std::vector<KTZ::ButtonAction>& actions);

} // namespace Game
