/*
 * Checks how vectors and transforms are written to JSON and read back. Vectors are plain arrays of
 * numbers, and a transform is an object whose members use that same form. Readers report success
 * as a bool and leave a value they can't read as it was, so a caller can fill in defaults first
 * and read over them. Writers add to the JSON value they are given, which makes its starting type
 * matter.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Math/KTMathJson.h"
#include "Math/KTTransform.h"
#include "Math/KTVec4.h"

using namespace KTZ;
using nlohmann::json;

namespace {

TEST(KTMathJson, VectorsWriteAsArrays) {
    json j2, j3, j4;
    ToJson(j2, KTVec2(1.5f, -2.0f));
    ToJson(j3, KTVec3(1, 2, 3));
    ToJson(j4, KTVec4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(j2, json::parse("[1.5, -2.0]"));
    EXPECT_EQ(j3, json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_EQ(j4, json::parse("[0.25, 0.5, 0.75, 1.0]"));
    // JSON numbers compare by value, so 1 would equal 1.0 above; this checks the stored type
    // itself.
    EXPECT_TRUE(j2[0].is_number_float());
}

// A vector writer needs a null value, which becomes an array, or an array, which keeps its
// elements. Anything else throws instead of being overwritten.
TEST(KTMathJson, WritingAppendsToAnArrayAndRejectsOtherValues) {
    json j = json::array({9});
    ToJson(j, KTVec2(1, 2));
    EXPECT_EQ(j, json::parse("[9, 1.0, 2.0]"));

    json obj = json::object();
    EXPECT_THROW(ToJson(obj, KTVec2(1, 2)), json::type_error);
    json num = 3;
    EXPECT_THROW(ToJson(num, KTVec3(1, 2, 3)), json::type_error);
}

// Goes through text, as a saved file would. Each float widens to a double exactly and is printed
// with enough digits to come back as the same float, so exact comparison is fair.
TEST(KTMathJson, VectorsRoundTrip) {
    const KTVec2 a(0.1f, -7.25f);
    const KTVec3 b(1e-3f, 12345.5f, -0.3f);
    const KTVec4 c(0.2f, 0.4f, 0.6f, 0.8f);
    json ja, jb, jc;
    ToJson(ja, a);
    ToJson(jb, b);
    ToJson(jc, c);
    KTVec2 ra;
    KTVec3 rb;
    KTVec4 rc;
    EXPECT_TRUE(FromJson(json::parse(ja.dump(4)), ra));
    EXPECT_TRUE(FromJson(json::parse(jb.dump(4)), rb));
    EXPECT_TRUE(FromJson(json::parse(jc.dump(4)), rc));
    EXPECT_EQ(ra, a);
    EXPECT_EQ(rb, b);
    EXPECT_EQ(rc, c);
}

// The parser stores 1 as an integer, so a reader accepting only floating-point elements would
// refuse whole numbers in a file.
TEST(KTMathJson, ReadsIntegerElements) {
    KTVec3 v;
    EXPECT_TRUE(FromJson(json::parse("[1, -2, 3]"), v));
    EXPECT_EQ(v, KTVec3(1, -2, 3));
}

// Every element has to be checked before the first is stored: in [1, "2", 3, 4] the 1 is fine, yet
// x must stay 7. Booleans need an explicit check too, since the JSON library would convert true to
// 1.
TEST(KTMathJson, WrongShapesLeaveTheValueUnchanged) {
    const char* bad[] = {
        "null",
        "0",
        "\"1,2\"",
        "{}",
        "{\"x\": 1, \"y\": 2}",
        "[]",
        "[1]",
        "[1, 2, 3, 4, 5]",
        "[1, \"2\", 3, 4]",
        "[true, false, true, false]",
        "[null, 1, 2, 3]",
        "[[1], 2, 3, 4]",
    };
    for (const char* text : bad) {
        const json j = json::parse(text);
        KTVec2 v2(7, 8);
        KTVec3 v3(7, 8, 9);
        KTVec4 v4(7, 8, 9, 10);
        // The arrays of 2, 3 and 4 numbers are read by the matching type only.
        const bool ok2 = FromJson(j, v2);
        const bool ok3 = FromJson(j, v3);
        const bool ok4 = FromJson(j, v4);
        EXPECT_FALSE(ok2) << text;
        EXPECT_FALSE(ok3) << text;
        EXPECT_FALSE(ok4) << text;
        EXPECT_EQ(v2, KTVec2(7, 8)) << text;
        EXPECT_EQ(v3, KTVec3(7, 8, 9)) << text;
        EXPECT_EQ(v4, KTVec4(7, 8, 9, 10)) << text;
    }
    // An array of the wrong count for one type is right for another.
    KTVec2 v2(7, 8);
    EXPECT_FALSE(FromJson(json::parse("[1, 2, 3]"), v2));
    EXPECT_EQ(v2, KTVec2(7, 8));
    KTVec4 colour(1, 1, 1, 1);
    // A colour with three numbers is refused, not completed with an alpha.
    EXPECT_FALSE(FromJson(json::parse("[0.5, 0.5, 0.5]"), colour));
    EXPECT_EQ(colour, KTVec4(1, 1, 1, 1));
}

TEST(KTMathJson, TransformReadsEachKeyOptionally) {
    const Transform start(KTVec3(1, 2, 3), KTVec2(4, 5), 0.5f);
    // The result and the value are checked separately, because a failed read may still have
    // changed some members.
    struct Case {
        const char* text;
        Transform expected;
        bool ok;
    };
    // A missing key is no error, but a malformed one is: with position [7, 8] and scale [2, 3] the
    // position stays (1, 2, 3), the scale becomes (2, 3) and the result is false.
    const Case cases[] = {
        {R"({})", start, true},
        {R"({"position": [7, 8, 9]})", Transform(KTVec3(7, 8, 9), KTVec2(4, 5), 0.5f), true},
        {R"({"scale": [2, 3]})", Transform(KTVec3(1, 2, 3), KTVec2(2, 3), 0.5f), true},
        {R"({"rotationZ": 1.25})", Transform(KTVec3(1, 2, 3), KTVec2(4, 5), 1.25f), true},
        {R"({"position": [0, 0, 0], "scale": [1, 1], "rotationZ": 0, "extra": 5})", Transform(), true},
        // Malformed members are skipped, the rest still read.
        {R"({"position": [7, 8], "scale": [2, 3]})", Transform(KTVec3(1, 2, 3), KTVec2(2, 3), 0.5f), false},
        {R"({"rotationZ": "1.0", "scale": [2, 3, 4]})", start, false},
        {R"({"Position": [7, 8, 9]})", start, true}, // keys are case-sensitive
        {R"([1, 2, 3])", start, false},
        {R"(null)", start, false},
    };
    for (const Case& c : cases) {
        Transform t = start;
        EXPECT_EQ(FromJson(json::parse(c.text), t), c.ok) << c.text;
        EXPECT_EQ(t, c.expected) << c.text;
    }
}

TEST(KTMathJson, TransformRoundTrip) {
    const Transform t(KTVec3(-1.5f, 2.25f, 3), KTVec2(0.5f, -2), 2.75f);
    json j;
    ToJson(j, t);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["position"], json::parse("[-1.5, 2.25, 3.0]"));
    EXPECT_EQ(j["scale"], json::parse("[0.5, -2.0]"));
    EXPECT_TRUE(j["rotationZ"].is_number());
    // Writing twice replaces rather than appends.
    ToJson(j, t);
    // Three numbers, not six: the vector writer appends, so the transform writer must start each
    // member afresh.
    EXPECT_EQ(j["position"].size(), 3u);
    // Filled with nines so that a member the reader skipped would show.
    Transform r(KTVec3(9, 9, 9), KTVec2(9, 9), 9);
    EXPECT_TRUE(FromJson(json::parse(j.dump(4)), r));
    EXPECT_EQ(r, t);
}

} // namespace
