/*
 * Checks the posed state of a skeleton against numbers worked out by hand. Each test loads a small
 * document, sometimes with an atlas, builds a skeleton from it and updates the world transforms
 * before it reads matrices or vertices. World values hold only until a local value, a mix or the
 * skeleton's own position or scale changes, so tests that change one update again. Covered are
 * bone inheritance, region and mesh vertices with their texture coordinates, skins and slot setup
 * values, and IK and transform constraints.
 */
#include "RigTestUtil.h"

using namespace rig;
using rigtest::Doc;
using rigtest::Read;

namespace {

// Absolute tolerance for values that go through float sines and cosines. Angles in degrees get a
// wider one where they are compared.
constexpr float kTol = 1e-4f;

// A parent setting, an inherit mode and the matrix expected for the child. The columns are the
// axes: (a, c) is where the child's X axis points and (b, d) its Y axis.
struct InheritCase {
    const char* name;
    const char* parent; // parent bone fields
    const char* mode;
    float childRotation;
    float a, b, c, d; // expected child world matrix
};

inline void PrintTo(const InheritCase& c, std::ostream* os) { *os << c.name; }

class BoneWorldTransform : public ::testing::TestWithParam<InheritCase> {};

// Expected matrices are worked out by hand from the per-mode rules.
TEST_P(BoneWorldTransform, FollowsTheInheritMode) {
    const InheritCase& k = GetParam();
    // The parent fields are spliced in as JSON text, so each case can turn, scale or mirror the
    // parent. The root has no transform, which puts the parent at (10, 0) in the world.
    std::string body = std::string(R"("bones": [{"name": "root"},
        {"name": "p", "parent": "root", "x": 10, )") +
                       k.parent + R"(},
        {"name": "c", "parent": "p", "x": 5, "rotation": )" +
                       std::to_string(k.childRotation) + R"(, "transform": ")" + k.mode + R"("}])";
    auto loaded = Read(Doc(body));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    const Bone& c = *skeleton.FindBone("c");
    const Bone& p = *skeleton.FindBone("p");
    // Translation always follows the parent fully.
    EXPECT_NEAR(c.worldX, p.a * 5 + p.worldX, kTol);
    // With the parent turned by 90 and scaled by 2 the child lands at (10, 10), and with the
    // mirrored parent at (5, 0), whatever the mode.
    EXPECT_NEAR(c.worldY, p.c * 5 + p.worldY, kTol);
    EXPECT_NEAR(c.a, k.a, kTol);
    EXPECT_NEAR(c.b, k.b, kTol);
    EXPECT_NEAR(c.c, k.c, kTol);
    EXPECT_NEAR(c.d, k.d, kTol);
}

const char* kTurnedScaled = R"("rotation": 90, "scaleX": 2, "scaleY": 2)";
const char* kMirrored = R"("scaleX": -1)";
const float k30c = 0.8660254f, k30s = 0.5f;

// The turned and doubled parent is [0 -2; 2 0]. normal passes it on, noScale leaves [0 -1; 1 0],
// noRotationOrReflection keeps only the factor 2, and onlyTranslation gives the identity. The
// mirrored parent [-1 0; 0 1] times a rotation by 30 gives the negative determinant of normal and
// noScale. The two OrReflection modes must come out with a positive one.
INSTANTIATE_TEST_SUITE_P(
    Modes, BoneWorldTransform,
    ::testing::Values(InheritCase{"normal", kTurnedScaled, "normal", 0, 0, -2, 2, 0},
                      InheritCase{"onlyTranslation", kTurnedScaled, "onlyTranslation", 0, 1, 0, 0, 1},
                      InheritCase{"noRotationOrReflection", kTurnedScaled, "noRotationOrReflection", 0, 2, 0, 0, 2},
                      InheritCase{"noScale", kTurnedScaled, "noScale", 0, 0, -1, 1, 0},
                      InheritCase{"noScaleOrReflection", kTurnedScaled, "noScaleOrReflection", 0, 0, -1, 1, 0},
                      InheritCase{"normalMirrored", kMirrored, "normal", 30, -k30c, k30s, k30s, k30c},
                      InheritCase{"noScaleMirrored", kMirrored, "noScale", 30, -k30c, k30s, k30s, k30c},
                      InheritCase{"noScaleOrReflectionMirrored", kMirrored, "noScaleOrReflection", 30, -k30c, -k30s,
                                  k30s, -k30c},
                      InheritCase{"noRotationOrReflectionMirrored", kMirrored, "noRotationOrReflection", 30, k30c,
                                  -k30s, k30s, k30c}),
    [](const auto& info) { return std::string(info.param.name); });

// Skeleton scale (2, 1), parent turned 90: its matrix is [0 -2; 1 0]. The parent's Y scale is
// taken with the skeleton scale in (|det| / (pa^2 + pc^2) = 2), its X axis without it; the child's
// X axis then comes out 2 long before the skeleton scale doubles it again.
TEST(Skeleton, NoRotationOrReflectionTakesTheParentScaleWithTheSkeletonScaleIn) {
    auto loaded = Read(Doc(R"("bones": [{"name": "root"}, {"name": "p", "parent": "root", "rotation": 90},
        {"name": "c", "parent": "p", "transform": "noRotationOrReflection"}])"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    // The skeleton's scale is read during the update, so it has to be set before it.
    skeleton.scaleX = 2;
    skeleton.UpdateWorldTransform();
    const Bone& c = *skeleton.FindBone("c");
    // 2 from the parent's scale times 2 from the skeleton gives 4. The Y axis stays 1 because the
    // skeleton's scaleY is 1.
    EXPECT_NEAR(c.a, 4, kTol);
    EXPECT_NEAR(c.b, 0, kTol);
    EXPECT_NEAR(c.c, 0, kTol);
    EXPECT_NEAR(c.d, 1, kTol);
}

TEST(Skeleton, RootUsesSkeletonPositionAndFlip) {
    auto loaded = Read(Doc(R"("bones": [{"name": "root", "x": 3, "y": 4, "rotation": 90}])"));
    ASSERT_TRUE(loaded.data);
    Skeleton skeleton(*loaded.data);
    skeleton.x = 100;
    skeleton.y = 50;
    skeleton.scaleX = -1;
    skeleton.UpdateWorldTransform();
    const Bone& root = *skeleton.GetRootBone();
    // The flip applies to the root's own offset before the skeleton's position is added: 3 * -1 +
    // 100 = 97. Y is not flipped, so it is 4 + 50 = 54.
    EXPECT_NEAR(root.worldX, 97, kTol);
    EXPECT_NEAR(root.worldY, 54, kTol);
    EXPECT_NEAR(root.a, 0, kTol);
    EXPECT_NEAR(root.b, 1, kTol); // cos(180) * -1
    EXPECT_NEAR(root.c, 1, kTol);
    EXPECT_NEAR(root.d, 0, kTol);
}

TEST(Skeleton, AppliedTransformRecoversLocalValuesFromWorld) {
    // Uneven scale on the root together with a negative scale and a shear on the child makes each
    // local field count in the result.
    auto loaded = Read(Doc(R"("bones": [{"name": "root", "rotation": 20, "scaleX": 1.5},
        {"name": "b", "parent": "root", "x": 4, "y": -2, "rotation": 35, "scaleX": 0.8, "scaleY": -1.3, "shearY": 12}])"));
    ASSERT_TRUE(loaded.data);
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    Bone& b = *skeleton.FindBone("b");
    b.UpdateAppliedTransform();
    // Negative scaleY may come back as the equivalent rotation + 180 with flipped scale and shear; the matrix must match.
    float a = b.a, bb = b.b, c = b.c, d = b.d;
    // Rebuilding from the applied values overwrites the bone's matrix, which is why the old one is
    // copied first.
    b.UpdateWorldTransformWith(b.ax, b.ay, b.arotation, b.ascaleX, b.ascaleY, b.ashearX, b.ashearY);
    EXPECT_NEAR(b.ax, 4, kTol);
    EXPECT_NEAR(b.ay, -2, kTol);
    EXPECT_NEAR(b.a, a, kTol);
    EXPECT_NEAR(b.b, bb, kTol);
    EXPECT_NEAR(b.c, c, kTol);
    EXPECT_NEAR(b.d, d, kTol);
}

// Page 64 x 64. "r": packed 16 x 8 at (10, 20), original 20 x 16, 2 px stripped left, 4 bottom.
// "t": the same image stored rotated at (30, 0), taking 8 x 16 on the page.
const char* kRegionAtlas =
    "page.png\nsize: 64, 64\nr\nbounds: 10, 20, 16, 8\noffsets: 2, 4, 20, 16\n"
    "t\nrotate: true\nbounds: 30, 0, 16, 8\noffsets: 2, 4, 20, 16\n";

TEST(RegionAttachment, CornersSitOnThePackedPartOfTheImage) {
    Atlas atlas(kRegionAtlas, "", nullptr, "regions.atlas");
    auto loaded = rigtest::ReadWithAtlas(Doc(R"("bones": [{"name": "root", "x": 1, "y": 2}],
        "slots": [{"name": "s", "bone": "root", "attachment": "r"}],
        "skins": [{"name": "default", "attachments": {"s": {"r": {"x": 100, "y": 50, "width": 40, "height": 32}}}}])"),
                                         atlas);
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    Slot& slot = *skeleton.FindSlot("s");
    // The type is asserted before the cast to a region, which does not check it.
    ASSERT_NE(slot.GetAttachment(), nullptr);
    ASSERT_EQ(slot.GetAttachment()->GetType(), AttachmentType::Region);
    auto& region = static_cast<RegionAttachment&>(*slot.GetAttachment());

    // 2 units per pixel: left -20 + 4, bottom -16 + 8, right left + 32, top bottom + 16; bone at (1, 2).
    float out[3 + 3 * 8 + 2];
    // Filling with -1 makes a stray write visible, since no expected coordinate has that value.
    std::fill(std::begin(out), std::end(out), -1.0f);
    region.ComputeWorldVertices(slot, out, 3, 8);
    // The corners run bottom left, top left, top right, bottom right. The first one is 1 + 100 -
    // 16 = 85 and 2 + 50 - 8 = 44.
    const float expected[8] = {85, 44, 85, 60, 117, 60, 117, 44};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[3 + i * 8], expected[i * 2], kTol) << "corner " << i;
        EXPECT_NEAR(out[3 + i * 8 + 1], expected[i * 2 + 1], kTol) << "corner " << i;
    }
    EXPECT_EQ(out[0], -1.0f); // nothing written before the offset
    EXPECT_EQ(out[5], -1.0f); // nor between strides

    const float u = 10 / 64.0f, v = 20 / 64.0f, u2 = 26 / 64.0f, v2 = 28 / 64.0f;
    // v grows downwards on the page, so the bottom corners take the larger value v2 = 28 / 64.
    const float uvs[8] = {u, v2, u, v, u2, v, u2, v2};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(region.GetUVs()[i], uvs[i]);
}

TEST(RegionAttachment, RotatedRegionTurnsItsUVsAndAttachmentRotationTurnsCorners) {
    Atlas atlas(kRegionAtlas, "", nullptr, "regions.atlas");
    auto loaded = rigtest::ReadWithAtlas(Doc(R"("bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "t"}],
        "skins": [{"name": "default", "attachments": {"s": {"t": {"x": 100, "y": 50, "rotation": 90, "width": 40, "height": 32}}}}])"),
                                         atlas);
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    Slot& slot = *skeleton.FindSlot("s");
    auto& region = static_cast<RegionAttachment&>(*slot.GetAttachment());
    float out[8];
    region.ComputeWorldVertices(slot, out, 0, 2);
    // Local corner (-16, -8) turned by 90 degrees: (8, -16) around the centre (100, 50).
    EXPECT_NEAR(out[0], 108, kTol);
    EXPECT_NEAR(out[1], 34, kTol);
    // Top-right (16, 8) -> (-8, 16).
    EXPECT_NEAR(out[4], 92, kTol);
    EXPECT_NEAR(out[5], 66, kTol);

    // Stored turned, the 16 x 8 image covers 8 x 16 pixels: u from 30 to 38 and v from 0 to 16.
    // The image's bottom left corner is found at the right and lower end of that area, so the
    // coordinates start with (u2, v2).
    const float u = 30 / 64.0f, v = 0, u2 = 38 / 64.0f, v2 = 16 / 64.0f;
    const float uvs[8] = {u2, v2, u, v2, u, v, u2, v};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(region.GetUVs()[i], uvs[i]) << i;
}

// Bone "b" at (10, 0) turned 90 degrees. Vertex 1 is half root (4, 0), half b (0, 2) -> (6, 0).
const char* kWeightedMesh = R"("bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 10, "rotation": 90}],
    "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
    "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh",
        "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2], "hull": 3,
        "vertices": [1, 0, 1, 2, 1,  2, 0, 4, 0, 0.5, 1, 0, 2, 0.5,  1, 1, 2, 0, 1]}}}}])";

TEST(MeshAttachment, WeightedVerticesBlendTheirBones) {
    auto loaded = Read(Doc(kWeightedMesh));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    Slot& slot = *skeleton.FindSlot("s");
    auto& mesh = static_cast<MeshAttachment&>(*slot.GetAttachment());
    ASSERT_TRUE(mesh.IsWeighted());
    // The length counts world floats, 2 for each of 3 vertices, and not the 19 numbers that the
    // weighted form takes in the file.
    ASSERT_EQ(mesh.worldVerticesLength, 6u);
    float out[6];
    mesh.ComputeWorldVertices(slot, out);
    // Vertex 1 is (4, 0) from the root and (8, 0) from "b", which turns (0, 2) into (-2, 0) and
    // adds 10; half of each is (6, 0). Vertex 2 lies on "b" alone: (2, 0) turns into (0, 2),
    // giving (10, 2).
    const float expected[6] = {1, 2, 6, 0, 10, 2};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], expected[i], kTol) << i;

    // A sub-range with an offset and stride, as a renderer with interleaved vertices asks for it.
    float strided[1 + 2 * 8];
    // Start and count are in floats, not vertices: 2 and 4 select vertices 1 and 2. They are
    // written at 1 and, one stride later, at 9.
    mesh.ComputeWorldVertices(slot, 2, 4, strided, 1, 8);
    EXPECT_NEAR(strided[1], 6, kTol);
    EXPECT_NEAR(strided[2], 0, kTol);
    EXPECT_NEAR(strided[9], 10, kTol);
    EXPECT_NEAR(strided[10], 2, kTol);

    // Moving a bone moves only the vertices it weighs.
    skeleton.FindBone("b")->x = 20;
    skeleton.UpdateWorldTransform();
    mesh.ComputeWorldVertices(slot, out);
    EXPECT_NEAR(out[0], 1, kTol);
    // The half on "b" moves from 8 to 18, so the blend is (4 + 18) / 2 = 11. Vertex 0 has no
    // weight on "b" and stays.
    EXPECT_NEAR(out[2], 11, kTol);
    EXPECT_NEAR(out[4], 20, kTol);
}

TEST(MeshAttachment, UVsMapIntoTheRegionIncludingStrippedAndRotatedOnes) {
    Atlas atlas(kRegionAtlas, "", nullptr, "regions.atlas");
    // The third vertex has different u and v, so a turned region that mixes up the two axes cannot
    // pass.
    const char* body = R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"s": {
            "m": {"type": "mesh", "path": "r", "uvs": [0, 0, 1, 1, 0.5, 0.25], "triangles": [0, 1, 2], "hull": 3, "vertices": [0, 0, 1, 1, 2, 2]},
            "n": {"type": "mesh", "path": "t", "uvs": [0, 0, 1, 1, 0.5, 0.25], "triangles": [0, 1, 2], "hull": 3, "vertices": [0, 0, 1, 1, 2, 2]}}}}])";
    auto loaded = rigtest::ReadWithAtlas(Doc(body), atlas);
    ASSERT_TRUE(loaded.data) << loaded.error;
    auto* m = static_cast<MeshAttachment*>(loaded.data->defaultSkin->GetAttachment(0, "m"));
    auto* n = static_cast<MeshAttachment*>(loaded.data->defaultSkin->GetAttachment(0, "n"));
    // Unrotated: the original image's top-left lies 2 px left and 4 px above the packed rectangle.
    const float mu[6] = {8 / 64.f, 16 / 64.f, 28 / 64.f, 32 / 64.f, 18 / 64.f, 20 / 64.f};
    // Rotated: image top -> page left (4 px strip), image right -> page top (2 px strip).
    const float nu[6] = {26 / 64.f, 18 / 64.f, 42 / 64.f, -2 / 64.f, 30 / 64.f, 8 / 64.f};
    ASSERT_EQ(m->GetUVs().size(), 6u);
    // The full image is 20 x 16, so for "m" the point (0.5, 0.25) is 8 + 10 = 18 and 16 + 4 = 20.
    // For "n" the axes swap: v gives 26 + 4 = 30 and u runs backwards, 18 - 10 = 8. The value -2
    // is expected, as stripped pixels can lie outside the page.
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(m->GetUVs()[i], mu[i], 1e-6f) << i;
        EXPECT_NEAR(n->GetUVs()[i], nu[i], 1e-6f) << i;
    }
}

const char* kSkins = R"("bones": [{"name": "root"}, {"name": "hat", "parent": "root", "skin": true}],
    "slots": [{"name": "body", "bone": "root", "attachment": "look", "color": "FF000080", "dark": "00FF00", "blend": "additive"},
              {"name": "other", "bone": "root"}],
    "skins": [{"name": "default", "attachments": {"body": {"look": {"width": 1, "height": 1}},
                                                  "other": {"p": {"type": "point", "x": 3, "rotation": 45}}}},
              {"name": "red", "bones": ["hat"], "attachments": {"body": {"look": {"name": "red-look", "width": 2, "height": 2}}}}])";

TEST(Skeleton, SkinsFallBackToTheDefaultSkin) {
    auto loaded = Read(Doc(kSkins));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    Slot& body = *skeleton.FindSlot("body");
    EXPECT_EQ(body.GetAttachment()->GetName(), "look");
    EXPECT_FALSE(skeleton.FindBone("hat")->IsActive());

    // Setting a skin swaps the attachment already shown, without a setup pose call in between. It
    // also activates the bone that is marked as belonging to a skin, because "red" lists it.
    ASSERT_TRUE(skeleton.SetSkin("red"));
    EXPECT_EQ(body.GetAttachment()->GetName(), "red-look");
    EXPECT_TRUE(skeleton.FindBone("hat")->IsActive());
    // Slot 1 is "other". "red" has nothing for it, so the lookup goes on to the default skin.
    EXPECT_NE(skeleton.GetAttachment(1, "p"), nullptr); // from the default skin

    // The cast chooses the overload that takes a skin; the other one takes a name.
    skeleton.SetSkin(static_cast<Skin*>(nullptr)); // "no skin": the default one only
    // Looks up the setup attachments again, now without "red".
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(body.GetAttachment()->GetName(), "look");
    EXPECT_FALSE(skeleton.SetSkin("blue"));
}

TEST(Skeleton, SlotSetupColoursAndBlend) {
    auto loaded = Read(Doc(kSkins));
    ASSERT_TRUE(loaded.data) << loaded.error;
    const SlotData& body = *loaded.data->FindSlot("body");
    EXPECT_FLOAT_EQ(body.color.r, 1);
    EXPECT_FLOAT_EQ(body.color.g, 0);
    // Hex 80 is 128, so alpha is 128 / 255 and not exactly one half. The dark colour has six
    // digits and no alpha.
    EXPECT_NEAR(body.color.a, 128 / 255.0f, 1e-6f);
    EXPECT_TRUE(body.hasDarkColor);
    EXPECT_FLOAT_EQ(body.darkColor.g, 1);
    EXPECT_EQ(body.blendMode, BlendMode::Additive);
    EXPECT_FALSE(loaded.data->FindSlot("other")->hasDarkColor);

    Skeleton skeleton(*loaded.data);
    Slot& slot = *skeleton.FindSlot("body");
    // Overwrites the colour first, so that the check proves it was restored and not merely left
    // alone.
    slot.color = Color(0, 0, 0, 0);
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(slot.color, body.color);

    // Point attachment world position and rotation.
    skeleton.FindBone("root")->rotation = 90;
    skeleton.UpdateWorldTransform();
    auto* p = static_cast<PointAttachment*>(skeleton.GetAttachment(1, "p"));
    float x, y;
    // The point (3, 0) on a root turned by 90 lands at (0, 3), and its own 45 degrees add up to
    // 135.
    p->ComputeWorldPosition(*skeleton.GetRootBone(), x, y);
    EXPECT_NEAR(x, 0, kTol);
    EXPECT_NEAR(y, 3, kTol);
    EXPECT_NEAR(p->ComputeWorldRotation(*skeleton.GetRootBone()), 135, 1e-3f);
}

TEST(Skeleton, IkConstraintPointsOneBoneAtItsTarget) {
    auto loaded = Read(Doc(R"("bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1, "length": 5},
        {"name": "target", "parent": "root", "x": 1, "y": 10}],
        "ik": [{"name": "aim", "bones": ["arm"], "target": "target"}])"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    // The target is straight above the arm, which starts at (1, 0), so full mix turns it to 90
    // degrees.
    EXPECT_NEAR(skeleton.FindBone("arm")->GetWorldRotationX(), 90, 1e-3f);
    skeleton.GetIkConstraints()[0]->mix = 0.5f;
    // Each update starts from the local rotation 0, so half the mix gives 45. Had the 90 of the
    // previous update been kept as the start, the result would still be 90.
    skeleton.UpdateWorldTransform();
    EXPECT_NEAR(skeleton.FindBone("arm")->GetWorldRotationX(), 45, 1e-3f);
}

TEST(Skeleton, TwoBoneIkReachesAReachableTarget) {
    // The target is about 8.49 away and the two bones are 10 long together, so the chain can reach
    // it by bending.
    auto loaded = Read(Doc(R"("bones": [{"name": "root"}, {"name": "upper", "parent": "root", "length": 5},
        {"name": "lower", "parent": "upper", "x": 5, "length": 5},
        {"name": "target", "parent": "root", "x": 6, "y": 6}],
        "ik": [{"name": "leg", "bones": ["upper", "lower"], "target": "target"}])"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    const Bone& lower = *skeleton.FindBone("lower");
    float tipX, tipY;
    // The lower bone's tip is its length along its own X axis. The bend may go either way; only
    // the tip's position is checked.
    lower.LocalToWorld(5, 0, tipX, tipY);
    EXPECT_NEAR(tipX, 6, 1e-3f);
    EXPECT_NEAR(tipY, 6, 1e-3f);
}

TEST(Skeleton, TransformConstraintCopiesTheTargetsWorldTransform) {
    // Mixes that are left out count as full, so x, rotation and scale are taken from the target
    // and only y is held back.
    auto loaded = Read(Doc(R"("bones": [{"name": "root"}, {"name": "follower", "parent": "root", "x": 3},
        {"name": "child", "parent": "follower", "x": 1},
        {"name": "target", "parent": "root", "x": 10, "y": 5, "rotation": 30, "scaleX": 2}],
        "transform": [{"name": "copy", "bones": ["follower"], "target": "target", "mixY": 0}])"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    const Bone& f = *skeleton.FindBone("follower");
    EXPECT_NEAR(f.worldX, 10, kTol);
    EXPECT_NEAR(f.worldY, 0, kTol); // mixY 0 keeps its own y
    EXPECT_NEAR(f.GetWorldRotationX(), 30, 1e-3f);
    EXPECT_NEAR(f.GetWorldScaleX(), 2, kTol);
    // Children follow the constrained bone.
    const Bone& child = *skeleton.FindBone("child");
    // The child's offset of 1 is stretched by the copied scale 2 and turned by the copied 30
    // degrees. This fails if children are not updated after the constraint.
    EXPECT_NEAR(child.worldX, 10 + 2 * CosDeg(30), 1e-3f);
    EXPECT_NEAR(child.worldY, 2 * SinDeg(30), 1e-3f);
}

} // namespace
