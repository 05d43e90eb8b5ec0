// Builds a synthetic skeleton (JSON text and atlas text) of a chosen size, shared by the
// benchmark and the tests that check it loads and poses.
#pragma once

#include <sstream>
#include <string>

namespace rigtest {

struct SampleRigSize {
    int bones = 60;
    int slots = 40;
    int meshes = 20; // the first slots get weighted meshes, the rest regions
    int meshVertices = 100;
    // One-bone IK constraints (each on its own bone, aimed at a leaf) and transform constraints.
    int ikConstraints = 0;
    int transformConstraints = 0;
};

inline std::string SampleRigAtlas() {
    return "sample.png\nsize: 512, 512\nfilter: Linear, Linear\nskin\nbounds: 0, 0, 256, 256\n"
           "part\nrotate: true\nbounds: 256, 0, 64, 128\noffsets: 4, 4, 72, 136\n";
}

// Bones form a binary tree; each mesh vertex is weighted half to its slot's bone, half to the parent.
// Animation "run" (1 s) keys every bone's rotation with Bézier curves and a third of them with translations.
inline std::string SampleRigJson(const SampleRigSize& size = {}) {
    std::ostringstream j;
    j << R"({"skeleton": {"spine": "4.1.24"}, "bones": [)";
    for (int i = 0; i < size.bones; ++i) {
        if (i) j << ",";
        j << R"({"name": "b)" << i << '"';
        if (i) j << R"(, "parent": "b)" << (i - 1) / 2 << R"(", "x": 12, "rotation": )" << (i * 7) % 40 - 20;
        j << R"(, "length": 10})";
    }
    j << R"(], "slots": [)";
    auto slotBone = [&](int s) { return size.bones - 1 - (s % (size.bones - 1)); };
    for (int s = 0; s < size.slots; ++s) {
        if (s) j << ",";
        j << R"({"name": "s)" << s << R"(", "bone": "b)" << slotBone(s) << R"(", "attachment": "a)" << s << R"("})";
    }
    j << "]";
    int order = 0;
    if (size.ikConstraints > 0) {
        j << R"(, "ik": [)";
        for (int i = 0; i < size.ikConstraints; ++i)
            j << (i ? "," : "") << R"({"name": "ik)" << i << R"(", "order": )" << order++ << R"(, "bones": ["b)"
              << 2 * i + 1 << R"("], "target": "b)" << size.bones - 1 - i << R"(", "mix": 0.7})";
        j << "]";
    }
    if (size.transformConstraints > 0) {
        j << R"(, "transform": [)";
        for (int i = 0; i < size.transformConstraints; ++i)
            j << (i ? "," : "") << R"({"name": "tc)" << i << R"(", "order": )" << order++ << R"(, "bones": ["b)"
              << 2 * i + 2 << R"("], "target": "b)" << size.bones - 1 - size.ikConstraints - i
              << R"(", "mixRotate": 0.5, "mixX": 0.2, "mixScaleX": 0, "mixScaleY": 0, "mixShearY": 0})";
        j << "]";
    }
    j << R"(, "skins": [{"name": "default", "attachments": {)";
    for (int s = 0; s < size.slots; ++s) {
        if (s) j << ",";
        j << R"("s)" << s << R"(": {"a)" << s << R"(": )";
        if (s < size.meshes) {
            int bone = slotBone(s), parent = (bone - 1) / 2;
            j << R"({"type": "mesh", "path": "skin", "hull": 4, "uvs": [)";
            for (int v = 0; v < size.meshVertices; ++v) {
                if (v) j << ",";
                j << (v % 10) / 9.0 << "," << (v / 10) / 9.0;
            }
            j << R"(], "triangles": [)";
            for (int t = 1; t + 1 < size.meshVertices; ++t) j << (t > 1 ? "," : "") << "0," << t << "," << t + 1;
            j << R"(], "vertices": [)";
            for (int v = 0; v < size.meshVertices; ++v) {
                if (v) j << ",";
                float x = (float)(v % 10) * 2, y = (float)(v / 10) * 2;
                j << "2," << bone << "," << x << "," << y << ",0.5," << parent << "," << x + 12 << "," << y << ",0.5";
            }
            j << "]}}";
        } else {
            j << R"({"path": "part", "width": 72, "height": 136, "rotation": 10}})";
        }
    }
    j << R"(}}], "animations": {"run": {"bones": {)";
    for (int i = 0; i < size.bones; ++i) {
        if (i) j << ",";
        j << R"("b)" << i << R"(": {"rotate": [{"time": 0, "value": 0, "curve": [0.2, 0, 0.3, 30]}, )"
          << R"({"time": 0.5, "value": 30, "curve": [0.7, 30, 0.8, 0]}, {"time": 1, "value": 0}])";
        if (i % 3 == 0) j << R"(, "translate": [{"time": 0}, {"time": 0.5, "x": 4, "y": -3}, {"time": 1}])";
        j << "}";
    }
    j << "}}}}";
    return j.str();
}

} // namespace rigtest
