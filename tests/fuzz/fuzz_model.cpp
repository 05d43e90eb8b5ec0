// A .model file through its importer.
#include "FuzzSupport.h"

#include <memory>

#include "Resources/KTZImporters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KTZFuzz::StartEngine();
    const std::string path = KTZFuzz::WriteInput("fuzz.model", data, size);
    KTZ::ModelImporter importer;
    // Import returns a raw pointer that this harness must free; unique_ptr deletes it after each
    // input and also accepts null.
    std::unique_ptr<KTZ::IResource> resource(importer.Import(path, false));
    return 0;
}
