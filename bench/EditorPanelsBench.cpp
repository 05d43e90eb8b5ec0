// The Object Manager and Inspector windows drawn for a scene of many objects, without a renderer:
// the CPU the panels add to one editor frame (GUI frame begun, both windows built, frame ended).
// Half of the objects sit at the top level, the other half one level down under closed nodes.
#include <benchmark/benchmark.h>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZPropertiesPanel.h"
#include "Editor/KTZObjectManagerPanel.h"
#include "Physics/KTZCollider.h"

#include <imgui.h>

#include <string>

namespace {

void BM_ObjectTreeAndInspector(benchmark::State& state) {
    const int count = int(state.range(0));
    KTZ::Scene* scene = KTZ::GetSystem<KTZ::Scene>();
    KTZ::Space* space = scene->AddSpace("Main");
    KTZ::Factory* factory = KTZ::GetSystem<KTZ::Factory>();
    KTZ::GameObject* parent = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* object = factory->Create<KTZ::GameObject>();
        object->name = "Object " + std::to_string(i);
        if (i % 2 == 0 || !parent) {
            space->AddChild(object);
            parent = object;
        } else {
            parent->AddChild(object);
        }
        object->AddComp<KTZ::TransformComp>();
    }
    KTZ::GameObject* selected = space->children.front();
    selected->AddComp<KTZ::Collider>();
    KTZ::Editor* editor = KTZ::GetSystem<KTZ::Editor>();
    editor->selection = {selected};

    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1920, 1080);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    for (auto _ : state) {
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        KTZ::DrawObjectManager(*editor);
        KTZ::DrawInspector(*editor);
        ImGui::Render();
    }
    ImGui::DestroyContext();
    editor->selection.clear();
    KTZ::DestroyAllSystems();
}
BENCHMARK(BM_ObjectTreeAndInspector)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
