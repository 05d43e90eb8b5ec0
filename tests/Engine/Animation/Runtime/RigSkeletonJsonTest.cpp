/*
 * Checks that skeleton JSON is either read into complete data or refused with null data and a
 * message that names the file and the fault. Small documents are built in place from a body and a
 * version, read under a made-up file name, and judged by the data pointer and by parts of the
 * error text. Further tests read fixture files from disk, compare the values of loaded attachments
 * and events, and follow linked meshes to their parent. The last part damages valid fixtures in
 * many places and plays whatever still loads, so that unchecked indices show up while posing.
 */
#include "RigTestUtil.h"

#include <fstream>
#include <iterator>

using namespace rig;
using rigtest::Doc;
using rigtest::Fixture;
using rigtest::Read;

namespace {

// One version string and whether the reader must take it. The string is also searched for in the
// error message, so it has to appear there unchanged.
struct VersionCase {
    const char* version;
    bool accepted;
};

inline void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.version; }

class SkeletonJsonVersion : public ::testing::TestWithParam<VersionCase> {};

// A refusal must name the file, the version found and the supported version, so that a user can
// tell which export to redo.
TEST_P(SkeletonJsonVersion, OnlyMajorMinor41IsRead) {
    auto loaded = Read(Doc(R"("bones": [{"name": "root"}])", GetParam().version), "hero.json");
    EXPECT_EQ(loaded.data != nullptr, GetParam().accepted) << loaded.error;
    if (!GetParam().accepted) {
        EXPECT_NE(loaded.error.find("hero.json"), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find(GetParam().version), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find("4.1"), std::string::npos) << loaded.error;
    }
}

// The patch part is free: it may be missing or carry a suffix. "4.10.1" is the case that a plain
// prefix test for "4.1" would wrongly accept, because its minor version is 10.
INSTANTIATE_TEST_SUITE_P(Versions, SkeletonJsonVersion,
                         ::testing::Values(VersionCase{"4.1.24", true}, VersionCase{"4.1", true},
                                           VersionCase{"4.1.00-beta", true}, VersionCase{"4.0.64", false},
                                           VersionCase{"4.2.11", false}, VersionCase{"3.8.99", false},
                                           VersionCase{"4.10.1", false}));

// The document is written out in full here instead of going through Doc, so that it has no version
// at all.
TEST(SkeletonJson, MissingVersionIsRefused) {
    auto loaded = Read(R"({"bones": [{"name": "root"}]})", "plain.json");
    EXPECT_EQ(loaded.data, nullptr);
    EXPECT_NE(loaded.error.find("plain.json"), std::string::npos);
    EXPECT_NE(loaded.error.find("version"), std::string::npos);
}

// A document with one fault and the text that must appear in the refusal. The name becomes part of
// the test's name, so it must be unique and made of letters, digits and underscores.
struct BrokenCase {
    const char* name;
    const char* body;     // sections inside a 4.1 document
    // Where the fault has a value, the expected text includes it. Weighted vertices are stored as
    // a bone count, then bone, x, y and weight for each bone. In "1, 0, 0, 0, 1, 1, 7, 0, 0, 1"
    // the second vertex therefore asks for bone 7 although only bone 0 exists.
    const char* expected; // part of the message
};

inline void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class SkeletonJsonRefuses : public ::testing::TestWithParam<BrokenCase> {};

// Each refusal is checked on two channels: the error kept by the reader and the message passed to
// the error handler. Both must carry the same text.
TEST_P(SkeletonJsonRefuses, WithAMessageNamingTheFileAndTheFault) {
    std::string reported;
    // The handler writes to a local variable through a reference, so it must be installed before
    // the read and removed before this test returns.
    SetErrorHandler([&](const std::string& m) { reported = m; });
    auto loaded = Read(Doc(GetParam().body), "broken.json");
    // Nothing between the two calls leaves the test early, so the handler is removed even when the
    // checks below fail. Left in place, it would write to a dead string on the next error.
    SetErrorHandler(nullptr);
    EXPECT_EQ(loaded.data, nullptr);
    EXPECT_NE(loaded.error.find("broken.json"), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find(GetParam().expected), std::string::npos) << loaded.error;
    EXPECT_EQ(reported, loaded.error);
}

// Several cases sit just past a limit. Three vertices allow triangle indices 0 to 2, so 3 is
// refused. A deform offset of 4 with 3 values ends at 7, past the 6 floats of the mesh. Translate
// keys need two curves of 4 numbers, so 4 are too few. Six path vertices make 2 knots, so one
// length does not fit. Start 2147483647 plus setup frame 2 would overflow an int, and 1e39 is
// above the largest float. In CutShort the second vertex ends after its x.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonJsonRefuses,
    ::testing::Values(
        BrokenCase{"BoneParentUnknown", R"("bones": [{"name": "root"}, {"name": "arm", "parent": "nope"}])",
                   "parent 'nope'"},
        BrokenCase{"BoneParentAfterChild", R"("bones": [{"name": "a", "parent": "b"}, {"name": "b"}])", "parent 'b'"},
        BrokenCase{"BoneNameMissing", R"("bones": [{"x": 1}])", "missing required 'name'"},
        BrokenCase{"BoneNameNotString", R"("bones": [{"name": 12}])", "'name' must be a string"},
        BrokenCase{"BoneXNotNumber", R"("bones": [{"name": "root", "x": "far"}])", "'x' must be a number"},
        BrokenCase{"BonesNotArray", R"("bones": {"name": "root"})", "must be an array"},
        BrokenCase{"BadInherit", R"("bones": [{"name": "root", "transform": "sideways"}])", "unknown inherit mode"},
        BrokenCase{"DuplicateBone", R"("bones": [{"name": "root"}, {"name": "root"}])", "used twice"},
        BrokenCase{"SlotBoneUnknown", R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "ghost"}])",
                   "unknown bone 'ghost'"},
        BrokenCase{"SlotBoneMissing", R"("bones": [{"name": "root"}], "slots": [{"name": "s"}])",
                   "missing required 'bone'"},
        BrokenCase{"SlotColourBad",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "red"}])",
                   "hex colour"},
        BrokenCase{"SkinSlotUnknown",
                   R"("bones": [{"name": "root"}], "skins": [{"name": "default", "attachments": {"nope": {}}}])",
                   "unknown slot 'nope'"},
        BrokenCase{"UnknownAttachmentType",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"r": {"type": "blob"}}}}])",
                   "unknown attachment type 'blob'"},
        BrokenCase{"TriangleIndexPastVertices",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0,0,1,0,1,1],
                      "triangles": [0, 1, 3], "vertices": [0,0,1,0,1,1]}}}}])",
                   "triangle index 3"},
        BrokenCase{"TriangleIndexNegative",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0,0,1,0,1,1],
                      "triangles": [0, -1, 2], "vertices": [0,0,1,0,1,1]}}}}])",
                   "triangle index -1"},
        BrokenCase{"WeightOnMissingBone",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0,0,1,0],
                      "triangles": [], "vertices": [1, 0, 0, 0, 1,  1, 7, 0, 0, 1]}}}}])",
                   "bone index 7"},
        BrokenCase{"WeightedVerticesCutShort",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0,0,1,0],
                      "triangles": [], "vertices": [1, 0, 0, 0, 1,  1, 0, 0]}}}}])",
                   "end inside vertex 1"},
        BrokenCase{"TooFewVertices",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0,0,1,0,1,1],
                      "triangles": [0, 1, 2], "vertices": [0, 0]}}}}])",
                   "fewer than"},
        BrokenCase{"OddUVs",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0,0,1],
                      "triangles": [], "vertices": [0, 0]}}}}])",
                   "u, v pairs"},
        BrokenCase{"LinkedMeshParentMissing",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"l": {"type": "linkedmesh", "parent": "gone"}}}}])",
                   "'parent' 'gone'"},
        BrokenCase{"ClipEndUnknown",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"c": {"type": "clipping", "end": "zz", "vertexCount": 3,
                      "vertices": [0,0,1,0,1,1]}}}}])",
                   "unknown slot 'zz'"},
        BrokenCase{"IkWithThreeBones",
                   R"("bones": [{"name": "r"}, {"name": "a", "parent": "r"}, {"name": "b", "parent": "a"}],
                      "ik": [{"name": "k", "bones": ["r", "a", "b"], "target": "r"}])",
                   "1 or 2 bones"},
        BrokenCase{
            "AnimationUnknownBone",
            R"("bones": [{"name": "root"}], "animations": {"run": {"bones": {"leg": {"rotate": [{"value": 1}]}}}})",
            "unknown bone 'leg'"},
        BrokenCase{
            "KeysOutOfOrder",
            R"("bones": [{"name": "root"}], "animations": {"run": {"bones": {"root": {"rotate": [{"time": 1}, {"time": 0.5}]}}}})",
            "earlier than the key before"},
        BrokenCase{"BezierTooShort",
                   R"("bones": [{"name": "root"}], "animations": {"run": {"bones": {"root": {"translate": [
                      {"time": 0, "curve": [0.1, 0, 0.9, 1]}, {"time": 1, "x": 1}]}}}})",
                   "too few numbers"},
        BrokenCase{"DeformPastEnd",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0,0,1,0,1,1],
                      "triangles": [0, 1, 2], "vertices": [0,0,1,0,1,1]}}}}],
                      "animations": {"run": {"attachments": {"default": {"s": {"m": {"deform": [{"offset": 4, "vertices": [1, 1, 1]}]}}}}}})",
                   "reach past"},
        BrokenCase{"DeformUnknownAttachment",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "animations": {"run": {"attachments": {"default": {"s": {"m": {"deform": [{}]}}}}}})",
                   "unknown skin 'default'"},
        BrokenCase{"DrawOrderOffsetOutside",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "animations": {"run": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 3}]}]}})",
                   "outside the draw order"},
        BrokenCase{"EventUnknown",
                   R"("bones": [{"name": "root"}], "animations": {"run": {"events": [{"name": "boom"}]}})",
                   "unknown event 'boom'"},
        BrokenCase{"AnimationsNotObject", R"("bones": [{"name": "root"}], "animations": [])", "must be an object"},
        // Sizes a file states are capped before anything is allocated for them.
        BrokenCase{"SequenceDigitsHuge",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"r": {"sequence": {"count": 2, "digits": 2000000000}}}}}])",
                   "'digits' must be 0 to 32"},
        BrokenCase{"SequenceCountHuge",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"r": {"sequence": {"count": 2000000000}}}}}])",
                   "'count' must be 1 to"},
        BrokenCase{"SequenceStartAtIntLimit",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"r": {"sequence": {"count": 3, "start": 2147483647, "setup": 2}}}}}])",
                   "'start' must be 0 to"},
        BrokenCase{"ClippingVertexCountHuge",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"c": {"type": "clipping", "vertexCount": 100000000,
                      "vertices": [0, 0, 1, 0, 1, 1]}}}}])",
                   "'vertexCount' is above"},
        BrokenCase{"PathVertexCountHuge",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"p": {"type": "path", "vertexCount": 300000000,
                      "vertices": [0, 0]}}}}])",
                   "'vertexCount' is above"},
        BrokenCase{"PathLengthsPerKnot",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"p": {"type": "path", "vertexCount": 6,
                      "lengths": [1], "vertices": [0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0]}}}}])",
                   "one length per knot"},
        BrokenCase{"NumberPastFloat", R"("bones": [{"name": "root", "x": 1e39}])", "'x' is out of range"},
        BrokenCase{"SequenceKeysOnPlainRegion",
                   R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "skins": [{"name": "default", "attachments": {"s": {"r": {}}}}],
                      "animations": {"run": {"attachments": {"default": {"s": {"r": {"sequence": [{"mode": "loop"}]}}}}}})",
                   "no attachment with a sequence"},
        BrokenCase{"PathConstraintUnknownSlot",
                   R"("bones": [{"name": "root"}], "path": [{"name": "p", "bones": ["root"], "target": "rail"}])",
                   "unknown slot 'rail'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Same rule for files read by path: the message must hold the full path as it was passed in, for
// faulty content as well as for a file that cannot be opened.
TEST(SkeletonJson, MalformedFilesOnDiskAreRefusedByName) {
    struct FileCase {
        const char* file;
        const char* expected;
    };
    for (const FileCase& k :
         {FileCase{"broken_parent.json", "parent 'shoulder'"}, FileCase{"broken_mesh.json", "triangle index 5"},
          FileCase{"old_version.json", "3.8.99"}, FileCase{"truncated.json", "not valid JSON"},
          FileCase{"no_such_file.json", "cannot open"}}) {
        // A new reader for each file keeps the error text of one case out of the next. The cast
        // gives the null pointer a type, because a reader can also be built from an Atlas pointer.
        SkeletonJson reader(static_cast<AttachmentLoader*>(nullptr));
        auto data = reader.ReadSkeletonDataFile(Fixture(k.file));
        EXPECT_EQ(data, nullptr) << k.file;
        EXPECT_NE(reader.GetError().find(Fixture(k.file)), std::string::npos) << reader.GetError();
        EXPECT_NE(reader.GetError().find(k.expected), std::string::npos) << reader.GetError();
    }
}

// Covers empty text, an unclosed object, valid JSON whose root is an array or a string, and a root
// object whose "skeleton" is a number. A parser that only checks syntax would let the last three
// through.
TEST(SkeletonJson, NotJsonAtAllIsRefused) {
    for (const char* text : {"", "{", "[1, 2]", "\"text\"", "{\"skeleton\": 5}"}) {
        auto loaded = Read(text, "junk.json");
        EXPECT_EQ(loaded.data, nullptr) << text;
        EXPECT_NE(loaded.error.find("junk.json"), std::string::npos) << loaded.error;
    }
}

TEST(SkeletonJson, MissingAtlasRegionRefusesTheFile) {
    // The atlas has the single region "here". The attachment is called "r" but has the path
    // "missing", and the message names the path, so the path is what gets looked up.
    Atlas atlas("p.png\nsize: 8, 8\nhere\nbounds: 0, 0, 8, 8\n", "", nullptr, "small.atlas");
    auto loaded = rigtest::ReadWithAtlas(Doc(R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"s": {"r": {"path": "missing", "width": 1, "height": 1}}}}])"),
                                         atlas, "hero.json");
    EXPECT_EQ(loaded.data, nullptr);
    EXPECT_NE(loaded.error.find("hero.json"), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find("region 'missing' not found"), std::string::npos) << loaded.error;
}

// Reads one document at scale 2 and checks three things together: distances are scaled, fields
// left out get their defaults, and event values stay as written.
TEST(SkeletonJson, ReadsDefaultsEventsAndScale) {
    SkeletonJson reader(static_cast<AttachmentLoader*>(nullptr));
    // The scale must be set before reading, because it is multiplied into the values while they
    // are loaded. Data that is already read does not change with it.
    reader.SetScale(2);
    auto data = reader.ReadSkeletonData(Doc(R"("bones": [{"name": "root", "x": 3, "length": 4, "inherit": "noScale"}],
        "slots": [{"name": "s", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"s": {"r": {"width": 10, "height": 6, "x": 1},
                                                          "sized32": {"height": 3},
                                                          "p": {"type": "path", "vertexCount": 6, "lengths": [0, 5], "closed": true,
                                                                "vertices": [0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 3, 0]}}}}],
        "events": {"hit": {"int": 3, "float": 0.5, "string": "s", "audio": "a.mp3", "volume": 0.7},
                   "plain": {}})"),
                                        "scaled.json");
    ASSERT_TRUE(data) << reader.GetError();
    // Positions and lengths are both distances: x 3 becomes 6 and length 4 becomes 8.
    EXPECT_FLOAT_EQ(data->bones[0]->x, 6);
    EXPECT_FLOAT_EQ(data->bones[0]->length, 8);
    EXPECT_EQ(data->bones[0]->inherit, Inherit::NoScale); // the newer key name is accepted too
    // Slot index 0 is "s", the only slot. The cast is unchecked and relies on an attachment
    // without a "type" being a region.
    auto* r = static_cast<RegionAttachment*>(data->defaultSkin->GetAttachment(0, "r"));
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->width, 20);
    EXPECT_FLOAT_EQ(r->x, 2);
    // No path is given, so the attachment's own name takes its place.
    EXPECT_EQ(r->path, "r");
    // An exported region may leave out its size: 32 units (times the scale).
    auto* sized32 = static_cast<RegionAttachment*>(data->defaultSkin->GetAttachment(0, "sized32"));
    ASSERT_NE(sized32, nullptr);
    // The default size is scaled like a written one: 32 * 2 = 64 for the missing width, while the
    // given height 3 becomes 6.
    EXPECT_FLOAT_EQ(sized32->width, 64);
    EXPECT_FLOAT_EQ(sized32->height, 6);
    auto* p = static_cast<PathAttachment*>(data->defaultSkin->GetAttachment(0, "p"));
    ASSERT_NE(p, nullptr);
    // The cast above does not check the type, so it is asserted here before fields that only a
    // path has are read.
    ASSERT_EQ(p->GetType(), AttachmentType::Path);
    EXPECT_TRUE(p->closed);
    // The document does not mention constant speed, so true is the default.
    EXPECT_TRUE(p->constantSpeed);
    // Path lengths are distances too, so 5 becomes 10. There is one entry for each knot, and 6
    // vertices make 2 knots.
    EXPECT_EQ(p->lengths, (std::vector<float>{0, 10}));
    // Element 8 is the x of the fifth vertex, 3 in the document and 6 after scaling.
    EXPECT_FLOAT_EQ(p->vertices[8], 6);
    const EventData* hit = data->FindEvent("hit");
    ASSERT_NE(hit, nullptr);
    // Event numbers are payload and not distances, so the scale of 2 leaves 3 and 0.5 alone.
    EXPECT_EQ(hit->intValue, 3);
    EXPECT_FLOAT_EQ(hit->floatValue, 0.5f);
    EXPECT_EQ(hit->audioPath, "a.mp3");
    EXPECT_FLOAT_EQ(hit->volume, 0.7f);
    // An event with no fields still exists and gets int 0, full volume and an empty string.
    const EventData* plain = data->FindEvent("plain");
    EXPECT_EQ(plain->intValue, 0);
    EXPECT_FLOAT_EQ(plain->volume, 1);
    EXPECT_EQ(plain->stringValue, "");
}

TEST(SkeletonJson, LinkedMeshSharesGeometryWithItsParent) {
    // Both linked meshes sit in "alt" while their parent is in the default skin. "copy" names that
    // skin; "own" leaves it out and still finds "base", so a missing skin means the default one.
    auto loaded = Read(Doc(R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"s": {"base": {"type": "mesh", "uvs": [0,0,1,0,1,1],
                       "triangles": [0, 1, 2], "hull": 3, "vertices": [0,0,4,0,4,4]}}}},
                  {"name": "alt", "attachments": {"s": {"copy": {"type": "linkedmesh", "parent": "base", "skin": "default"},
                                                         "own": {"type": "linkedmesh", "parent": "base", "timelines": false}}}}])"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skin* alt = loaded.data->FindSkin("alt");
    auto* base = static_cast<MeshAttachment*>(loaded.data->defaultSkin->GetAttachment(0, "base"));
    auto* copy = static_cast<MeshAttachment*>(alt->GetAttachment(0, "copy"));
    auto* own = static_cast<MeshAttachment*>(alt->GetAttachment(0, "own"));
    ASSERT_TRUE(copy && own);
    EXPECT_EQ(copy->vertices, base->vertices);
    EXPECT_EQ(copy->triangles, base->triangles);
    // This compares pointers: the link goes to the very object in the default skin.
    EXPECT_EQ(copy->parentMesh, base);
    // Timelines made for the parent also drive a linked mesh, since both report the same timeline
    // attachment. With "timelines": false the mesh reports itself, so keys of the parent do not
    // reach it.
    EXPECT_EQ(copy->GetTimelineAttachment(), base);
    EXPECT_EQ(own->GetTimelineAttachment(), own);
}

} // namespace

namespace {

// Damaged copies of a valid file (cut short, single characters changed) must either load into data
// that poses without reading out of bounds, or be refused with the file's name. Run under the
// sanitizers this catches unchecked indices.
class DamagedSkeletons : public ::testing::TestWithParam<const char*> {};

// Cut short or with characters replaced, every file either loads and poses or is refused by name.
TEST_P(DamagedSkeletons, LoadSafelyOrAreRefused) {
    std::ifstream in(Fixture(GetParam()));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fixture that cannot be opened gives an empty string, and then the loops below would have
    // nothing to damage. The test stops here instead.
    ASSERT_GT(text.size(), 100u);
    // Both fixtures take their regions from this one atlas. It is declared outside the lambda so
    // that it outlives every reader and all data made with it.
    Atlas atlas(Fixture("rich.atlas"), nullptr);
    {
        SkeletonJson reader(&atlas);
        // The undamaged text must load first. Otherwise the refusals counted below could come from
        // the fixture itself and not from the damage.
        ASSERT_TRUE(reader.ReadSkeletonData(text, GetParam())) << reader.GetError(); // undamaged, it loads
    }
    // Digits turn indices and counts into other numbers, the minus sign can make them negative,
    // and brackets and quotes break the structure.
    const char replacements[] = {'0', '9', '-', ']', '"', '7', '}'};
    int loaded = 0, refused = 0;
    // Reads one damaged copy. A refusal must name the file. Data that loads is posed at several
    // times, and the vertices of each drawn attachment are computed, which is where a bad index
    // would be used.
    auto check = [&](const std::string& damaged) {
        SkeletonJson reader(&atlas);
        auto data = reader.ReadSkeletonData(damaged, "damaged.json");
        if (!data) {
            ++refused;
            EXPECT_NE(reader.GetError().find("damaged.json"), std::string::npos) << reader.GetError();
            return;
        }
        ++loaded;
        // The skeleton and the animation state refer to the data, so they are declared after it
        // and are destroyed before it.
        Skeleton skeleton(*data);
        AnimationStateData sd(data.get());
        AnimationState state(&sd);
        for (auto& a : data->GetAnimations()) state.SetAnimation(0, a.get(), true);
        // Room for 2048 vertices. A region needs 8 floats, and other attachments are skipped below
        // when they would need more than this.
        std::vector<float> out(4096);
        // The steps add up to the times 0, 0.3, 0.8 and 1.4, so the animation is posed at its
        // start and at several later points.
        for (float dt : {0.0f, 0.3f, 0.5f, 0.6f}) {
            // The order matters: Update moves the time, Apply writes local bone and slot values,
            // and UpdateWorldTransform turns them into the matrices that the vertex code reads.
            state.Update(dt);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
            for (Slot* slot : skeleton.GetDrawOrder()) {
                Attachment* a = slot->GetAttachment();
                if (!a) continue;
                // Regions write four corners through a call of their own. Points have no vertices
                // and must not reach the cast to VertexAttachment.
                if (a->GetType() == AttachmentType::Region)
                    static_cast<RegionAttachment*>(a)->ComputeWorldVertices(*slot, out.data(), 0, 2);
                else if (a->GetType() != AttachmentType::Point &&
                         static_cast<VertexAttachment*>(a)->worldVerticesLength <= out.size())
                    static_cast<VertexAttachment*>(a)->ComputeWorldVertices(*slot, out.data());
            }
        }
    };
    // Cuts after 0, 37, 74 and so on characters. The first copy is empty, and the step keeps the
    // number of reads reasonable.
    for (size_t cut = 0; cut < text.size(); cut += 37) check(text.substr(0, cut));
    // Damages every fifth character, one in each copy, going through the seven replacements in
    // turn: position 0 gets '0', 5 gets '9', 10 gets '-', and position 35 starts again with '0'.
    for (size_t i = 0, k = 0; i < text.size(); i += 5, ++k) {
        std::string damaged = text;
        // sizeof gives the number of replacements because they are single chars in a brace list,
        // which has no terminating zero.
        damaged[i] = replacements[k % sizeof(replacements)];
        check(damaged);
    }
    // Both outcomes must occur. With only refusals the posing code would never run, and with only
    // loads the error path would go untested.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

// rich.json: meshes, clipping, IK, deform, draw order, events; paths.json: path constraint and
// attachment, sequences, IK softness and stretch, a local relative transform constraint.
INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedSkeletons, ::testing::Values("rich.json", "paths.json"),
                         [](const auto& info) {
                             // Test names may not contain a dot, so "rich.json" becomes "rich".
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
