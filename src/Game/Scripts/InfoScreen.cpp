/*
 * Keeps a scene text object showing the localised string whose id is also that object's name.
 * Initialize looks the object up once and stores its serial, and Update then writes the string
 * through Text(), which checks that serial before each use. Screen types other than Permanent
 * return early from both. The lookup happens only in Initialize, so an id changed in Edit picks
 * another string for the same object.
 */
#include "Game/Scripts/InfoScreen.h"

#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZScene.h"
#include "Core/KTZSystems.h"
#include "Graphics/Components/KTZTextRenderable.h"
#include "Resources/KTZTextManager.h"

namespace Game {

void InfoScreen::FromJson(const KTZ::json& j) {
    textID = KTZ::ReadString(j, "textID");
    screenType = KTZ::ReadInt(j, "TypeOfScree");
}

void InfoScreen::ToJson(KTZ::json& j) {
    j["textID"] = textID;
    j["TypeOfScree"] = screenType;
}

void InfoScreen::Initialize() {
    // Cleared before the type test, so running Initialize again under another type leaves no old
    // target behind.
    textObject_ = nullptr;
    if (screenType != Permanent) return;
    textObject_ = KTZ::GetSystem<KTZ::Scene>()->FindObjectByName(textID);
    if (textObject_) textObjectSerial_ = textObject_->Serial();
}

KTZ::TextRenderable* InfoScreen::Text() const {
    // The text object may have been destroyed since: the serial tells a new object at its address apart.
    if (!textObject_ || !KTZ::GameObject::IsAlive(textObject_, textObjectSerial_)) return nullptr;
    return textObject_->GetComp<KTZ::TextRenderable>();
}

void InfoScreen::Update() {
    if (screenType != Permanent) return;
    if (KTZ::TextRenderable* text = Text()) text->SetText(KTZ::GetSystem<KTZ::TextManager>()->GetText(textID));
}

} // namespace Game

// Inspector -----------------------------------------------------------------------------------

#include <imgui.h>

#include <cstdio>

namespace Game {

bool InfoScreen::Edit() {
    char buffer[30];
    // The buffer holds 29 characters and the terminator; textID is assigned only when the field
    // reports an edit.
    std::snprintf(buffer, sizeof buffer, "%s", textID.c_str());
    if (ImGui::InputText("Set text ID", buffer, sizeof buffer)) textID = buffer;
    if (ImGui::CollapsingHeader("Set Text screen type")) {
        static const char* const kTypeNames[] = {"Interactable", "OneUse", "NPC", "Permanent"};
        for (int type = 0; type < 4; ++type)
            if (ImGui::Selectable(kTypeNames[type], screenType == type)) screenType = type;
    }
    return true;
}

} // namespace Game
