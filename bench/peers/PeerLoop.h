// PeerLoop.h
// The timing of a peer program of the sprite comparison, the same as the engine benchmark's: a
// warm-up, then the timed frames, each finished (glFinish) before its time is taken; prints
// "median_fps <value>". With SPRITE_PEER_SHOT=<file>, one more frame is drawn without being shown
// and written there as a PPM image (to compare the peers' pictures with the engine's). Included
// after the program's OpenGL header.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "SpriteScene.h"

namespace SpriteScene {

// `frame(present)` moves and draws the scene, and shows it when `present` is true.
template <class Frame>
void TimeFrames(int count, int frames, Frame frame) {
    for (int i = 0; i < WarmUpFrames(count); ++i) frame(true);
    glFinish();
    std::vector<double> seconds;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame(true);
        glFinish();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (const char* path = std::getenv("SPRITE_PEER_SHOT")) {
        frame(false);
        std::vector<unsigned char> rgba(size_t(kWidth * kHeight * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (FILE* file = std::fopen(path, "wb")) {
            std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
            for (int y = kHeight - 1; y >= 0; --y)
                for (int x = 0; x < kWidth; ++x) std::fwrite(&rgba[size_t((y * kWidth + x) * 4)], 1, 3, file);
            std::fclose(file);
        }
    }
    const double median = Median(seconds);
    std::printf("median_fps %.4f\n", median > 0 ? 1.0 / median : 0.0);
}

} // namespace SpriteScene
