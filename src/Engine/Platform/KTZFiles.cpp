/*
 * Path, file and start-up helpers over the standard file system library and a few POSIX calls. The
 * path helpers normalise separators through NativePath; names found in data files pass through
 * SafeDataPath, which rebuilds a relative path from its text alone. Such relative paths resolve
 * against the working directory, so EnterDataRoot, which can take the result of
 * ExecutableDirectory, has to run before they are opened.
 */
#include "Platform/KTZFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace KTZ {

std::string NativePath(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(NativePath(path), ec);
}

long long FileSize(const std::string& path) {
    std::error_code ec;
    const std::string native = NativePath(path);
    // Folders and missing files stop here, so -1 stays distinct from the 0 of an empty file.
    if (!fs::is_regular_file(native, ec)) return -1;
    const auto size = fs::file_size(native, ec);
    return ec ? -1 : static_cast<long long>(size);
}

// Rebuilds the path component by component in `clean`. `out` is assigned only at the end, so a
// refused name leaves it as it was.
bool SafeDataPath(const std::string& named, std::string& out, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (named.empty()) return refuse("is empty");
    if (named.find('\0') != std::string::npos) return refuse("holds a NUL character");
    const std::string path = NativePath(named);
    if (path[0] == '/') return refuse("is absolute");
    std::string clean;
    size_t start = 0;
    // Each pass takes one component: "a//b/./c" gives "a", "", "b", "." and "c", and `clean` ends
    // as "a/b/c". The last component sets `start` to size + 1, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return refuse("leaves the data folder (\"..\")");
        if (!clean.empty()) clean += '/';
        clean += part;
    }
    // Reached by names such as "." or "./", whose components were all dropped.
    if (clean.empty()) return refuse("names no file");
    out = std::move(clean);
    return true;
}

// Only `name` is checked; `folder` is the caller's own and just gets its separators turned. A name
// made only of separators becomes empty and is refused.
bool SafeDataPathIn(const std::string& folder, const std::string& name, std::string& out, std::string* why) {
    size_t skip = 0;
    while (skip < name.size() && (name[skip] == '/' || name[skip] == '\\')) ++skip;
    std::string relative;
    if (!SafeDataPath(name.substr(skip), relative, why)) return false;
    const std::string base = NativePath(folder);
    out = base.empty() ? relative : (base.back() == '/' ? base : base + "/") + relative;
    return true;
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(NativePath(path), ec);
}

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file does not set the bad bit, so it reads as empty text and returns true.
    if (in.bad()) return false;
    out = buffer.str();
    return true;
}

// The temporary file sits beside the target because a rename replaces a file in one step only
// within one file system. Its name is fixed, so two writers of the same target would share it.
bool WriteTextFileAtomic(const std::string& path, const std::string& text, std::string* error) {
    const std::string target = NativePath(path);
    const std::string temp = target + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (error) *error = "cannot open \"" + temp + "\" for writing";
            return false;
        }
        out << text;
        // Pushes the buffered text out now, so that a full disk shows up in the test below and not
        // unseen in the destructor.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write \"" + temp + "\"";
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    // Make the bytes durable before the rename makes them the file.
    int fd = ::open(temp.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        if (error) *error = "cannot replace \"" + target + "\": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::vector<DirEntry> ListDirectory(const std::string& path) {
    std::vector<DirEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(NativePath(path), ec);
    if (ec) return entries;
    for (const fs::directory_entry& e : it) {
        // Separate from `ec`: an entry whose type cannot be told is still listed, as a non-folder.
        std::error_code typeError;
        entries.push_back({e.path().filename().string(), e.is_directory(typeError)});
    }
    auto lower = [](const std::string& s) {
        std::string l = s;
        // The cast matters: std::tolower is undefined for negative char values, which bytes of
        // non-ASCII names can be.
        for (char& c : l) c = char(std::tolower(static_cast<unsigned char>(c)));
        return l;
    };
    std::sort(entries.begin(), entries.end(), [&](const DirEntry& a, const DirEntry& b) {
        std::string la = lower(a.name), lb = lower(b.name);
        // Names equal but for case fall back to a byte comparison, so "A.png" always comes before
        // "a.png" whatever order the folder gave them in.
        return la != lb ? la < lb : a.name < b.name;
    });
    return entries;
}

std::string ExecutableDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string EnterDataRoot(const std::string& executableDir) {
    std::error_code ec;
    if (fs::is_directory("data", ec)) return fs::current_path(ec).string();
    if (!executableDir.empty()) {
        fs::path dir = fs::path(executableDir);
        // Tries the executable's folder and up to three parents. Both data/ and GameData/ are
        // required here, while the working directory above needs only data/.
        for (int up = 0; up < 4 && !dir.empty(); ++up) {
            if (fs::is_directory(dir / "data", ec) && fs::is_directory(dir / "GameData", ec)) {
                fs::current_path(dir, ec);
                if (!ec) return dir.string();
            }
            fs::path parent = dir.parent_path();
            // The root folder is its own parent, so the climb ends there.
            if (parent == dir) break;
            dir = parent;
        }
    }
    return fs::current_path(ec).string();
}

// The lock is on the open file, not on the file's existence, so a .lock file left by an earlier
// run does not block a new one. A second call with the same name in one process opens the file
// anew and gets false.
bool AcquireSingleInstanceLock(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    fs::path folder =
        (runtime && *runtime && fs::is_directory(runtime, ec)) ? fs::path(runtime) : fs::temp_directory_path(ec);
    fs::path lockPath = folder / (name + ".lock");
    // Never follow a link someone planted under the shared temp folder.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true; // no lock can be had at all: do not keep the player out
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true; // fd stays open: the lock lives as long as the process
}

} // namespace KTZ
