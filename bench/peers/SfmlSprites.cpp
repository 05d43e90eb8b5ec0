// The sprite comparison's scene (SpriteScene.h) with SFML: one sf::VertexArray of quads rebuilt
// every frame from the sprite positions and drawn with one call, the texture smooth (filtered
// linearly) and blended with alpha.
//   peer_sfml_sprites <sprites> <timed frames>
// prints "median_fps <value>" (frame: move, draw, display, finish; see PeerLoop.h).
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <cstdlib>
#include <vector>

#include "PeerLoop.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    sf::RenderWindow window(sf::VideoMode(SpriteScene::kWidth, SpriteScene::kHeight), "sfml sprites",
                            sf::Style::Titlebar | sf::Style::Close);
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);

    // SFML's images are top row first.
    const std::vector<uint8_t> bottomFirst = SpriteScene::DiscPixels();
    std::vector<uint8_t> pixels(bottomFirst.size());
    for (int row = 0; row < 32; ++row)
        std::copy_n(&bottomFirst[size_t((31 - row) * 32 * 4)], 32 * 4, &pixels[size_t(row * 32 * 4)]);
    sf::Texture texture;
    texture.create(32, 32);
    texture.update(pixels.data());
    texture.setSmooth(true);

    std::vector<SpriteScene::Mover> movers = SpriteScene::Scatter(count);
    sf::VertexArray quads(sf::Quads, movers.size() * 4);
    const float s = SpriteScene::kSprite;
    auto frame = [&](bool present) {
        sf::Event event;
        while (window.pollEvent(event)) {}
        for (size_t i = 0; i < movers.size(); ++i) {
            SpriteScene::Mover& m = movers[i];
            SpriteScene::Step(m.x, m.y, m.vx, m.vy);
            // Window pixels, y down: the engine's bottom-anchored sprite at (x, y).
            const float left = m.x + SpriteScene::kWidth / 2.0f - s / 2.0f;
            const float top = SpriteScene::kHeight / 2.0f - m.y - s;
            sf::Vertex* q = &quads[i * 4];
            q[0].position = {left, top};
            q[1].position = {left + s, top};
            q[2].position = {left + s, top + s};
            q[3].position = {left, top + s};
            q[0].texCoords = {0, 0};
            q[1].texCoords = {s, 0};
            q[2].texCoords = {s, s};
            q[3].texCoords = {0, s};
        }
        window.clear(sf::Color::Black);
        window.draw(quads, &texture);
        if (present) window.display();
    };
    SpriteScene::TimeFrames(count, frames, frame);
    return 0;
}
