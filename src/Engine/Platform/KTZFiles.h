// KTZFiles.h
// Paths and folders. The engine builds paths with either separator ("GameData\Languages" +
// "\lang_es.json"); every file is opened through these helpers, which turn '\' into '/' first,
// so nothing else needs to care. Directory listings are sorted by name ignoring case, so that the
// import order and folder numbers are the same on every machine.
#pragma once

#include <string>
#include <vector>

namespace KTZ {

// The path with every '\' turned into '/'.
std::string NativePath(const std::string& path);
bool FileExists(const std::string& path);
// The size of a regular file in bytes; -1 when it is not one or cannot be told.
long long FileSize(const std::string& path);

// A path that a data file names (a scene to change to, a shader stage, a prefab, a save), made
// safe to open: '\' is a separator like '/', and a path that is empty, absolute or holds a ".."
// component is refused, so nothing a file says can reach outside the data root. "." components
// and doubled separators are dropped. False with `why` set ("is absolute", ...) when refused.
bool SafeDataPath(const std::string& named, std::string& out, std::string* why = nullptr);
// `folder` + '/' + a name from a file, the name checked as above; separators at the start of the
// name only join it to the folder ("GameData\Languages" + "\lang_es.json").
bool SafeDataPathIn(const std::string& folder, const std::string& name, std::string& out, std::string* why = nullptr);
bool DirectoryExists(const std::string& path);
// Whole file into `out`; false (and `out` untouched) when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);
// Writes through a temporary file in the same folder and renames it over the target, so a crash
// or a full disk never leaves a half-written file where a good one was.
bool WriteTextFileAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);

struct DirEntry {
    std::string name; // file or folder name, no path
    bool isDirectory = false;
};
// The entries of a folder ("." and ".." left out), sorted by name ignoring case; empty when the
// folder cannot be read.
std::vector<DirEntry> ListDirectory(const std::string& path);

// The folder that holds the running executable (empty when it cannot be told).
std::string ExecutableDirectory();

// Makes the working directory the data root: kept when it holds data/; otherwise the folder of
// the executable or one of its parents that does. Returns the root in use.
std::string EnterDataRoot(const std::string& executableDir);

// Single instance: takes an exclusive, non-blocking lock named after `name` in the user's runtime
// folder. False when another process holds it. The lock lasts until the process ends.
bool AcquireSingleInstanceLock(const std::string& name);

} // namespace KTZ
