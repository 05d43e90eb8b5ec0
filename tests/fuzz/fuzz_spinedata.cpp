// A skeleton description (.spinedata) through its importer. The files it names are looked for
// beside it, in the scratch folder, so mostly its own reading is exercised.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return KTZFuzz::FuzzImport("skeleton.spinedata", data, size);
}
