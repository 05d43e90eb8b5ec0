// KTZEditor.h
// The in-game editor. Its enabled flag selects edit mode (the frame runs the transform pass only);
// play and stop switch it.
#pragma once

#include <string>

#include "Core/KTZBase.h"
#include "Core/KTZScene.h"

namespace KTZ {

class Editor : public IBase {
public:
    KTZ_RTTI(Editor, IBase)

    void Update();
    // Forgets the per-scene state, then loads the scene file (OnCreate run, Initialize not).
    // False when the file could not be loaded: the current scene stays.
    bool LoadScene(const std::string& path);
    // The same with a scene already read (the scene change reads its target before it starts).
    void LoadScene(Scene::Prepared& prepared);
    // Runs after a scene has been read at start-up.
    void AfterSceneLoad();
};

} // namespace KTZ
