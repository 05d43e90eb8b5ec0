/*
 * Reads a prefab file into a JSON document and builds game objects from such documents. ReadFile
 * fills the Archetype; the InstantiatePrefab overload taking an Archetype only picks the name for
 * messages and hands its document to the other, which does the work. A build that fails with a
 * read error is undone before null is returned.
 */
#include "Core/KTZArchetype.h"

#include "Core/KTZAssert.h"
#include "Core/KTZFactory.h"
#include "Core/KTZJsonFile.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"

namespace KTZ {

bool Archetype::ReadFile(const std::string& path, std::string& error) {
    json read;
    if (!ReadJsonFile(path, read, error)) return false;
    if (!read.is_object()) {
        error = path + ": a prefab must hold one game object (a JSON object), not " + JsonTypeText(read);
        return false;
    }
    // Both members change only after the checks, so a failed read leaves the earlier prefab in
    // place.
    document = std::move(read);
    sourcePath = path;
    return true;
}

GameObject* InstantiatePrefab(const json& prefab, Space* space, const std::string& provisionalName,
                              const std::string& source) {
    GameObject* object = GetSystem<Factory>()->Create<GameObject>();
    object->name = provisionalName;
    object->space = space;
    // Joined before reading, so the failure path has to take it out again.
    if (space) space->AddChild(object);
    try {
        object->FromJson(prefab);
    } catch (const JsonReadError& e) {
        // Out of the space and deleted (the space owned it).
        if (object->parent)
            object->parent->RemoveChild(object);
        else
            delete object;
        KTZ_REPORT_ERROR(true, "%s: %s; the prefab was not placed", source.empty() ? "prefab" : source.c_str(),
                         e.what());
        return nullptr;
    }
    return object;
}

GameObject* InstantiatePrefab(const Archetype& archetype, Space* space, const std::string& provisionalName) {
    const std::string& source = archetype.sourcePath.empty() ? archetype.name : archetype.sourcePath;
    return InstantiatePrefab(archetype.document, space, provisionalName, source);
}

} // namespace KTZ
