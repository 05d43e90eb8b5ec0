// ObjectModelTestUtil.h
// Shared pieces of the object-model tests: a fresh system table with the factory filled, and small
// components that record what happens to them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZLogicComp.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "common/ReportTrap.h"

namespace KTZTest {

// Everything that happened to the probes of a test, in order ("Update A", "OnCreate B", ...).
inline std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

// A script component that logs its stages under its owner's name. "value" (optional integer) is
// its one stored field.
struct Probe : KTZ::LogicComp {
    KTZ_RTTI(Probe, LogicComp)
    void FromJson(const KTZ::json& j) override { KTZ::ReadOptional(j, "value", value); }
    void ToJson(KTZ::json& j) override { j["value"] = value; }
    void OnCreate() override { Log("OnCreate"); }
    void Initialize() override { Log("Initialize"); }
    void Shutdown() override {
        Log("Shutdown");
        LogicComp::Shutdown();
    }
    void Update() override {
        ++updates;
        Log("Update");
    }
    void Log(const char* what) { ProbeLog().push_back(std::string(what) + " " + (owner ? owner->name : "?")); }
    int value = 0;
    int updates = 0;
};

// A component with required keys of several types, for the reading errors.
struct Door : KTZ::IComp {
    KTZ_RTTI(Door, IComp)
    void FromJson(const KTZ::json& j) override {
        isStatic = KTZ::ReadBool(j, "Static");
        speed = KTZ::ReadFloat(j, "Speed");
        key = KTZ::ReadString(j, "Key");
    }
    void ToJson(KTZ::json& j) override {
        j["Static"] = isStatic;
        j["Speed"] = speed;
        j["Key"] = key;
    }
    bool isStatic = false;
    float speed = 0;
    std::string key;
};

// A component that indexes its document directly, as a careless reader would.
struct RawReader : KTZ::IComp {
    KTZ_RTTI(RawReader, IComp)
    void FromJson(const KTZ::json& j) override { count = j.at("count").get<int>(); }
    int count = 0;
};

// Something that is a transform but not "the" transform (colliders are built like this).
struct ShapeTransform : KTZ::TransformComp {
    KTZ_RTTI(ShapeTransform, TransformComp)
};

// A fresh system table with every built-in class and the probes registered; reports trapped.
class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        KTZ::DestroyAllSystems();
        ProbeLog().clear();
        KTZ::Factory* f = KTZ::GetSystem<KTZ::Factory>();
        f->RegisterAll();
        f->Register<Probe>();
        f->Register<Door>();
        f->Register<RawReader>();
        f->Register<ShapeTransform>();
    }
    void TearDown() override {
        KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
        KTZ::DestroyAllSystems();
    }
    KTZ::Scene* scene() { return KTZ::GetSystem<KTZ::Scene>(); }
    // A space of the scene, read from `text` and OnCreate'd.
    KTZ::Space* LoadSpace(const std::string& text) {
        KTZ::Space* s = scene()->AddSpace("default");
        s->FromJson(KTZ::json::parse(text));
        s->OnCreate();
        return s;
    }

    ReportTrap reports;
};

// A game-object document: {"name", "uid", "tag", "components", "children"}.
inline KTZ::json ObjectJson(const std::string& name, KTZ::json components = nullptr, KTZ::json children = nullptr,
                            int tag = 0) {
    return KTZ::json{
        {"name", name}, {"uid", 4294967295u}, {"tag", tag}, {"components", components}, {"children", children}};
}

} // namespace KTZTest
