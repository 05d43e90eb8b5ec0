/*
 * Requests a change to a named scene, either after a set time or from a button. Update compares
 * the elapsed time with two thresholds, starting the fade after the first and calling ChangeScene
 * after the second. ChangeScene copies the target and spawn point into MainEngine and raises its
 * flag, so both fields must hold their final values before the call.
 */
#include "Game/Scripts/SceneHandler.h"

#include "Core/KTZFrc.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZScene.h"
#include "Core/KTZSystems.h"
#include "Game/Scripts/Fade.h"

namespace Game {

using namespace KTZ;

SceneHandler::SceneHandler() : stopwatchStart(FRC::Now()) {}

void SceneHandler::FromJson(const json& value) {
    changesWithTime = ReadBool(value, "ChangesWithTime");
    timeToChange = ReadFloat(value, "TimeToChange");
    timeToFade = ReadFloat(value, "TimeToFade");
    changeToScene = ReadString(value, "ChangeToScene");
    ReadOptional(value, "SpawnPointID", spawnPointId);
}

void SceneHandler::ToJson(json& value) {
    value["ChangesWithTime"] = changesWithTime;
    value["TimeToChange"] = timeToChange;
    value["TimeToFade"] = timeToFade;
    value["ChangeToScene"] = changeToScene;
    value["SpawnPointID"] = spawnPointId;
}

void SceneHandler::Initialize() {
    // Restarts the count, so time between construction and initialization does not use up the
    // delay.
    if (changesWithTime) stopwatchStart = FRC::Now();
}

double SceneHandler::Elapsed() const { return (FRC::Now() - stopwatchStart) * stopwatchScale; }

void SceneHandler::Update() {
    // Without the timer the skip inputs below are not read either.
    if (!changesWithTime) return;
    const double elapsed = Elapsed();
    Fade* fade = nullptr;
    // With a fade time of 3 and a change time of 5, the fade starts after 3 and the scene goes
    // after 5, once covered. With 6 and 5, `fade` is still null at 5, so the scene goes uncovered,
    // as it does without a Fade object.
    if (elapsed > timeToFade) {
        GameObject* fadeObject = GetSystem<Scene>()->FindObjectByName("Fade");
        fade = fadeObject ? fadeObject->GetComp<Fade>() : nullptr;
        if (fade && !fade->Covered()) fade->StartFadeIn();
    }
    // A fade that has started covers the screen before the scene goes.
    if (elapsed > timeToChange && (!fade || fade->Covered())) ChangeScene();
    Input* input = GetSystem<Input>();
    bool skip = input->MouseTriggered(0) || input->KeyTriggered(kKeySpace) || input->KeyTriggered(kKeyEscape) ||
                input->KeyTriggered(kKeyEnter);
    if (!skip && input->pads[0].connected)
        skip = input->PadButtonTriggered(0, kPadA) || input->PadButtonTriggered(0, kPadStart);
    // A skip waits for neither the time nor the fade. If the timer also fired this frame, the
    // second call just sets the same values again.
    if (skip) ChangeScene();
}

void SceneHandler::ChangeScene() {
    MainEngine* engine = GetSystem<MainEngine>();
    engine->changeScene = true;
    engine->nextSceneName = changeToScene;
    engine->spawnPointId = spawnPointId;
}

void SceneHandlerButtonAction(GameObject* button) {
    if (!button) return;
    if (auto* handler = button->GetComp<SceneHandler>()) handler->ChangeScene();
}

} // namespace Game

// Inspector -----------------------------------------------------------------------------------

#include <imgui.h>

#include <cstdio>

namespace Game {

bool SceneHandler::Edit() {
    ImGui::Checkbox("Changes with time", &changesWithTime);
    if (changesWithTime) {
        ImGui::InputFloat("Time till changes", &timeToChange, 0.0f, 0.0f, "%.3f");
        ImGui::InputFloat("Time till it starts fading", &timeToFade, 0.0f, 0.0f, "%.3f");
    }
    // While the field is being edited the GUI keeps its own copy of the text.
    char buffer[30];
    // Room for 29 characters and the terminator; the scene name is replaced when Enter is pressed.
    std::snprintf(buffer, sizeof buffer, "%s", changeToScene.c_str());
    if (ImGui::InputText("Scene to change to", buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue))
        changeToScene = buffer;
    ImGui::InputInt("Spawn ID", &spawnPointId, 1, 100);
    return true;
}

} // namespace Game
