// InfoScreen.h
// Shows localised texts. Written so far: the permanent label (screen type 3), which keeps the text
// object named like its text id showing that id's text in the current language, refreshed every
// frame so that a language change shows at once. The dialogue-box types (0 interactable, 1 one
// use, 2 character) read and write their JSON but do nothing yet.
#pragma once

#include <cstdint>
#include <string>

#include "Core/KTZLogicComp.h"

namespace KTZ {
class GameObject;
class TextRenderable;
} // namespace KTZ

namespace Game {

class InfoScreen : public KTZ::LogicComp {
public:
    KTZ_RTTI(InfoScreen, LogicComp)

    enum ScreenType { Interactable = 0, OneUse = 1, NPC = 2, Permanent = 3 };

    // "textID" (string) and "TypeOfScree" (integer), both required.
    void FromJson(const KTZ::json& value) override;
    void ToJson(KTZ::json& value) override;
    // Permanent: finds the first object named exactly `textID` in the scene's spaces.
    void Initialize() override;
    // Permanent: SetText(GetText(textID)) on that object's text.
    void Update() override;
    // "Set text ID" and the screen type.
    bool Edit() override;

    // The text component shown, while its object lives.
    KTZ::TextRenderable* Text() const;

    bool open = false;
    std::string textID;
    bool used = false;
    int screenType = Interactable;

private:
    KTZ::GameObject* textObject_ = nullptr;
    uint64_t textObjectSerial_ = 0;
};

} // namespace Game
