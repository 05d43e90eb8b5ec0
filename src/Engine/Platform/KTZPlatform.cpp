/*
 * Keeps a non-owning pointer to the installed platform; while it is null, GetPlatform answers with
 * a headless instance built on first use.
 */
#include "Platform/KTZPlatform.h"
#include "Platform/KTZPlatformHeadless.h"

namespace KTZ {

namespace {
HeadlessPlatform& FallbackPlatform() {
    static HeadlessPlatform fallback;
    return fallback;
}
IPlatform* gPlatform = nullptr;
} // namespace

IPlatform& GetPlatform() { return gPlatform ? *gPlatform : FallbackPlatform(); }

IPlatform* SetPlatform(IPlatform* platform) {
    IPlatform* previous = gPlatform;
    gPlatform = platform;
    return previous;
}

} // namespace KTZ
