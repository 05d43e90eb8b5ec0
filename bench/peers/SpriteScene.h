// SpriteScene.h
// The scene of the sprite comparison, shared by the engine's sprite benchmark and the peer
// programs beside it: N sprites of 32 x 32 pixels sharing one RGBA texture with alpha, scattered
// over a 1280 x 720 window from one seed, each moved every frame by its own velocity and bounced
// off the window edges. Positions are the engine's: the window centre is (0, 0), y up, and a
// sprite stands on its position (x - 16 .. x + 16, y .. y + 32).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace SpriteScene {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kSprite = 32.0f;

// A 32 x 32 soft disc: opaque in the middle, transparent at the corners; bottom row first.
inline std::vector<uint8_t> DiscPixels() {
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            uint8_t* p = &pixels[size_t((y * 32 + x) * 4)];
            p[0] = uint8_t(128 + x * 4);
            p[1] = uint8_t(128 + y * 4);
            p[2] = 200;
            p[3] = uint8_t(std::clamp(1.0f - d, 0.0f, 1.0f) * 255.0f);
        }
    return pixels;
}

struct Mover {
    float x, y, vx, vy;
};

inline std::vector<Mover> Scatter(int count) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> px(-kWidth / 2.0f + 16, kWidth / 2.0f - 16);
    std::uniform_real_distribution<float> py(-kHeight / 2.0f, kHeight / 2.0f - kSprite);
    std::uniform_real_distribution<float> speed(-4.0f, 4.0f);
    std::vector<Mover> movers(size_t(std::max(count, 0)));
    for (Mover& m : movers) {
        m.x = px(random);
        m.y = py(random);
        m.vx = speed(random);
        m.vy = speed(random);
    }
    return movers;
}

inline void Step(float& x, float& y, float& vx, float& vy) {
    x += vx;
    y += vy;
    if (x < -kWidth / 2.0f + 16 || x > kWidth / 2.0f - 16) vx = -vx;
    if (y < -kHeight / 2.0f || y > kHeight / 2.0f - kSprite) vy = -vy;
}

// Frames a case times after its warm-up, by sprite count.
inline int WarmUpFrames(int count) { return count >= 50000 ? 5 : 20; }

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace SpriteScene
