/*
 * Exercises the file helpers against the real file system: every test builds its own temporary
 * folder, calls a helper on paths inside it and checks what comes back or what is on disk. The
 * last two tests also touch process-wide state, the working directory and an environment variable,
 * so that change is scoped or undone. The lock test forks, because it has to ask for the lock from
 * a second process.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "Platform/KTZFiles.h"
#include "common/TempDir.h"

using namespace KTZ;

TEST(Files, BackslashesWorkAsSeparators) {
    KTZTest::TempDir dir;
    dir.Write("GameData/Languages/lang_es.json", "{}");
    std::string joined = dir.Path().string() + "/GameData\\Languages" + "\\lang_es.json";
    EXPECT_EQ(NativePath("a\\b/c\\d"), "a/b/c/d");
    EXPECT_TRUE(FileExists(joined));
    std::string text;
    EXPECT_TRUE(ReadTextFile(joined, text));
    EXPECT_EQ(text, "{}");
    EXPECT_TRUE(DirectoryExists(dir.Path().string() + "\\GameData"));
}

TEST(Files, ListingIsSortedByNameIgnoringCase) {
    KTZTest::TempDir dir;
    for (const char* name : {"b.png", "A.png", "c.model", "Zeta.shader", "alpha.png"}) dir.Write(name, "x");
    std::filesystem::create_directory(dir.Path() / "Sub");
    std::vector<std::string> names;
    for (const DirEntry& e : ListDirectory(dir.Path().string())) names.push_back(e.name);
    // Plain byte order would put "Zeta.shader" before "alpha.png", as capitals sort below small
    // letters. The folder "Sub" is listed among the files, not apart from them.
    EXPECT_EQ(names, (std::vector<std::string>{"A.png", "alpha.png", "b.png", "c.model", "Sub", "Zeta.shader"}));
    EXPECT_TRUE(ListDirectory((dir.Path() / "missing").string()).empty());
}

TEST(Files, AtomicWriteReplacesWholeOrNotAtAll) {
    KTZTest::TempDir dir;
    std::string path = (dir.Path() / "save.json").string();
    ASSERT_TRUE(WriteTextFileAtomic(path, "first"));
    ASSERT_TRUE(WriteTextFileAtomic(path, "second"));
    EXPECT_EQ(dir.Read("save.json"), "second");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    std::string error;
    EXPECT_FALSE(WriteTextFileAtomic((dir.Path() / "no/such/folder/save.json").string(), "x", &error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos);
    EXPECT_EQ(dir.Read("save.json"), "second");
}

TEST(Files, DataRootIsFoundNextToTheExecutable) {
    KTZTest::TempDir dir;
    dir.Write("game/data/Scenes/x.json", "{}");
    dir.Write("game/GameData/engine.config", "{}");
    std::filesystem::create_directories(dir.Path() / "game/build");
    std::filesystem::create_directories(dir.Path() / "elsewhere");
    // Starting in an unrelated folder proves that the root is found from the argument, game/build,
    // whose parent holds the data.
    KTZTest::ScopedWorkDir cwd(dir.Path() / "elsewhere");
    EnterDataRoot((dir.Path() / "game/build").string());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.Path() / "game"));
}

TEST(Files, SecondHolderOfTheInstanceLockIsRefused) {
    KTZTest::TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    ASSERT_TRUE(AcquireSingleInstanceLock("BrakenfallLockTest"));
    pid_t child = fork();
    // _exit skips destructors in the child, so it cannot delete the parent's temporary folder.
    // Code 0 means the lock was refused.
    if (child == 0) _exit(AcquireSingleInstanceLock("BrakenfallLockTest") ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another process took the lock this one holds";
}
