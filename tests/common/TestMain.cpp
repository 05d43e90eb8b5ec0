// Test entry: no test may ever wait on a report box, so every run starts with the answer "ignore";
// and no test plays through the speakers or waits on a sound device: the null sound output.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("KTZ_REPORT", "ignore", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
