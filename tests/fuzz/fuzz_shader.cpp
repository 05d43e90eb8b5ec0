// A shader program description (.shader) and, through it, the stage files it names.
#include "FuzzSupport.h"

#include <memory>

#include "Resources/KTZImporters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KTZFuzz::StartEngine();
    const std::string path = KTZFuzz::WriteInput("program.shader", data, size);
    KTZ::ShaderProgramImporter importer;
    std::unique_ptr<KTZ::IResource> resource(importer.Import(path, false));
    return 0;
}
