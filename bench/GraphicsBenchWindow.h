// GraphicsBenchWindow.h
// The window and GL context the drawing benchmarks share: one SDL platform and one window for the
// whole run, the factory and importers registered, the graphics system initialised with vertical
// synchronisation off.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "Core/KTZFactory.h"
#include "Core/KTZSystems.h"
#include "Core/KTZWindow.h"
#include "Graphics/KTZGfxSystem.h"
#include "Platform/KTZPlatform.h"
#include "Resources/KTZResourceManager.h"

// The graphics system ready to draw into a `width` x `height` window, or null (the state told
// why) when there is no display, window or GL context.
inline KTZ::Graphics* StartGraphicsBench(benchmark::State& state, int width, int height) {
    static std::unique_ptr<KTZ::IPlatform> platform = KTZ::CreateSdlPlatform();
    static bool windowMade = false;
    if (!platform) {
        state.SkipWithError("no display");
        return nullptr;
    }
    KTZ::SetPlatform(platform.get());
    KTZ::GetSystem<KTZ::Factory>()->RegisterAll();
    KTZ::GetSystem<KTZ::ResourceManager>()->RegisterImporters();
    KTZ::Window* window = KTZ::GetSystem<KTZ::Window>();
    if (!windowMade) {
        if (!window->Create()) {
            state.SkipWithError("no window");
            return nullptr;
        }
        windowMade = true;
    }
    window->SetSize(width, height);
    KTZ::Graphics* graphics = KTZ::GetSystem<KTZ::Graphics>();
    graphics->Initialize();
    if (!graphics->glReady) {
        state.SkipWithError("no OpenGL context");
        return nullptr;
    }
    graphics->SetVSync(false);
    return graphics;
}
