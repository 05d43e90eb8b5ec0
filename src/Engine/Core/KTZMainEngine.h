// KTZMainEngine.h
// The engine object: start-up, the frame loop on the main thread, and the loop's end. The loop is
// also available frame by frame (BeginRun, ShouldContinue, RunFrame, EndRun) so that tests can
// drive it with scripted messages and a scripted clock.
#pragma once

#include <string>

#include "Core/KTZBase.h"

namespace KTZ {

class MainEngine : public IBase {
public:
    KTZ_RTTI(MainEngine, IBase)

    // Start-up in its fixed order; false after the first failing step.
    virtual bool Initialize();
    // The frame loop; returns after the scene has been shut down.
    void Run();

    // The loop, piece by piece.
    void BeginRun();       // before the first frame
    bool ShouldContinue(); // the loop check: Alt+F4, window closed, quit
    void RunFrame();       // one frame, in order
    void EndRun();         // the loop's end

    bool changeScene = false;
    std::string nextSceneName;
    int spawnPointId = 0;
    bool quit = false;
    bool editorActive = true;
    json config;

    // Where start-up reads the configuration (kept relative to the working directory).
    std::string configPath = "GameData/engine.config";

    // Reads `configPath` into `config` and "editorActive"; a bad file is reported naming it and the
    // defaults stay. Start-up calls it first.
    void ReadConfiguration();

private:
    void LoadStartScene(const std::string& path);
    void PumpMessages();
    void PauseCheck();
    void GameUpdate();
    void FullUpdate();
    void ChangeScene();
    void ImportAssetFolders();
};

} // namespace KTZ
