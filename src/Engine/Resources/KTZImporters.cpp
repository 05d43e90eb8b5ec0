/*
 * Turns asset paths into resources by one pattern: make an empty resource, stop there if the
 * import is lazy, otherwise build the object and hand it over with SetRaw. On failure the
 * half-built object is deleted and the empty resource is still returned, so callers get a resource
 * either way and must check whether it holds anything. Shader programs go a step further and fetch
 * their two stages through the resource manager, which leads back to the shader importer here.
 * Objects are passed on only when complete, so no partly loaded one is ever visible.
 */
#include "Resources/KTZImporters.h"

#include "Core/KTZArchetype.h"
#include "Core/KTZAssert.h"
#include "Core/KTZFactory.h"
#include "Core/KTZJsonFile.h"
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
    // The false says there is no old object to delete: the resource is new and has held nothing
    // yet.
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
    // Names the prefab by file name and extension without its directory, so "Prefabs/Box.arch"
    // becomes "Box.arch".
    archetype->name = FilePath(path).Key();
    resource->SetRaw(archetype, false);
    return resource;
}

IResource* ShaderImporter::Import(const std::string& path, bool lazy) {
    Factory* factory = GetSystem<Factory>();
    auto* resource = factory->Create<TResource<Shader>>();
    if (lazy) return resource;
    Shader* shader = factory->Create<Shader>();
    // The comparison is exact and case-sensitive, so ".FRAG" would give a vertex stage. The stage
    // is settled before the GL shader is made and compiled.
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

// The stage file a program description names under `key`, or empty (reported) when it does not.
std::string StagePath(const json& document, const char* key, const std::string& programPath) {
    // Checks in turn that the key is present, that it holds a string and that the file exists.
    // Each failure has its own report naming the program, which a failure inside the stage's own
    // import could not do.
    auto it = document.find(key);
    if (it == document.end()) {
        KTZ_REPORT_ERROR(true, "Shader program \"%s\" lacks \"%s\" (the path of its %s stage); it draws nothing",
                         programPath.c_str(), key, key[0] == 'V' ? "vertex" : "fragment");
        return {};
    }
    if (!it->is_string()) {
        KTZ_REPORT_ERROR(true,
                         "Shader program \"%s\": \"%s\" must be a string naming a stage file, not %s; it draws nothing",
                         programPath.c_str(), key, it->type_name());
        return {};
    }
    std::string stage = it->get<std::string>();
    if (!FileExists(stage)) {
        KTZ_REPORT_ERROR(true, "Shader program \"%s\": \"%s\" names \"%s\", which cannot be read; it draws nothing",
                         programPath.c_str(), key, stage.c_str());
        return {};
    }
    return stage;
}

// Loads the stage through the resource manager rather than importing it directly. The result is
// null when the resource is missing, is of another type, or is empty because its import failed.
// The shader remains held by its own resource; the caller only borrows the pointer.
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

    json document;
    std::string error;
    if (!ReadJsonFile(path, document, error)) {
        KTZ_REPORT_ERROR(true, "Shader program %s; it draws nothing", error.c_str());
        return resource;
    }
    if (!document.is_object()) {
        KTZ_REPORT_ERROR(true,
                         "Shader program \"%s\" must hold a JSON object with \"VertexShader\" and \"PixelShader\", not "
                         "%s; it draws nothing",
                         path.c_str(), document.type_name());
        return resource;
    }
    // The pixel stage is checked first and a failure returns at once, so a document with both
    // entries wrong reports only that one. No program object exists yet, so there is nothing to
    // delete.
    const std::string pixelPath = StagePath(document, "PixelShader", path);
    if (pixelPath.empty()) return resource;
    const std::string vertexPath = StagePath(document, "VertexShader", path);
    if (vertexPath.empty()) return resource;

    ShaderProgram* program = factory->Create<ShaderProgram>();
    // Both stages are loaded before either is tested, so if both are broken each gets its report
    // in the same run.
    Shader* fragment = ImportStage(pixelPath);
    Shader* vertex = ImportStage(vertexPath);
    // A stage that did not import has been reported by its own file; the program is not linked.
    if (!fragment || !vertex) {
        delete program;
        return resource;
    }
    for (Shader* stage : {fragment, vertex}) {
        // The slot follows the kind of shader that was loaded, not the JSON key that named it:
        // vertex goes to 0, fragment to 1.
        const int slot = stage->stage == Shader::Fragment ? 1 : 0;
        program->DetachStage(slot);
        program->stages[slot] = stage;
    }
    // With no GL active linking is skipped, and the program is still stored with its stages set.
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
    // Only the bare file name counts, case included: "SpotLight.model" is centred,
    // "Lights/Quad.model" is not.
    const bool centred = FilePath(path).fileName.find("Light") != std::string::npos;
    model->vertices = Model::QuadVertices(centred);
    // Uploading comes after the vertices are assigned, since they are the data it has to send.
    model->Upload();
    resource->SetRaw(model, false);
    return resource;
}

} // namespace KTZ
