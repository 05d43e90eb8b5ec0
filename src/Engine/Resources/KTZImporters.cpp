#include "Resources/KTZImporters.h"

#include "Core/KTZArchetype.h"
#include "Core/KTZAssert.h"
#include "Core/KTZFactory.h"
#include "Core/KTZJsonFile.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZTexture.h"
#include "Graphics/KTZTextureAtlas.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

IResource* TextureImporter::Import(const std::string& path, bool lazy) {
    Factory* factory = GetSystem<Factory>();
    auto* resource = factory->Create<TResource<Texture>>();
    if (lazy) return resource;
    Texture* texture = factory->Create<Texture>();
    std::string error;
    if (!texture->LoadFromFile(path, &error)) {
        KTZ_REPORT_ERROR(true, "Texture %s; it is drawn as nothing", error.c_str());
        delete texture;
        return resource;
    }
    resource->SetRaw(texture, false);
    return resource;
}

IResource* ArchetypeImporter::Import(const std::string& path, bool lazy) {
    auto* resource = new TResource<Archetype>();
    if (lazy) return resource;
    auto* archetype = new Archetype();
    std::string error;
    if (!archetype->ReadFile(path, error)) {
        KTZ_REPORT_ERROR(true, "Prefab %s; it cannot be placed", error.c_str());
        delete archetype;
        return resource;
    }
    archetype->name = FilePath(path).Key();
    resource->SetRaw(archetype, false);
    return resource;
}

IResource* ShaderImporter::Import(const std::string& path, bool lazy) {
    Factory* factory = GetSystem<Factory>();
    auto* resource = factory->Create<TResource<Shader>>();
    if (lazy) return resource;
    Shader* shader = factory->Create<Shader>();
    shader->stage = FilePath(path).extension == ".frag" ? Shader::Fragment : Shader::Vertex;
    shader->CreateGLShader();
    if (!shader->Compile(path)) {
        // A compile failure has shown its log already; an empty or unreadable file has not.
        if (shader->source.empty())
            KTZ_REPORT_ERROR(true, "Shader stage \"%s\" %s; programs using it draw nothing", path.c_str(),
                             FileExists(path) ? "is empty" : "cannot be read");
        delete shader;
        return resource;
    }
    resource->SetRaw(shader, false);
    return resource;
}

namespace {

// The stage file a program description names under `key`; throws a located error when it names
// none, or a path outside the data folder, or a file that cannot be read.
std::string StagePath(const json& document, const char* key) {
    const std::string named = ReadString(document, key);
    std::string stage, why;
    if (!SafeDataPath(named, stage, &why))
        JsonReadFail("\"" + std::string(key) + "\" names \"" + named + "\", which " + why);
    const std::string extension = FilePath(stage).extension;
    if (extension != ".vert" && extension != ".frag")
        JsonReadFail("\"" + std::string(key) + "\" names \"" + named + "\", which is no .vert or .frag stage file");
    if (!FileExists(stage)) JsonReadFail("\"" + std::string(key) + "\" names \"" + named + "\", which cannot be read");
    return stage;
}

Shader* ImportStage(const std::string& stagePath) {
    IResource* resource = GetSystem<ResourceManager>()->Load(stagePath, false, false);
    auto* typed = dynamic_cast<TResource<Shader>*>(resource);
    return typed ? typed->Get() : nullptr;
}

} // namespace

IResource* ShaderProgramImporter::Import(const std::string& path, bool lazy) {
    Factory* factory = GetSystem<Factory>();
    auto* resource = factory->Create<TResource<ShaderProgram>>();
    if (lazy) return resource;

    std::string pixelPath, vertexPath;
    const bool described = ReadJsonDocument(
        path,
        [&](const json& document) {
            RequireObject(document, "a shader program (an object with \"VertexShader\" and \"PixelShader\")");
            pixelPath = StagePath(document, "PixelShader");
            vertexPath = StagePath(document, "VertexShader");
        },
        "the shader program draws nothing");
    if (!described) return resource;

    ShaderProgram* program = factory->Create<ShaderProgram>();
    Shader* fragment = ImportStage(pixelPath);
    Shader* vertex = ImportStage(vertexPath);
    // A stage that did not import has been reported by its own file; the program is not linked.
    if (!fragment || !vertex) {
        delete program;
        return resource;
    }
    for (Shader* stage : {fragment, vertex}) {
        const int slot = stage->stage == Shader::Fragment ? 1 : 0;
        program->DetachStage(slot);
        program->stages[slot] = stage;
    }
    if (GLActive() && !program->Link()) {
        delete program; // the link log has been shown
        return resource;
    }
    resource->SetRaw(program, false);
    return resource;
}

IResource* ModelImporter::Import(const std::string& path, bool lazy) {
    Factory* factory = GetSystem<Factory>();
    auto* resource = factory->Create<TResource<Model>>();
    if (lazy) return resource;
    Model* model = factory->Create<Model>();
    const bool centred = FilePath(path).fileName.find("Light") != std::string::npos;
    model->vertices = Model::QuadVertices(centred);
    model->Upload();
    resource->SetRaw(model, false);
    return resource;
}

} // namespace KTZ
