// FuzzSupport.h
// What every fuzz target shares: the engine started once on the headless platform with the
// project's own data as working directory (so prefabs, shaders and images a seed names exist), a
// scratch folder for the input file, and report handlers that treat as a fault found any report
// that does not name the input file, and any assertion: both end the run like a crash would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace KTZFuzz {

// Starts the engine the first time it is called (a second call does nothing).
void StartEngine();
// Makes the project's source folder the working directory, without starting anything.
void EnterSourceRoot();
// Writes the input to `name` in the scratch folder and returns its path. Reports made until the
// next call must name that path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);
// The scratch folder the inputs are written to (no separator at the end).
std::string ScratchFolder();
// Writes the input to `name` and imports it through the importer the resource manager has for
// its extension, as the asset scan would; the resource is dropped again.
int FuzzImport(const std::string& name, const uint8_t* data, size_t size);
// Ends the run with a message when `message` does not name the current input file.
void ExpectNamesInput(const std::string& message, const char* what);

} // namespace KTZFuzz
