// KTZArchetype.h
// Prefabs: one game-object document per ".arch" file. The resource manager keeps an Archetype per
// prefab file; scripts and the scene instance it into a space.
#pragma once

#include <string>

#include "Core/KTZBase.h"

namespace KTZ {

class GameObject;
class Space;

class Archetype : public IBase {
public:
    KTZ_RTTI(Archetype, IBase)

    // Reads the whole file as the prefab's document; false with `error` naming the file.
    bool ReadFile(const std::string& path, std::string& error);
    // Whether the archetype holds an object (a lazily imported prefab is empty until read).
    bool HoldsObject() const { return document.is_object(); }

    json document;
    std::string sourcePath; // for messages; empty for a document built in code
};

// Prefab instancing, steps 2 and 3: a new game object named `provisionalName`, added to `space`
// (AddChild), then read from `prefab`; the object takes the prefab's "name". OnCreate and
// Initialize are the caller's (a transform is usually adjusted in between). A prefab that cannot be
// read is reported naming `source` (and where in it); nothing is left in the space and the result
// is null.
GameObject* InstantiatePrefab(const json& prefab, Space* space, const std::string& provisionalName,
                              const std::string& source);
GameObject* InstantiatePrefab(const Archetype& archetype, Space* space, const std::string& provisionalName);

} // namespace KTZ
