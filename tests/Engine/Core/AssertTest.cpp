/*
 * Checks the text, caption and return value of failure reports, and how source paths are shortened
 * for them. Each reporting test sets up its trap before the first call, then reads the collected
 * reports back from it.
 */
#include <gtest/gtest.h>

#include "Core/KTZAssert.h"
#include "common/ReportTrap.h"
#include "common/TempDir.h"

using namespace KTZ;

TEST(Reporters, AssertShowsOnlyWhenTheConditionFails) {
    KTZTest::ReportTrap trap;
    EXPECT_FALSE(Assert(true, "src/Engine/Core/X.cpp", 3, "never %d", 1));
    EXPECT_TRUE(trap.reports.empty());
    EXPECT_TRUE(Assert(false, "src/Engine/Core/X.cpp", 3, "value %d of %s", 7, "ten"));
    ASSERT_EQ(trap.reports.size(), 1u);
    const Report& r = trap.reports[0];
    EXPECT_EQ(r.caption, "ASSERT FAILED!");
    EXPECT_EQ(r.text, "FILE:\tsrc/Engine/Core/X.cpp\nLINE:\t3\nMESSAGE:\n\n\"value 7 of ten\"");
}

// The first argument is the failure itself, the reverse of Assert's condition: false stays quiet,
// true reports. Both functions return true when they reported.
TEST(Reporters, ReportErrorReturnsWhatFailed) {
    KTZTest::ReportTrap trap;
    EXPECT_FALSE(ReportError(false, "f", 1, "quiet"));
    EXPECT_TRUE(ReportError(true, "data/Images/bad.png", 1, "There was an error in trying to load the following file"));
    ASSERT_EQ(trap.reports.size(), 1u);
    EXPECT_EQ(trap.reports[0].caption, "ERROR!");
    EXPECT_EQ(trap.reports[0].file, "data/Images/bad.png");
}

TEST(Reporters, LongMessagesAreCutAtTheBufferNotOverrun) {
    KTZTest::ReportTrap trap;
    std::string huge(10000, 'x');
    ReportError(true, "f", 1, "%s", huge.c_str());
    ASSERT_EQ(trap.reports.size(), 1u);
    // 10000 characters go in and 4095 come out, which leaves one byte of a 4096-byte buffer for
    // the terminator.
    EXPECT_EQ(trap.reports[0].message.size(), 4095u);
}

TEST(Reporters, PathsAreShownRelativeToTheWorkingDirectoryFromSrc) {
    KTZTest::TempDir dir;
    KTZTest::ScopedWorkDir cwd(dir.Path());
    // Built from current_path() rather than dir.Path(), since the two can be spelled differently
    // when the temporary folder lies behind a symbolic link.
    std::string inside = std::filesystem::current_path().string() + "/src/Engine/Core/KTZRtti.cpp";
    EXPECT_EQ(RelativeReportPath(inside), "src/Engine/Core/KTZRtti.cpp");
    EXPECT_EQ(RelativeReportPath("/somewhere/else/src/Game/Door.cpp"), "src/Game/Door.cpp");
    EXPECT_EQ(RelativeReportPath("GameData/engine.config"), "GameData/engine.config");
}
