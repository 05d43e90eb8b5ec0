// A language file as the text table loads it.
#include "FuzzSupport.h"

#include "Core/KTZSystems.h"
#include "Resources/KTZTextManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KTZFuzz::StartEngine();
    KTZFuzz::WriteInput("lang_fuzz.json", data, size);
    KTZ::TextManager* texts = KTZ::GetSystem<KTZ::TextManager>();
    texts->languagesFolder = KTZFuzz::ScratchFolder();
    texts->LoadLanguage("/lang_fuzz.json");
    return 0;
}
