// KTZTextManager.h
// The localised text table: every player-visible text of the current language by text id, and
// the font and atlas that language draws with. Languages are JSON files in "GameData\Languages":
// { "Texts": { "<id>": "<UTF-8 text>", ..., "FONT_TTF": "<font key>", "FONT_PNG": "<atlas key>" } }.
// A language change moves every text object (tag 5, top level or child of a top-level object) to
// the new language's font.
#pragma once

#include <map>
#include <set>
#include <string>

#include "Core/KTZBase.h"

namespace KTZ {

class TextManager : public IBase {
public:
    KTZ_RTTI(TextManager, IBase)

    // What GetText shows for an id the table lacks: "[missing: <id>]".
    static std::string MissingText(const std::string& id);

    // `name` is joined to the languages folder unchanged: one separator and a file name
    // ("\lang_es.json"). A name that would leave the folder, a file that is not JSON, lacks "Texts",
    // "FONT_TTF" or "FONT_PNG", or holds a text that is not a string is reported (naming the file
    // and the key) and changes nothing; a file that does not exist changes nothing either. True
    // when the table was replaced.
    bool LoadLanguage(const std::string& name);
    // The text of `id`, or MissingText(id) when the table has none.
    std::string GetText(const std::string& id);

    std::string languagesFolder = "GameData\\Languages";
    std::map<std::string, std::string> texts;
    std::string fontName;        // resource key of the current FontInfo (the ".ttf")
    std::string atlasName;       // resource key of its atlas texture (the ".png")
    std::string currentLanguage; // the name last loaded ("\lang_es.json"), empty before

private:
    void MoveTextObjectsToFont();
    std::set<std::string> missingShown_; // ids already told about on standard error
};

} // namespace KTZ
