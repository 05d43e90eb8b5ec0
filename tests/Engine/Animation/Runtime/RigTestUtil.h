// Helpers shared by the skeleton run-time tests (and the benchmark's sample rig).
#pragma once

#include "Animation/Runtime/Rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rigtest {

inline std::string Fixture(const std::string& name) { return std::string(RIG_FIXTURES) + "/" + name; }

// Records load/unload calls; hands out page numbers as renderer objects.
class RecordingLoader : public rig::TextureLoader {
public:
    void Load(rig::AtlasPage& page, const std::string& path) override {
        loaded.push_back(path);
        page.rendererObject = &tokens[loaded.size() - 1];
    }
    void Unload(void* object) override { unloaded.push_back(object); }
    std::vector<std::string> loaded;
    std::vector<void*> unloaded;
    int tokens[16] = {};
};

// Wraps skeleton sections in a 4.1 document: Doc(R"("bones": [...], "slots": [...])").
inline std::string Doc(const std::string& body, const std::string& version = "4.1.24") {
    return R"({"skeleton": {"spine": ")" + version + R"("}, )" + body + "}";
}

struct Loaded {
    std::unique_ptr<rig::SkeletonData> data;
    std::string error;
};

// Reads JSON text without an atlas (attachments get no texture region).
inline Loaded Read(const std::string& text, const std::string& name = "test.json") {
    rig::SkeletonJson reader(static_cast<rig::AttachmentLoader*>(nullptr));
    Loaded out;
    out.data = reader.ReadSkeletonData(text, name);
    out.error = reader.GetError();
    return out;
}

inline Loaded ReadWithAtlas(const std::string& text, const rig::Atlas& atlas, const std::string& name = "test.json") {
    rig::SkeletonJson reader(&atlas);
    Loaded out;
    out.data = reader.ReadSkeletonData(text, name);
    out.error = reader.GetError();
    return out;
}

// Collects listener calls as readable strings: "start:A", "event:mid", "complete:A" ...
class RecordingListener : public rig::AnimationStateListenerObject {
public:
    void Callback(rig::AnimationState*, rig::EventType type, rig::TrackEntry* entry, const rig::Event* event) override {
        static const char* names[] = {"start", "interrupt", "end", "complete", "dispose", "event"};
        std::string s = names[(int)type];
        s += ":";
        s += type == rig::EventType::Event ? event->GetData().name : entry->GetAnimation()->GetName();
        calls.push_back(s);
        if (event) lastEvent = *event;
    }
    std::vector<std::string> calls;
    rig::Event lastEvent;
};

} // namespace rigtest
