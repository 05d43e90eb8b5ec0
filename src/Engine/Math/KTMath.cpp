#include "Math/KTMath.h"

namespace KTZ {

namespace {
// A 15-bit linear congruential generator: cheap, deterministic and with the output range
// the game's random floats were tuned for.
unsigned g_randState = 1;
} // namespace

int RandInt() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFFu);
}

void SeedRand(unsigned seed) { g_randState = seed; }

float RandFloat01() { return static_cast<float>(RandInt() / 32767.0); }

float RandFloat(float a, float b) { return static_cast<float>(RandInt() / 32767.0 * (b - a) + a); }

} // namespace KTZ
