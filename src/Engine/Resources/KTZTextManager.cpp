#include "Resources/KTZTextManager.h"

namespace KTZ {

// The texts themselves come with the language files; the choice is remembered already.
void TextManager::LoadLanguage(const std::string& file) { currentLanguage = file; }

} // namespace KTZ
