// A sound file (.mp3) through its importer.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return KTZFuzz::FuzzImport("sound.mp3", data, size);
}
