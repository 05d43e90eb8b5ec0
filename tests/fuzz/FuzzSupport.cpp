#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "Animation/Runtime/RigCommon.h"
#include "Core/KTZAssert.h"
#include "Core/KTZFactory.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSystems.h"
#include "Game/GameRegistration.h"
#include "Platform/KTZPlatformHeadless.h"
#include "Resources/KTZFilePath.h"
#include "Resources/KTZImporters.h"
#include "Resources/KTZResourceManager.h"

namespace KTZFuzz {

namespace {
std::string& CurrentInput() {
    static std::string path;
    return path;
}

const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        // In memory where there is such a folder: rewriting a file on disk for every input costs a
        // flush of the disk each time.
        std::error_code ec;
        const bool shm = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0;
        std::string pattern =
            ((shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) / "ktz-fuzz-XXXXXX")
                .string();
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        return std::filesystem::path(made);
    }();
    return folder;
}

// Ends the run as a crash. The runner closes standard error to keep the reports of the engine out
// of its log, so the reason also goes to the file KTZ_FUZZ_LOG names.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "fuzz: %s\n", why.c_str());
    if (const char* log = std::getenv("KTZ_FUZZ_LOG"))
        if (FILE* out = std::fopen(log, "a")) {
            std::fprintf(out, "fuzz: %s\n", why.c_str());
            std::fclose(out);
        }
    std::abort();
}

void InstallHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    KTZ::SetReportHandler([](const KTZ::Report& report) {
        if (report.caption != "ERROR!")
            Fail(report.caption + " (only error reports may come from a bad file)\n" + report.text);
        ExpectNamesInput(report.message, "report");
        return KTZ::ReportAnswer::Ignore;
    });
    rig::SetErrorHandler([](const std::string& message) { ExpectNamesInput(message, "skeleton run-time report"); });
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Scratch(), ec);
    });
}
} // namespace

void EnterSourceRoot() {
    std::filesystem::current_path(KTZ_SOURCE_DIR);
    InstallHandlers();
}

void StartEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    EnterSourceRoot();
    static KTZ::HeadlessPlatform platform;
    KTZ::SetPlatform(&platform);
    KTZ::SetGameRegistration(&Game::RegisterGameTypes);
    // Start-up reads the shipped configuration and imports the shipped assets: reports from
    // there are not about an input, so they are let through while it runs.
    CurrentInput() = "";
    KTZ::MainEngine* engine = KTZ::GetSystem<KTZ::MainEngine>();
    if (!engine->Initialize()) Fail("the engine did not start");
    // Torn down before the leak check at exit, as the game does at its end.
    std::atexit([] {
        KTZ::GetSystem<KTZ::MainEngine>()->EndRun();
        KTZ::DestroyAllSystems();
        KTZ::SetPlatform(nullptr);
    });
    engine->editorActive = false;
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    InstallHandlers();
    const std::filesystem::path file = Scratch() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
    CurrentInput() = file.string();
    return CurrentInput();
}

std::string ScratchFolder() { return Scratch().string(); }

int FuzzImport(const std::string& name, const uint8_t* data, size_t size) {
    StartEngine();
    const std::string path = WriteInput(name, data, size);
    KTZ::IResourceImporter* importer =
        KTZ::GetSystem<KTZ::ResourceManager>()->FindImporter(KTZ::FilePath(path).extension);
    if (!importer) Fail("no importer for " + path);
    std::unique_ptr<KTZ::IResource> resource(importer->Import(path, false));
    return 0;
}

void ExpectNamesInput(const std::string& message, const char* what) {
    const std::string& input = CurrentInput();
    if (input.empty() || message.find(input) != std::string::npos) return;
    Fail(std::string("a ") + what + " does not name the file \"" + input + "\":\n" + message);
}

} // namespace KTZFuzz
