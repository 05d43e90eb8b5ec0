// KTZTextManager.h
// The localised text table, loaded from a language file under GameData/Languages.
#pragma once

#include <string>

#include "Core/KTZBase.h"

namespace KTZ {

class TextManager : public IBase {
public:
    KTZ_RTTI(TextManager, IBase)

    // `file` is joined to the languages folder ("\lang_es.json").
    void LoadLanguage(const std::string& file);

    std::string currentLanguage;
};

} // namespace KTZ
