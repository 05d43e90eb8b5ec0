/*
 * Reads atlas text from fixture files and inline strings and checks the regions, page settings and
 * texture coordinates it yields, along with how textures are loaded and released. A recording
 * loader stands in for real textures and notes each page it is asked to load or unload. The later
 * tests cover failure: a loader that throws, malformed or overflowing numbers, and a missing file.
 * In tests that use a loader it is declared before the atlas, because the atlas calls it again
 * when destroyed.
 */
#include "RigTestUtil.h"

using namespace rig;
using rigtest::Fixture;
using rigtest::RecordingLoader;

namespace {

// Both layouts describe the same "head" and "arm" regions; they must read the same.
class AtlasLayouts : public ::testing::TestWithParam<const char*> {};

TEST_P(AtlasLayouts, ReadsRegionBoundsOffsetsRotationAndUVs) {
    RecordingLoader loader;
    Atlas atlas(Fixture(GetParam()), &loader);
    const AtlasRegion* head = atlas.FindRegion("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->x, 10);
    EXPECT_EQ(head->y, 20);
    EXPECT_EQ(head->width, 30);
    EXPECT_EQ(head->height, 40);
    EXPECT_EQ(head->offsetX, 2);
    EXPECT_EQ(head->offsetY, 3);
    // The original size includes the empty border that was stripped on packing: 30 wide plus 2 on
    // the offset side leaves 2 on the other side of 34.
    EXPECT_EQ(head->originalWidth, 34);
    EXPECT_EQ(head->originalHeight, 45);
    EXPECT_EQ(head->degrees, 0);
    EXPECT_EQ(head->index, -1);
    EXPECT_FLOAT_EQ(head->u, 10 / 256.0f);
    EXPECT_FLOAT_EQ(head->v, 20 / 128.0f);
    // Texture coordinates are page pixels divided by the page size, and the second corner adds the
    // region's size first: (10 + 30) / 256 and (20 + 40) / 128.
    EXPECT_FLOAT_EQ(head->u2, 40 / 256.0f);
    EXPECT_FLOAT_EQ(head->v2, 60 / 128.0f);

    // Rotated: the packed 20 x 50 image takes 50 pixels across and 20 down on the page.
    const AtlasRegion* arm = atlas.FindRegion("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->degrees, 90);
    EXPECT_EQ(arm->originalWidth, 20); // defaults to the packed size
    EXPECT_EQ(arm->originalHeight, 50);
    // Width and height swap for the texture coordinates: the region starts at 100 and spans 50
    // across, giving 150. Unswapped, it would end at 120 / 256 and 50 / 128.
    EXPECT_FLOAT_EQ(arm->u2, 150 / 256.0f);
    EXPECT_FLOAT_EQ(arm->v2, 20 / 128.0f);

    ASSERT_FALSE(atlas.GetPages().empty());
    const AtlasPage& page = *atlas.GetPages()[0];
    EXPECT_EQ(page.width, 256);
    EXPECT_EQ(page.height, 128);
    EXPECT_EQ(head->page, &page);
}

INSTANTIATE_TEST_SUITE_P(NewAndOld, AtlasLayouts, ::testing::Values("new_format.atlas", "old_format.atlas"));

TEST(Atlas, ReadsPageSettingsAndIndexedRegions) {
    RecordingLoader loader;
    Atlas atlas(Fixture("new_format.atlas"), &loader);
    ASSERT_EQ(atlas.GetPages().size(), 2u);
    const AtlasPage& hero = *atlas.GetPages()[0];
    EXPECT_EQ(hero.minFilter, TextureFilter::Linear);
    EXPECT_EQ(hero.magFilter, TextureFilter::MipMapNearestNearest);
    EXPECT_EQ(hero.uWrap, TextureWrap::Repeat);
    EXPECT_EQ(hero.vWrap, TextureWrap::Repeat);
    EXPECT_TRUE(hero.pma);
    const AtlasPage& fx = *atlas.GetPages()[1];
    EXPECT_EQ(fx.minFilter, TextureFilter::Nearest);
    EXPECT_EQ(fx.uWrap, TextureWrap::ClampToEdge);
    EXPECT_FALSE(fx.pma);

    // Regions may share a name and differ only by index, so a lookup has to match both. An index
    // that does not exist gives null instead of another "run" region.
    ASSERT_NE(atlas.FindRegion("run", 2), nullptr);
    EXPECT_EQ(atlas.FindRegion("run", 2)->x, 8);
    EXPECT_EQ(atlas.FindRegion("run", 1)->x, 0);
    EXPECT_EQ(atlas.FindRegion("run", 7), nullptr);
    EXPECT_EQ(atlas.FindRegion("spark")->page, &fx);
    EXPECT_EQ(atlas.FindRegion("spark")->degrees, 90); // numeric rotate
    EXPECT_EQ(atlas.FindRegion("nothing"), nullptr);
}

TEST(Atlas, CallsTheLoaderOncePerPageAndUnloadsOnDestruction) {
    RecordingLoader loader;
    {
        // The inner block ends the atlas while the loader is still alive, so the unload calls can
        // be inspected afterwards.
        Atlas atlas(Fixture("new_format.atlas"), &loader);
        ASSERT_EQ(loader.loaded.size(), 2u);
        EXPECT_EQ(loader.loaded[0], Fixture("hero.png"));
        EXPECT_EQ(loader.loaded[1], Fixture("effects.png"));
        EXPECT_TRUE(loader.unloaded.empty());
    }
    ASSERT_EQ(loader.unloaded.size(), 2u);
    EXPECT_EQ(loader.unloaded[0], &loader.tokens[0]);
    EXPECT_EQ(loader.unloaded[1], &loader.tokens[1]);
}

// The engine's loader throws the page path when an image is missing; that must reach the caller,
// and pages already loaded must be released.
TEST(Atlas, LoaderExceptionPassesThroughAfterReleasingLoadedPages) {
    struct Throwing : RecordingLoader {
        void Load(AtlasPage& page, const std::string& path) override {
            // One page is already loaded when this throws, and the second is never recorded
            // because the base Load has not run for it. The path is thrown as a std::string, the
            // type the handler below catches.
            if (loaded.size() == 1) throw path;
            RecordingLoader::Load(page, path);
        }
    } loader;
    try {
        Atlas atlas(Fixture("new_format.atlas"), &loader);
        // Reached only if the constructor returned normally.
        FAIL() << "expected the loader's exception";
    } catch (const std::string& path) {
        EXPECT_EQ(path, Fixture("effects.png"));
    }
    // Construction did not finish, so the release cannot wait for the atlas to go out of scope.
    // Just the page that did load is unloaded.
    ASSERT_EQ(loader.unloaded.size(), 1u);
    EXPECT_EQ(loader.unloaded[0], &loader.tokens[0]);
}

TEST(Atlas, LoaderMayFillInAMissingPageSize) {
    struct Sizing : RecordingLoader {
        void Load(AtlasPage& page, const std::string& path) override {
            RecordingLoader::Load(page, path);
            page.width = 100;
            page.height = 50;
        }
    } loader;
    Atlas atlas("p.png\nr\nbounds: 10, 5, 20, 10\n", "", &loader, "inline.atlas");
    // The text gives no page size, so coordinates can only be worked out after the loader has set
    // 100 x 50: (10 + 20) / 100 and (5 + 10) / 50 both give 0.3.
    EXPECT_FLOAT_EQ(atlas.FindRegion("r")->u2, 0.3f);
    EXPECT_FLOAT_EQ(atlas.FindRegion("r")->v2, 0.3f);
}

// expected is a fragment of the message, not the whole text, and it also labels the case in
// failure output.
struct BadAtlas {
    const char* text;
    const char* expected;
};

inline void PrintTo(const BadAtlas& c, std::ostream* os) { *os << c.expected; }

class AtlasRefuses : public ::testing::TestWithParam<BadAtlas> {};

TEST_P(AtlasRefuses, WithAMessageNamingTheFile) {
    std::string reported;
    // The handler captures a local by reference and stays installed until replaced, so it must be
    // reset before this test returns. Only EXPECT checks are used, and they come after the reset.
    SetErrorHandler([&](const std::string& m) { reported = m; });
    std::string error;
    auto atlas = Atlas::FromText(GetParam().text, "", nullptr, "broken.atlas", &error);
    SetErrorHandler(nullptr);
    EXPECT_EQ(atlas, nullptr);
    EXPECT_NE(error.find("broken.atlas"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    // The handler and the error output must carry the same text.
    EXPECT_EQ(reported, error);
}

// Each text breaks one rule. In the offsets case the far edge would be 2147483647 + 2147483647 -
// 10, well past what a 32-bit int can hold, so the range has to be checked in a wider type or
// before the arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasRefuses,
    ::testing::Values(BadAtlas{"p.png\nsize: 64, x\n", "'size' expects integers"},
                      BadAtlas{"p.png\nr\nbounds: 1, 2, 3\n", "'bounds' expects 4 values"},
                      BadAtlas{"p.png\nr\nrotate: 180\n", "rotation 180"},
                      BadAtlas{"p.png\nfilter: Linear, Fuzzy\n", "unknown texture filter 'Fuzzy'"},
                      BadAtlas{"p.png\nr\nbounds: 0, 0, -4, 4\n", "negative size"},
                      // x + width and the stripped edges must not overflow.
                      BadAtlas{"p.png\nr\nxy: 2147483647, 0\nsize: 10, 10\n", "beyond"},
                      BadAtlas{"p.png\nr\nbounds: 0, 0, 10, 10\noffsets: 0, -2147483647, 10, 2147483647\n", "beyond"},
                      BadAtlas{"p.png\nsize: 2000000000, 4\n", "larger than"}));

TEST(Atlas, MissingFileIsRefused) {
    std::string error;
    // Load reports failure through null and the error string, while the constructor has no return
    // value and throws RigError for the same file.
    EXPECT_EQ(Atlas::Load(Fixture("no_such.atlas"), nullptr, &error), nullptr);
    EXPECT_NE(error.find("no_such.atlas"), std::string::npos);
    EXPECT_THROW(Atlas(Fixture("no_such.atlas"), nullptr), RigError);
}

} // namespace
