// A font file (.ttf) through its importer.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return KTZFuzz::FuzzImport("font.ttf", data, size);
}
