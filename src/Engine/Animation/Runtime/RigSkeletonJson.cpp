/*
 * Turns the JSON text of a skeleton export into a SkeletonData, or into null and an error message.
 * SkeletonJson parses the text and hands the document to a Reader made for that one call, which
 * fills a single SkeletonData section by section. The sections run in dependency order, because
 * later ones look up bones, slots, constraints, skins and events by name. A refusal is thrown as a
 * RigError that names the place in the file; SkeletonJson catches it and drops the half-filled
 * data. Distances are multiplied by the load scale as they are read.
 */
#include "Animation/Runtime/RigSkeletonJson.h"

#include "Animation/Runtime/RigSkeleton.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace rig {

using nlohmann::json;

namespace {

// Sizes a file may state. Beyond them a file is refused rather than allowed to ask for gigabytes
// or hours: far above what the editor exports.
constexpr int kMaxSequenceFrames = 10000;
// Together with the frame limit above, start plus a frame index stays at or below 1000000000 +
// 9999 = 1000009999, which fits in a 32-bit int.
constexpr int kMaxSequenceStart = 1000000000;
constexpr int kMaxSequenceDigits = 32;
constexpr int kMaxVertices = 65536;         // per attachment
constexpr int kMaxClippingVertices = 16384; // split into convex parts at load, O(n^2) at worst
// Names are looked up by a linear scan, so the work grows with the square of the count: at this
// limit the check for repeated bone names alone compares up to 10000 * 9999 / 2, about 50 million
// pairs.
constexpr size_t kMaxBones = 10000;
constexpr size_t kMaxSlots = 10000;
// Applies to IK, transform and path constraints added together, not to each kind; see
// CheckConstraintCount.
constexpr size_t kMaxConstraints = 10000;

// Reads one file; every refusal names the file and where in it the problem is.
class Reader {
public:
    // The loader is borrowed and may be null, in which case attachments are read without being
    // bound to atlas regions. The scale applies to distances only, not to angles, scale factors or
    // mixes.
    Reader(std::string file, AttachmentLoader* loader, float scale)
        : file_(std::move(file)), loader_(loader), scale_(scale) {}

    // Meant to be called once per Reader: the result is moved out of data_, and links_ is not
    // cleared, so links of an earlier file would be resolved again against the next one.
    std::unique_ptr<SkeletonData> Read(const json& root);

private:
    // Throws and never returns, so code after a failed check can rely on the checked value. With
    // an empty `where` the middle part drops out: a problem in a bone reads "skeleton a.json: bone
    // 'arm': ...", one at the top level "skeleton a.json: ...".
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw RigError("skeleton " + file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // ---- typed field access
    const json* Field(const json& o, const char* key) const {
        // A JSON null counts as missing, so callers use their default for it. The returned pointer
        // leads into the parsed document and is valid only as long as that document lives.
        auto it = o.find(key);
        return it == o.end() || it->is_null() ? nullptr : &*it;
    }
    float Num(const json& o, const char* key, float def, const std::string& where) const {
        const json* v = Field(o, key);
        if (!v) return def;
        if (!v->is_number()) Fail(where, std::string("'") + key + "' must be a number");
        const double d = v->get<double>();
        // Written as a negated <= so that NaN fails too. The test has to come before the cast,
        // because converting a double beyond the float range is undefined; 1e39 is refused, since
        // float ends near 3.4e38.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
            Fail(where, std::string("'") + key + "' is out of range");
        return (float)d;
    }
    int Int(const json& o, const char* key, int def, const std::string& where) const {
        const json* v = Field(o, key);
        if (!v) return def;
        return AsInt(*v, where, key);
    }
    int AsInt(const json& v, const std::string& where, const char* what) const {
        if (!v.is_number()) Fail(where, std::string("'") + what + "' must be an integer");
        double d = v.get<double>();
        // Whole numbers written with a fraction part pass: 3.0 gives 3, while 2.5 fails because
        // its floor is 2. The bounds are tested before the cast and leave out -2147483648, so
        // negating a result cannot overflow.
        if (d != std::floor(d) || d < -2147483647.0 || d > 2147483647.0)
            Fail(where, std::string("'") + what + "' must be an integer");
        return (int)d;
    }
    bool Bool(const json& o, const char* key, bool def, const std::string& where) const {
        const json* v = Field(o, key);
        if (!v) return def;
        if (!v->is_boolean()) Fail(where, std::string("'") + key + "' must be true or false");
        return v->get<bool>();
    }
    // Only a missing or null field takes the default. An empty string in the file is returned as
    // it is, and several callers treat it like a missing one.
    std::string Str(const json& o, const char* key, const std::string& def, const std::string& where) const {
        const json* v = Field(o, key);
        if (!v) return def;
        if (!v->is_string()) Fail(where, std::string("'") + key + "' must be a string");
        return v->get<std::string>();
    }
    // Demands that the field is present, not that it has content: an empty string passes.
    std::string ReqStr(const json& o, const char* key, const std::string& where) const {
        const json* v = Field(o, key);
        if (!v) Fail(where, std::string("missing required '") + key + "'");
        if (!v->is_string()) Fail(where, std::string("'") + key + "' must be a string");
        return v->get<std::string>();
    }
    // Obj and Arr must be called before a value is looped over, because size() and iteration in
    // nlohmann::json also accept other types; the size() of a plain number, for example, is 1.
    const json& Obj(const json& v, const std::string& where) const {
        if (!v.is_object()) Fail(where, "must be an object");
        return v;
    }
    const json& Arr(const json& v, const std::string& where) const {
        if (!v.is_array()) Fail(where, "must be an array");
        return v;
    }
    // A missing optional array and an empty one both come back empty. Callers that need a certain
    // length compare the size themselves, as the path lengths do.
    std::vector<float> Floats(const json& o, const char* key, bool required, const std::string& where) const {
        const json* v = Field(o, key);
        if (!v) {
            if (required) Fail(where, std::string("missing required '") + key + "'");
            return {};
        }
        if (!v->is_array()) Fail(where, std::string("'") + key + "' must be an array of numbers");
        std::vector<float> out;
        out.reserve(v->size());
        for (auto& e : *v) {
            if (!e.is_number()) Fail(where, std::string("'") + key + "' must be an array of numbers");
            const double d = e.get<double>();
            if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
                Fail(where, std::string("'") + key + "' holds a number out of range");
            out.push_back((float)d);
        }
        return out;
    }
    Color ParseColor(const std::string& hex, bool withAlpha, const std::string& where, const char* key) const {
        auto bad = [&] { Fail(where, std::string("'") + key + "' must be a hex colour, got '" + hex + "'"); };
        if (hex.size() != 6 && hex.size() != 8) bad();
        // Alpha starts at 1, so a six-digit colour, which fills only the first three entries, is
        // opaque.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            int value = 0;
            for (size_t k = 0; k < 2; ++k) {
                char ch = hex[i * 2 + k];
                int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                            : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                            : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                       : -1;
                // bad() throws, so the sum below never sees a digit of -1.
                if (digit < 0) bad();
                // The first digit of a pair counts sixteen times: "80" gives 8 * 16 + 0 = 128, and
                // 128 / 255 is about 0.502.
                value = value * 16 + digit;
            }
            c[i] = value / 255.0f;
        }
        // Eight digits are also accepted where alpha is not wanted. The last two must still be
        // valid hex, but their value is dropped here.
        if (!withAlpha) c[3] = 1;
        return Color(c[0], c[1], c[2], c[3]);
    }
    // The default is returned without parsing, so it may hold an alpha that withAlpha would not
    // let a file set.
    Color ColorField(const json& o, const char* key, Color def, bool withAlpha, const std::string& where) const {
        const json* v = Field(o, key);
        if (!v) return def;
        if (!v->is_string()) Fail(where, std::string("'") + key + "' must be a hex colour string");
        return ParseColor(v->get<std::string>(), withAlpha, where, key);
    }

    static std::string Quote(const std::string& s) { return "'" + s + "'"; }

    // ---- sections
    void ReadHeader(const json& root);
    void ReadBones(const json& root);
    void ReadSlots(const json& root);
    template <class ConstraintData>
    void ReadConstraintCommon(const json& c, const char* kind, ConstraintData& d, std::string& where);
    void ReadIk(const json& root);
    // Adds the size of the list about to be read to the constraints stored so far, before any of
    // that list is read. With 6000 IK constraints stored, a transform list of 4000 passes and one
    // of 4001 is refused.
    void CheckConstraintCount(size_t more) const {
        if (data_->ikConstraints.size() + data_->transformConstraints.size() + data_->pathConstraints.size() + more >
            kMaxConstraints)
            Fail("", "more than " + std::to_string(kMaxConstraints) + " constraints");
    }
    void ReadTransform(const json& root);
    void ReadPath(const json& root);
    void ReadSkins(const json& root);
    void ReadEvents(const json& root);
    void ReadAnimations(const json& root);
    void SplitClippingPolygons();

    // Refers to the object owned by the list's unique_ptr, so other data can store its address
    // while more bones are added. Only bones read before the call are found.
    const BoneData& BoneByName(const std::string& name, const std::string& where) const {
        const BoneData* b = data_->FindBone(name);
        if (!b) Fail(where, "names unknown bone " + Quote(name));
        return *b;
    }
    // The slot counterpart of BoneByName, with the same lifetime; usable once ReadSlots has run.
    const SlotData& SlotByName(const std::string& name, const std::string& where) const {
        const SlotData* s = data_->FindSlot(name);
        if (!s) Fail(where, "names unknown slot " + Quote(name));
        return *s;
    }

    // The attachment's "sequence", or none. Caps the frame count and the digits.
    std::unique_ptr<Sequence> ReadSequence(const json& a, const std::string& where) const;
    // Runs a binding of the attachment loader; its refusal names the attachment.
    template <class F>
    void Bind(F bind, const std::string& where) const {
        // Only a RigError is caught and thrown again with the attachment's location in front.
        // Other exceptions pass through unchanged.
        try {
            bind();
        } catch (const RigError& e) {
            Fail(where, e.what());
        }
    }
    void ReadSequenceKeys(const json& keys, const std::string& skinName, const std::string& slotName,
                          const std::string& attName, std::vector<std::unique_ptr<Timeline>>& out,
                          const std::string& where);
    std::unique_ptr<Attachment> ReadAttachment(const json& a, Skin& skin, int slotIndex, const std::string& key,
                                               const std::string& where);
    void ReadVertices(const json& a, VertexAttachment& att, int vertexCount, const std::string& where) const;
    void CheckTimes(const json& keys, const std::string& where) const;
    // Fills a curve timeline from keys; getValues writes valueCount values per key.
    template <class GetValues>
    void ReadCurves(const json& keys, CurveTimeline& tl, int curveBase, const float* valueScale, GetValues getValues,
                    const std::string& where) const;
    void ReadBezier(const json& key, CurveTimeline& tl, size_t frame, int value, int curveIndex, float scale, float v1,
                    float v2, const std::string& where) const;
    std::unique_ptr<Animation> ReadAnimation(const std::string& name, const json& anim);
    void ReadDeformKeys(const json& keys, const std::string& skinName, const std::string& slotName,
                        const std::string& attName, std::vector<std::unique_ptr<Timeline>>& out,
                        const std::string& where);

    // Used as the prefix of error messages and as the name of the finished data.
    std::string file_;
    AttachmentLoader* loader_;
    float scale_;
    // The data being built. Name lookups go through it, so a section can refer only to what
    // earlier steps have added.
    std::unique_ptr<SkeletonData> data_;

    // A linked mesh waiting for its parent, which ReadSkins looks up after the last skin. The
    // location text is stored along with it because a failure shows up long after the attachment
    // was read.
    struct PendingLink {
        // Borrowed. The mesh passes to its skin by unique_ptr, which leaves its address unchanged.
        MeshAttachment* mesh;
        std::string skin, parent;
        int slotIndex;
        bool timelines;
        std::string where;
    };
    std::vector<PendingLink> links_;
};

std::unique_ptr<SkeletonData> Reader::Read(const json& root) {
    if (!root.is_object()) Fail("", "the top level must be a JSON object");
    data_ = std::make_unique<SkeletonData>();
    data_->name = file_;
    // The header goes first, so a file of another editor version is refused before its content is
    // read. The rest follows the lookups: slots and constraints name bones, path constraints name
    // slots, skins name slots and constraints, and animations name all of these as well as skins
    // and events. A section moved ahead of one it names would refuse valid files.
    ReadHeader(root);
    ReadBones(root);
    ReadSlots(root);
    ReadIk(root);
    ReadTransform(root);
    ReadPath(root);
    ReadSkins(root);
    ReadEvents(root);
    ReadAnimations(root);
    // Poses a Skeleton built from the data, so it needs bones, slots, constraints and skins to be
    // complete.
    SplitClippingPolygons();
    // The explicit move is required, because a return statement does not move from a member on its
    // own.
    return std::move(data_);
}

// Clipping polygons are split into convex parts once here, in the setup pose, not at every clip.
void Reader::SplitClippingPolygons() {
    // Built at the first clipping attachment and then reused, so a file without clipping does not
    // pay for posing a skeleton.
    std::unique_ptr<Skeleton> skeleton;
    for (auto& skin : data_->skins)
        for (auto& [key, attachment] : skin->GetEntries()) {
            if (attachment->GetType() != AttachmentType::Clipping) continue;
            if (!skeleton) skeleton = std::make_unique<Skeleton>(*data_);
            // A new skeleton has no skin, so the first clipping attachment found always enters
            // this branch and gets computed world transforms. The skin is set before the update
            // because bones and constraints marked skinRequired depend on it. Further polygons of
            // the same skin reuse the pose.
            if (skeleton->GetSkin() != skin.get()) {
                skeleton->SetSkin(skin.get());
                skeleton->UpdateWorldTransform();
            }
            // The type test above makes the cast valid. key.first is the index of a known slot,
            // and this line relies on the skeleton keeping its slots in the order of the data.
            static_cast<ClippingAttachment*>(attachment.get())->ComputeConvexParts(*skeleton->GetSlots()[key.first]);
        }
}

void Reader::ReadHeader(const json& root) {
    const json* header = Field(root, "skeleton");
    std::string version;
    if (header) {
        Obj(*header, "skeleton");
        version = Str(*header, "spine", "", "skeleton");
        data_->hash = Str(*header, "hash", "", "skeleton");
        data_->x = Num(*header, "x", 0, "skeleton") * scale_;
        data_->y = Num(*header, "y", 0, "skeleton") * scale_;
        data_->width = Num(*header, "width", 0, "skeleton") * scale_;
        data_->height = Num(*header, "height", 0, "skeleton") * scale_;
        data_->fps = Num(*header, "fps", 30, "skeleton");
    }
    // A file without a header and one whose header lacks the version end here alike.
    if (version.empty())
        Fail("",
             std::string("no editor version (skeleton.spine); this reader needs ") + SkeletonJson::kSupportedVersion);
    // Compare major.minor only: patch releases keep the format.
    size_t dot = version.find('.');
    // For "a.b.c" the dots are at 1 and 3, so the substring keeps "a.b". Without a second dot dot2
    // is npos, and the whole string is kept and compared.
    size_t dot2 = dot == std::string::npos ? std::string::npos : version.find('.', dot + 1);
    std::string majorMinor = version.substr(0, dot2);
    if (majorMinor != SkeletonJson::kSupportedVersion)
        Fail("", "exported by editor version " + version + ", but this reader needs version " +
                     SkeletonJson::kSupportedVersion);
    data_->version = version;
}

// Matches the exact spelling, including case. For an unknown name the returned Normal is only a
// filler, so the caller has to test ok before using it.
Inherit ParseInherit(const std::string& s, bool& ok) {
    ok = true;
    if (s == "normal") return Inherit::Normal;
    if (s == "onlyTranslation") return Inherit::OnlyTranslation;
    if (s == "noRotationOrReflection") return Inherit::NoRotationOrReflection;
    if (s == "noScale") return Inherit::NoScale;
    if (s == "noScaleOrReflection") return Inherit::NoScaleOrReflection;
    ok = false;
    return Inherit::Normal;
}

void Reader::ReadBones(const json& root) {
    const json* bones = Field(root, "bones");
    if (!bones) return;
    Arr(*bones, "bones");
    if (bones->size() > kMaxBones) Fail("bones", "more than " + std::to_string(kMaxBones) + " bones");
    for (size_t i = 0; i < bones->size(); ++i) {
        const json& b = (*bones)[i];
        // The position serves as the location until the name is known; after that the messages use
        // the name, which is easier to find in the editor.
        std::string where = "bones[" + std::to_string(i) + "]";
        Obj(b, where);
        auto bd = std::make_unique<BoneData>();
        // Equals the position in the file, so the bone indices of weighted vertices can be used
        // without translation.
        bd->index = (int)i;
        bd->name = ReqStr(b, "name", where);
        where = "bone " + Quote(bd->name);
        // The new bone is not in the list yet, so a match is an earlier bone. Names have to be
        // unique because later sections refer to bones by name and FindBone stops at the first
        // match.
        if (data_->FindBone(bd->name)) Fail(where, "the name is used twice");
        std::string parent = Str(b, "parent", "", where);
        if (!parent.empty()) {
            // Only bones read so far can be found, so a parent always precedes its children, and
            // neither cycles nor a bone that is its own parent can occur. Code that walks the list
            // from front to back meets each parent first.
            bd->parent = data_->FindBone(parent);
            if (!bd->parent) Fail(where, "parent " + Quote(parent) + " is not a bone listed before it");
        }
        // Only distances take the load scale. At scale 0.5 a bone with x 100 and scaleX 2 becomes
        // x 50 with scaleX still 2; scaling both would shrink its children twice.
        bd->length = Num(b, "length", 0, where) * scale_;
        bd->x = Num(b, "x", 0, where) * scale_;
        bd->y = Num(b, "y", 0, where) * scale_;
        bd->rotation = Num(b, "rotation", 0, where);
        bd->scaleX = Num(b, "scaleX", 1, where);
        bd->scaleY = Num(b, "scaleY", 1, where);
        bd->shearX = Num(b, "shearX", 0, where);
        bd->shearY = Num(b, "shearY", 0, where);
        // "transform" wins over "inherit", and "normal" applies when neither is given. The inner
        // call runs first as an argument, so an "inherit" that is not a string is refused even
        // when "transform" is present.
        std::string mode = Str(b, "transform", Str(b, "inherit", "normal", where), where);
        bool ok;
        bd->inherit = ParseInherit(mode, ok);
        if (!ok) Fail(where, "unknown inherit mode " + Quote(mode));
        bd->skinRequired = Bool(b, "skin", false, where);
        data_->bones.push_back(std::move(bd));
    }
}

void Reader::ReadSlots(const json& root) {
    const json* slots = Field(root, "slots");
    if (!slots) return;
    Arr(*slots, "slots");
    if (slots->size() > kMaxSlots) Fail("slots", "more than " + std::to_string(kMaxSlots) + " slots");
    for (size_t i = 0; i < slots->size(); ++i) {
        const json& s = (*slots)[i];
        std::string where = "slots[" + std::to_string(i) + "]";
        Obj(s, where);
        auto sd = std::make_unique<SlotData>();
        // File order gives the index. Draw order keys count their offsets from this number.
        sd->index = (int)i;
        sd->name = ReqStr(s, "name", where);
        where = "slot " + Quote(sd->name);
        if (data_->FindSlot(sd->name)) Fail(where, "the name is used twice");
        sd->boneData = &BoneByName(ReqStr(s, "bone", where), where + ": 'bone'");
        sd->color = ColorField(s, "color", Color(), true, where);
        // The presence of the field sets the flag, whatever colour it holds. The dark colour is
        // read without alpha, which therefore ends up as 1.
        if (Field(s, "dark")) {
            sd->hasDarkColor = true;
            sd->darkColor = ColorField(s, "dark", Color(0, 0, 0, 1), false, where);
        }
        // Stored as a key and not looked up, since the skins that hold the attachments are read
        // later. A key that no skin contains is not refused here.
        sd->attachmentName = Str(s, "attachment", "", where);
        std::string blend = Str(s, "blend", "normal", where);
        if (blend == "normal")
            sd->blendMode = BlendMode::Normal;
        else if (blend == "additive")
            sd->blendMode = BlendMode::Additive;
        else if (blend == "multiply")
            sd->blendMode = BlendMode::Multiply;
        else if (blend == "screen")
            sd->blendMode = BlendMode::Screen;
        else
            Fail(where, "unknown blend mode " + Quote(blend));
        data_->slots.push_back(std::move(sd));
    }
}

// The fields every constraint starts with: name, order, skin flag and constrained bones. `where`
// becomes the constraint's name for the messages that follow.
template <class ConstraintData>
void Reader::ReadConstraintCommon(const json& c, const char* kind, ConstraintData& d, std::string& where) {
    // At this point the location is still a list position such as ik[3]; from the next line on it
    // is the constraint's name, also for the caller, who passed it by reference.
    d.name = ReqStr(c, "name", where);
    where = kind + Quote(d.name);
    d.order = Int(c, "order", 0, where);
    d.skinRequired = Bool(c, "skin", false, where);
    const json* bones = Field(c, "bones");
    // A missing or null list fails, but an empty array passes. Limits on the number of bones are
    // left to the caller, as in ReadIk.
    if (!bones || !bones->is_array()) Fail(where, "'bones' must be an array of bone names");
    for (auto& b : *bones) {
        if (!b.is_string()) Fail(where, "'bones' must be an array of bone names");
        d.bones.push_back(&BoneByName(b.get<std::string>(), where + ": 'bones'"));
    }
}

void Reader::ReadIk(const json& root) {
    const json* list = Field(root, "ik");
    if (!list) return;
    Arr(*list, "ik");
    // Works on the size of the list, so an oversized one is refused before any entry is read.
    CheckConstraintCount(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const json& c = (*list)[i];
        std::string where = "ik[" + std::to_string(i) + "]";
        Obj(c, where);
        auto d = std::make_unique<IkConstraintData>();
        ReadConstraintCommon(c, "IK constraint ", *d, where);
        // The count is tested first because the next check reads bones[0] and bones[1].
        if (d->bones.empty() || d->bones.size() > 2) Fail(where, "must constrain 1 or 2 bones");
        // The two-bone solver bends a parent and its direct child, so a pair with another bone
        // between them is refused. Comparing addresses is enough, as bone names are unique and
        // each has a single BoneData.
        if (d->bones.size() == 2 && d->bones[1]->parent != d->bones[0])
            Fail(where, "the second bone must be a child of the first");
        d->target = &BoneByName(ReqStr(c, "target", where), where + ": 'target'");
        d->mix = Num(c, "mix", 1, where);
        // Softness is a distance and takes the load scale; the mix above is a ratio and does not.
        d->softness = Num(c, "softness", 0, where) * scale_;
        // The file holds a flag, the solver a sign: true or missing gives 1, false gives -1.
        d->bendDirection = Bool(c, "bendPositive", true, where) ? 1 : -1;
        d->compress = Bool(c, "compress", false, where);
        d->stretch = Bool(c, "stretch", false, where);
        d->uniform = Bool(c, "uniform", false, where);
        data_->ikConstraints.push_back(std::move(d));
    }
}

void Reader::ReadTransform(const json& root) {
    const json* list = Field(root, "transform");
    if (!list) return;
    Arr(*list, "transform");
    CheckConstraintCount(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const json& c = (*list)[i];
        std::string where = "transform[" + std::to_string(i) + "]";
        Obj(c, where);
        auto d = std::make_unique<TransformConstraintData>();
        ReadConstraintCommon(c, "transform constraint ", *d, where);
        d->target = &BoneByName(ReqStr(c, "target", where), where + ": 'target'");
        d->local = Bool(c, "local", false, where);
        d->relative = Bool(c, "relative", false, where);
        d->offsetRotation = Num(c, "rotation", 0, where);
        // Of the offsets only x and y are distances. Rotation, scale and shear offsets keep the
        // numbers of the file.
        d->offsetX = Num(c, "x", 0, where) * scale_;
        d->offsetY = Num(c, "y", 0, where) * scale_;
        d->offsetScaleX = Num(c, "scaleX", 0, where);
        d->offsetScaleY = Num(c, "scaleY", 0, where);
        d->offsetShearY = Num(c, "shearY", 0, where);
        d->mixRotate = Num(c, "mixRotate", 1, where);
        d->mixX = Num(c, "mixX", 1, where);
        // The Y mix follows X when it is left out, so a file with only mixX 0.5 gets 0.5 on both
        // axes. mixX has to be read first; the scale mixes below work the same way.
        d->mixY = Num(c, "mixY", d->mixX, where);
        d->mixScaleX = Num(c, "mixScaleX", 1, where);
        d->mixScaleY = Num(c, "mixScaleY", d->mixScaleX, where);
        d->mixShearY = Num(c, "mixShearY", 1, where);
        data_->transformConstraints.push_back(std::move(d));
    }
}

void Reader::ReadPath(const json& root) {
    const json* list = Field(root, "path");
    if (!list) return;
    Arr(*list, "path");
    CheckConstraintCount(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const json& c = (*list)[i];
        std::string where = "path[" + std::to_string(i) + "]";
        Obj(c, where);
        auto d = std::make_unique<PathConstraintData>();
        ReadConstraintCommon(c, "path constraint ", *d, where);
        d->target = &SlotByName(ReqStr(c, "target", where), where + ": 'target'");
        // The three modes are matched by exact spelling and a misspelled one is refused; a missing
        // one takes the default given here.
        const std::string position = Str(c, "positionMode", "percent", where);
        if (position == "fixed")
            d->positionMode = PositionMode::Fixed;
        else if (position == "percent")
            d->positionMode = PositionMode::Percent;
        else
            Fail(where, "unknown position mode " + Quote(position));
        const std::string spacing = Str(c, "spacingMode", "length", where);
        if (spacing == "length")
            d->spacingMode = SpacingMode::Length;
        else if (spacing == "fixed")
            d->spacingMode = SpacingMode::Fixed;
        else if (spacing == "percent")
            d->spacingMode = SpacingMode::Percent;
        else if (spacing == "proportional")
            d->spacingMode = SpacingMode::Proportional;
        else
            Fail(where, "unknown spacing mode " + Quote(spacing));
        const std::string rotate = Str(c, "rotateMode", "tangent", where);
        if (rotate == "tangent")
            d->rotateMode = RotateMode::Tangent;
        else if (rotate == "chain")
            d->rotateMode = RotateMode::Chain;
        else if (rotate == "chainScale")
            d->rotateMode = RotateMode::ChainScale;
        else
            Fail(where, "unknown rotate mode " + Quote(rotate));
        d->offsetRotation = Num(c, "rotation", 0, where);
        d->position = Num(c, "position", 0, where);
        // The mode decides the unit, so it has to be known by now. At scale 0.5 a fixed position
        // of 200 becomes 100, while a percent position of 0.5 stays 0.5.
        if (d->positionMode == PositionMode::Fixed) d->position *= scale_;
        d->spacing = Num(c, "spacing", 0, where);
        // ReadAnimation makes the same choice for the position and spacing keys. Change both
        // places together, or animated and setup values end up in different units.
        if (d->spacingMode == SpacingMode::Length || d->spacingMode == SpacingMode::Fixed) d->spacing *= scale_;
        d->mixRotate = Num(c, "mixRotate", 1, where);
        d->mixX = Num(c, "mixX", 1, where);
        d->mixY = Num(c, "mixY", d->mixX, where);
        data_->pathConstraints.push_back(std::move(d));
    }
}

// Handles two layouts that are told apart only by the amount of numbers. Exactly two per vertex
// are plain x, y pairs, which leave att.bones empty; more than that is read as weighted. For 4
// vertices, 8 numbers are plain, 9 or more are weighted and 7 are refused.
void Reader::ReadVertices(const json& a, VertexAttachment& att, int vertexCount, const std::string& where) const {
    std::vector<float> v = Floats(a, "vertices", true, where);
    const size_t want = (size_t)vertexCount * 2;
    // Set before the layouts part, because a vertex ends up as one x, y pair in world space
    // whichever way it is stored.
    att.worldVerticesLength = want;
    if (v.size() == want) {
        for (float& f : v) f *= scale_;
        att.vertices = std::move(v);
        return;
    }
    if (v.size() < want)
        Fail(where, "'vertices' holds " + std::to_string(v.size()) + " numbers, fewer than the " +
                        std::to_string(want) + " of " + std::to_string(vertexCount) + " vertices");
    // Weighted: per vertex a count, then (bone, x, y, weight) per influence.
    const int boneCount = (int)data_->bones.size();
    // i is the read position in v. It moves by 1 for a count and by 4 for an influence, so
    // vertices have no fixed size and can be read only from front to back.
    size_t i = 0;
    for (int vert = 0; vert < vertexCount; ++vert) {
        if (i >= v.size()) Fail(where, "weighted 'vertices' end before vertex " + std::to_string(vert));
        float nf = v[i++];
        // The count arrives as a float. It has to be whole, not negative and no larger than the
        // number of bones, which also keeps the cast below well defined.
        if (nf < 0 || nf != std::floor(nf) || nf > (float)boneCount)
            Fail(where, "weighted 'vertices': bad influence count at vertex " + std::to_string(vert));
        int n = (int)nf;
        // Tested for the whole vertex at once, so the reads up to v[i + 3] in the loop stay inside
        // v.
        if (i + (size_t)n * 4 > v.size()) Fail(where, "weighted 'vertices' end inside vertex " + std::to_string(vert));
        // The output is split over two lists that have to be walked together. At scale 0.5 the
        // input 2, 3, 10, 0, 0.75, 5, -4, 1, 0.25 appends 2, 3, 5 to bones and 5, 0, 0.75, -2,
        // 0.5, 0.25 to vertices.
        att.bones.push_back(n);
        for (int k = 0; k < n; ++k) {
            float bf = v[i];
            // Indices start at 0, so with 5 bones 4 passes and 5 is refused. A fraction is refused
            // as well instead of being rounded to some bone.
            if (bf < 0 || bf != std::floor(bf) || bf >= (float)boneCount)
                Fail(where, "weighted 'vertices': vertex " + std::to_string(vert) + " references bone index " +
                                std::to_string((long long)bf) + ", but the skeleton has " + std::to_string(boneCount) +
                                " bones");
            att.bones.push_back((int)bf);
            att.vertices.push_back(v[i + 1] * scale_);
            att.vertices.push_back(v[i + 2] * scale_);
            // A weight is a share of the vertex, not a distance, so it keeps its value.
            att.vertices.push_back(v[i + 3]);
            i += 4;
        }
    }
    // Numbers left over mean that the list and the vertex count disagree, for instance when a mesh
    // has more vertices than u, v pairs.
    if (i != v.size())
        Fail(where, "weighted 'vertices' hold more numbers than " + std::to_string(vertexCount) + " vertices");
    if (att.bones.size() == (size_t)vertexCount) {
        // Every vertex has zero influences: nothing to draw, but keep the shape consistent.
        att.bones.clear();
        att.vertices.assign(want, 0.0f);
    }
}

std::unique_ptr<Attachment> Reader::ReadAttachment(const json& a, Skin& skin, int slotIndex, const std::string& key,
                                                   const std::string& where) {
    Obj(a, where);
    // The defaults form a chain: no type means a region, no name takes the key, and no path,
    // further down, takes the name. An empty object under the key "head" is thus a region with the
    // name and path "head".
    const std::string type = Str(a, "type", "region", where);
    const std::string name = Str(a, "name", key, where);

    if (type == "region") {
        auto r = std::make_unique<RegionAttachment>(name);
        r->path = Str(a, "path", name, where);
        r->x = Num(a, "x", 0, where) * scale_;
        r->y = Num(a, "y", 0, where) * scale_;
        r->rotation = Num(a, "rotation", 0, where);
        r->scaleX = Num(a, "scaleX", 1, where);
        r->scaleY = Num(a, "scaleY", 1, where);
        r->width = Num(a, "width", 32, where) * scale_;
        r->height = Num(a, "height", 32, where) * scale_;
        r->color = ColorField(a, "color", Color(), true, where);
        // An attachment with a sequence leaves through its own return, because it binds one region
        // per frame instead of the single one at its path.
        if (auto seq = ReadSequence(a, where)) {
            // One entry per frame. Without a loader the entries stay null, but the number of
            // frames is still right.
            std::vector<const AtlasRegion*> regions(seq->regions.size(), nullptr);
            if (loader_) {
                // Each frame is its own region; the attachment shows the setup frame until keyed.
                for (size_t i = 0; i < regions.size(); ++i) {
                    // BindRegion works on the attachment itself, so the frames are bound one after
                    // another and each region is picked up before the next call replaces it.
                    Bind([&] { loader_->BindRegion(*r, seq->FramePath(r->path, (int)i)); }, where);
                    regions[i] = r->GetRegion();
                }
                // The loop leaves the last frame bound, so the setup frame, which -1 stands for,
                // has to be bound again.
                Bind([&] { loader_->BindRegion(*r, seq->FramePath(r->path, (int)seq->Resolve(-1))); }, where);
            } else {
                r->UpdateRegion();
            }
            // Handed over only now, since the bindings above still take their frame paths from
            // seq, which is null after the move.
            r->sequence = std::move(seq);
            r->SetSequenceRegions(std::move(regions));
            return r;
        }
        if (loader_)
            Bind([&] { loader_->BindRegion(*r, r->path); }, where);
        else
            r->UpdateRegion();
        return r;
    }

    // Both kinds share path, colour, size and the binding below. They differ in their geometry: a
    // mesh brings its own, a linked mesh receives it at the end of ReadSkins, once its parent can
    // be found.
    if (type == "mesh" || type == "linkedmesh") {
        auto m = std::make_unique<MeshAttachment>(name);
        m->path = Str(a, "path", name, where);
        m->color = ColorField(a, "color", Color(), true, where);
        m->width = Num(a, "width", 32, where) * scale_;
        m->height = Num(a, "height", 32, where) * scale_;
        if (type == "linkedmesh") {
            // Only records the names; whether skin and parent exist is checked in ReadSkins.
            // "timelines" wins over "deform", and true applies when both are missing.
            links_.push_back({m.get(), Str(a, "skin", "default", where), ReqStr(a, "parent", where), slotIndex,
                              Bool(a, "timelines", Bool(a, "deform", true, where), where), where});
        } else {
            // The number of pairs fixes the vertex count, and vertices, triangles and hull are
            // checked against it. Eight numbers make 4 vertices, so triangle indices run from 0 to
            // 3.
            m->regionUVs = Floats(a, "uvs", true, where);
            if (m->regionUVs.size() % 2 != 0) Fail(where, "'uvs' must hold u, v pairs");
            // Tested on the size_t value, before the count is cast to int.
            if (m->regionUVs.size() / 2 > (size_t)kMaxVertices)
                Fail(where, "more than " + std::to_string(kMaxVertices) + " vertices");
            const int vertexCount = (int)(m->regionUVs.size() / 2);
            ReadVertices(a, *m, vertexCount, where);
            const json* tris = Field(a, "triangles");
            if (!tris || !tris->is_array()) Fail(where, "missing required 'triangles' array");
            if (tris->size() % 3 != 0) Fail(where, "'triangles' must hold 3 indices per triangle");
            for (auto& t : *tris) {
                int idx = AsInt(t, where, "triangles");
                // With negative and too large values refused, the cast to uint32_t keeps the
                // number, and each triangle corner refers to a vertex that exists.
                if (idx < 0 || idx >= vertexCount)
                    Fail(where, "triangle index " + std::to_string(idx) + " is past the " +
                                    std::to_string(vertexCount) + " vertices");
                m->triangles.push_back((uint32_t)idx);
            }
            // A missing hull is 0. The whole vertex count is still allowed, for a mesh without
            // inner vertices.
            m->hullLength = Int(a, "hull", 0, where);
            if (m->hullLength < 0 || m->hullLength > vertexCount) Fail(where, "'hull' is out of range");
        }
        if (auto seq = ReadSequence(a, where)) {
            // Follows the steps of a region sequence: bind every frame to collect its region, then
            // bind the setup frame again, because the loop ends on the last one.
            std::vector<const AtlasRegion*> regions(seq->regions.size(), nullptr);
            if (loader_) {
                for (size_t i = 0; i < regions.size(); ++i) {
                    Bind([&] { loader_->BindMesh(*m, seq->FramePath(m->path, (int)i)); }, where);
                    regions[i] = m->GetRegion();
                }
                Bind([&] { loader_->BindMesh(*m, seq->FramePath(m->path, (int)seq->Resolve(-1))); }, where);
            } else {
                m->UpdateRegion();
            }
            m->sequence = std::move(seq);
            m->SetSequenceRegions(std::move(regions));
            return m;
        }
        if (loader_)
            Bind([&] { loader_->BindMesh(*m, m->path); }, where);
        else
            m->UpdateRegion();
        return m;
    }

    if (type == "boundingbox" || type == "clipping") {
        // The default of -1 lets one test catch a missing and a negative count. Zero passes.
        int count = Int(a, "vertexCount", -1, where);
        if (count < 0) Fail(where, "missing or negative 'vertexCount'");
        const int cap = type == "clipping" ? kMaxClippingVertices : kMaxVertices;
        // Tested before ReadVertices multiplies the count. A count of 20000 is accepted for a
        // bounding box but not for a clipping polygon.
        if (count > cap) Fail(where, "'vertexCount' is above " + std::to_string(cap));
        if (type == "boundingbox") {
            auto b = std::make_unique<BoundingBoxAttachment>(name);
            ReadVertices(a, *b, count, where);
            b->color = ColorField(a, "color", Color(), true, where);
            return b;
        }
        auto c = std::make_unique<ClippingAttachment>(name);
        ReadVertices(a, *c, count, where);
        c->color = ColorField(a, "color", Color(), true, where);
        std::string end = Str(a, "end", "", where);
        // The slot can be resolved at once because ReadSlots has finished before any skin is read.
        // Without an "end" field endSlot keeps its default.
        if (!end.empty()) c->endSlot = &SlotByName(end, where + ": 'end'");
        return c;
    }

    if (type == "point") {
        auto p = std::make_unique<PointAttachment>(name);
        p->x = Num(a, "x", 0, where) * scale_;
        p->y = Num(a, "y", 0, where) * scale_;
        p->rotation = Num(a, "rotation", 0, where);
        p->color = ColorField(a, "color", Color(), true, where);
        return p;
    }

    if (type == "path") {
        int count = Int(a, "vertexCount", -1, where);
        if (count < 0) Fail(where, "missing or negative 'vertexCount'");
        // Makes sure that the count / 3 used for the lengths below has no remainder.
        if (count % 3 != 0) Fail(where, "'vertexCount' must count 3 control points per knot");
        if (count > kMaxVertices) Fail(where, "'vertexCount' is above " + std::to_string(kMaxVertices));
        auto p = std::make_unique<PathAttachment>(name);
        ReadVertices(a, *p, count, where);
        p->closed = Bool(a, "closed", false, where);
        p->constantSpeed = Bool(a, "constantSpeed", true, where);
        p->lengths = Floats(a, "lengths", false, where);
        // One length per knot, for open and closed paths alike: 12 control points need 4 lengths.
        // A missing list comes back empty and fails here too, unless the path has no points.
        if (p->lengths.size() != (size_t)count / 3)
            Fail(where, "'lengths' must hold one length per knot (" + std::to_string(count / 3) + ")");
        // The control points were scaled in ReadVertices, so the stored lengths have to follow or
        // they would no longer fit the curve.
        for (float& l : p->lengths) l *= scale_;
        p->color = ColorField(a, "color", Color(), true, where);
        return p;
    }
    (void)skin;
    Fail(where, "unknown attachment type " + Quote(type));
}

std::unique_ptr<Sequence> Reader::ReadSequence(const json& a, const std::string& where) const {
    const json* v = Field(a, "sequence");
    // Null means that the attachment has no sequence and shows a single region; it is not an
    // error.
    if (!v) return nullptr;
    const std::string sw = where + ": 'sequence'";
    Obj(*v, sw);
    auto seq = std::make_unique<Sequence>();
    // The default of 0 lies outside the allowed range, so a missing count fails the same test as a
    // bad one.
    const int count = Int(*v, "count", 0, sw);
    if (count < 1 || count > kMaxSequenceFrames)
        Fail(sw, "'count' must be 1 to " + std::to_string(kMaxSequenceFrames) + " frames");
    seq->start = Int(*v, "start", 1, sw);
    if (seq->start < 0 || seq->start > kMaxSequenceStart)
        Fail(sw, "'start' must be 0 to " + std::to_string(kMaxSequenceStart));
    seq->digits = Int(*v, "digits", 0, sw);
    if (seq->digits < 0 || seq->digits > kMaxSequenceDigits)
        Fail(sw, "'digits' must be 0 to " + std::to_string(kMaxSequenceDigits));
    // "setup" wins over "setupIndex", and 0 applies when neither is given. The inner field is read
    // first, so a bad "setupIndex" is refused even if "setup" is fine.
    seq->setupIndex = Int(*v, "setup", Int(*v, "setupIndex", 0, sw), sw);
    if (seq->setupIndex < 0) Fail(sw, "'setup' must not be negative");
    // The length of this list carries the frame count. ReadAttachment sizes its own list from it
    // and passes the regions found to the attachment.
    seq->regions.assign((size_t)count, nullptr);
    return seq;
}

void Reader::ReadSequenceKeys(const json& keys, const std::string& skinName, const std::string& slotName,
                              const std::string& attName, std::vector<std::unique_ptr<Timeline>>& out,
                              const std::string& where) {
    Arr(keys, where);
    // Returns before the lookups, so an empty list adds no timeline and the names around it are
    // not checked.
    if (keys.empty()) return;
    CheckTimes(keys, where);
    Skin* skin = data_->FindSkin(skinName);
    if (!skin) Fail(where, "names unknown skin " + Quote(skinName));
    const SlotData& slot = SlotByName(slotName, where);
    Attachment* att = skin->GetAttachment(slot.index, attName);
    // Stays null when the attachment is missing, when its kind holds no sequence and when it was
    // read without one, so the single test below refuses all three.
    const Sequence* seq = nullptr;
    if (att && att->GetType() == AttachmentType::Region) seq = static_cast<RegionAttachment*>(att)->sequence.get();
    if (att && att->GetType() == AttachmentType::Mesh) seq = static_cast<MeshAttachment*>(att)->sequence.get();
    if (!seq) Fail(where, "names no attachment with a sequence " + Quote(attName) + " in skin " + Quote(skinName));
    static const std::pair<const char*, SequenceMode> modes[] = {
        {"hold", SequenceMode::Hold},
        {"once", SequenceMode::Once},
        {"loop", SequenceMode::Loop},
        {"pingpong", SequenceMode::Pingpong},
        {"onceReverse", SequenceMode::OnceReverse},
        {"loopReverse", SequenceMode::LoopReverse},
        {"pingpongReverse", SequenceMode::PingpongReverse},
    };
    // The attachment and its sequence are passed as raw pointers to objects the skin owns, so an
    // attachment that has sequence keys should not be replaced in its skin afterwards.
    auto tl = std::make_unique<SequenceTimeline>(keys.size(), slot.index, att, seq);
    // Carried from one key to the next: delays of 0.1, none and 0.2 become 0.1, 0.1 and 0.2. Keys
    // before the first stated delay get 0.
    float delay = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        const std::string name = Str(k, "mode", "hold", where);
        const auto* mode = std::find_if(std::begin(modes), std::end(modes), [&](auto& m) { return name == m.first; });
        if (mode == std::end(modes)) Fail(where, "key " + std::to_string(i) + ": unknown mode " + Quote(name));
        const int index = Int(k, "index", 0, where);
        // Checked against the general frame limit, not against the number of frames in this
        // sequence.
        if (index < 0 || index > kMaxSequenceFrames) Fail(where, "key " + std::to_string(i) + ": bad 'index'");
        delay = Num(k, "delay", delay, where); // a key without a delay keeps the one before it
        tl->SetFrame(i, Num(k, "time", 0, where), mode->second, index, delay);
    }
    out.push_back(std::move(tl));
}

void Reader::ReadSkins(const json& root) {
    const json* skins = Field(root, "skins");
    if (skins) {
        Arr(*skins, "skins");
        for (size_t i = 0; i < skins->size(); ++i) {
            const json& s = (*skins)[i];
            std::string where = "skins[" + std::to_string(i) + "]";
            Obj(s, where);
            auto skin = std::make_unique<Skin>(ReqStr(s, "name", where));
            where = "skin " + Quote(skin->GetName());
            if (data_->FindSkin(skin->GetName())) Fail(where, "the name is used twice");
            // Gives an empty list for a missing field, so the loops below need no check of their
            // own. It captures `where` by reference and therefore reports the skin by name.
            auto names = [&](const char* key) {
                std::vector<std::string> out;
                if (const json* l = Field(s, key)) {
                    if (!l->is_array()) Fail(where, std::string("'") + key + "' must be an array of names");
                    for (auto& n : *l) {
                        if (!n.is_string()) Fail(where, std::string("'") + key + "' must be an array of names");
                        out.push_back(n.get<std::string>());
                    }
                }
                return out;
            };
            // The name lists are resolved to pointers now, so an unknown name is refused while
            // reading and need not be looked up when the skin is used.
            for (auto& n : names("bones")) skin->bones.push_back(&BoneByName(n, where + ": 'bones'"));
            for (auto& n : names("ik")) {
                const IkConstraintData* c = data_->FindIkConstraint(n);
                if (!c) Fail(where, "'ik' names unknown IK constraint " + Quote(n));
                skin->ikConstraints.push_back(c);
            }
            for (auto& n : names("transform")) {
                const TransformConstraintData* c = data_->FindTransformConstraint(n);
                if (!c) Fail(where, "'transform' names unknown transform constraint " + Quote(n));
                skin->transformConstraints.push_back(c);
            }
            for (auto& n : names("path")) {
                const PathConstraintData* c = data_->FindPathConstraint(n);
                if (!c) Fail(where, "'path' names unknown path constraint " + Quote(n));
                skin->pathConstraints.push_back(c);
            }
            if (const json* atts = Field(s, "attachments")) {
                Obj(*atts, where + ": 'attachments'");
                for (auto& [slotName, entries] : atts->items()) {
                    const SlotData& slot = SlotByName(slotName, where + ": 'attachments'");
                    Obj(entries, where + ": slot " + Quote(slotName));
                    for (auto& [key, a] : entries.items()) {
                        std::string aw = where + ", slot " + Quote(slotName) + ", attachment " + Quote(key);
                        // The key, not the attachment's own name, is what slots and timelines use
                        // for the lookup; the two may differ.
                        auto att = ReadAttachment(a, *skin, slot.index, key, aw);
                        if (att) skin->SetAttachment(slot.index, key, std::move(att));
                    }
                }
            }
            // Taken before the move below. The Skin object keeps its address when its unique_ptr
            // changes hands, so the pointer remains valid.
            if (skin->GetName() == "default") data_->defaultSkin = skin.get();
            data_->skins.push_back(std::move(skin));
        }
    }

    // Linked meshes take their geometry from a mesh that may sit in a skin read later.
    std::vector<const MeshAttachment*> unresolved;
    // Filled completely before the first link is made and not shortened later, so a parent that is
    // itself linked is refused even if it got its geometry already. If A names B and B names C,
    // the link of A fails in whichever order they come.
    for (auto& link : links_) unresolved.push_back(link.mesh);
    for (auto& link : links_) {
        Skin* skin = data_->FindSkin(link.skin);
        if (!skin) Fail(link.where, "'skin' names unknown skin " + Quote(link.skin));
        // The parent is searched in the slot of the linked mesh; only the skin may be another one.
        Attachment* parent = skin->GetAttachment(link.slotIndex, link.parent);
        if (!parent || parent->GetType() != AttachmentType::Mesh)
            Fail(link.where,
                 "'parent' " + Quote(link.parent) + " is not a mesh of this slot in skin " + Quote(link.skin));
        auto* pm = static_cast<MeshAttachment*>(parent);
        if (std::find(unresolved.begin(), unresolved.end(), pm) != unresolved.end())
            Fail(link.where, "'parent' is itself a linked mesh");
        // pm has passed the test above, so its geometry was read from the file and is complete by
        // now.
        link.mesh->LinkTo(pm, link.timelines);
    }
}

void Reader::ReadEvents(const json& root) {
    const json* events = Field(root, "events");
    if (!events) return;
    Obj(*events, "events");
    // The names are object keys, so the list needs no check for repeats. nlohmann::json keeps
    // object keys sorted, which puts the events in name order, not file order.
    for (auto& [name, e] : events->items()) {
        std::string where = "event " + Quote(name);
        Obj(e, where);
        auto d = std::make_unique<EventData>();
        d->name = name;
        // These values serve as defaults: ReadAnimation copies them into each event key that
        // leaves the field out.
        d->intValue = Int(e, "int", 0, where);
        d->floatValue = Num(e, "float", 0, where);
        d->stringValue = Str(e, "string", "", where);
        d->audioPath = Str(e, "audio", "", where);
        d->volume = Num(e, "volume", 1, where);
        d->balance = Num(e, "balance", 0, where);
        data_->events.push_back(std::move(d));
    }
}

void Reader::CheckTimes(const json& keys, const std::string& where) const {
    // Minus infinity lets the first key have any time. Equal times pass, only a step back is
    // refused: 0, 0.5, 0.5 is accepted, while 0, 0.5, 0.4 fails at key 2.
    float last = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        // The key readers do not repeat this test, so CheckTimes has to run before they take
        // fields from a key.
        if (!k.is_object()) Fail(where, "key " + std::to_string(i) + " must be an object");
        float t = Num(k, "time", 0, where);
        if (t < last) Fail(where, "key " + std::to_string(i) + " is earlier than the key before it");
        last = t;
    }
}

void Reader::ReadBezier(const json& key, CurveTimeline& tl, size_t frame, int value, int curveIndex, float scale,
                        float v1, float v2, const std::string& where) const {
    // The callers have found the field and seen that it is an array. This is required, because
    // operator[] on a const json must not be used with a missing key.
    const json& c = key["curve"];
    // Each value uses four numbers, two control points of time and value. The second value,
    // curveIndex 1, starts at 4, so the array needs at least 8 numbers.
    size_t at = (size_t)curveIndex * 4;
    if (c.size() < at + 4) Fail(where, "Bézier 'curve' has too few numbers for its values");
    for (size_t k = 0; k < 4; ++k)
        if (!c[at + k].is_number()) Fail(where, "'curve' must be \"stepped\" or an array of numbers");
    // Control times stay as they are, while control values take the scale. v1 and v2 come from the
    // timeline, where they were stored already scaled, so all four values end up in one unit.
    tl.SetBezier(frame, value, c[at].get<float>(), c[at + 1].get<float>() * scale, c[at + 2].get<float>(),
                 c[at + 3].get<float>() * scale, v1, v2);
}

template <class GetValues>
void Reader::ReadCurves(const json& keys, CurveTimeline& tl, int curveBase, const float* valueScale,
                        GetValues getValues, const std::string& where) const {
    const int n = tl.GetValueCount();
    // One buffer serves all keys, so getValues has to write all n entries; one it left out would
    // keep the number of the key before.
    std::vector<float> values((size_t)n);
    // All frames are set before the first curve, because a curve also needs the value of the key
    // that follows it.
    for (size_t i = 0; i < keys.size(); ++i) {
        getValues(keys[i], values.data());
        tl.SetFrame(i, Num(keys[i], "time", 0, where), values.data());
    }
    // A curve shapes the way from key i to key i + 1, so one on the last key is not read. A key
    // without a curve keeps whatever the timeline starts with.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const json* curve = Field(keys[i], "curve");
        if (!curve) continue;
        if (curve->is_string()) {
            if (curve->get<std::string>() != "stepped")
                Fail(where, "unknown curve " + Quote(curve->get<std::string>()));
            tl.SetStepped(i);
            continue;
        }
        if (!curve->is_array()) Fail(where, "'curve' must be \"stepped\" or an array of numbers");
        // The array holds the curves of the values one after another; for x and y keyed together,
        // numbers 0 to 3 shape x and 4 to 7 shape y. valueScale has to repeat the factors
        // getValues applied, and null stands for 1.
        for (int v = 0; v < n; ++v)
            ReadBezier(keys[i], tl, i, v, curveBase + v, valueScale ? valueScale[v] : 1.0f, tl.GetValue(i, v),
                       tl.GetValue(i + 1, v), where);
    }
}

void Reader::ReadDeformKeys(const json& keys, const std::string& skinName, const std::string& slotName,
                            const std::string& attName, std::vector<std::unique_ptr<Timeline>>& out,
                            const std::string& where) {
    Arr(keys, where);
    if (keys.empty()) return;
    CheckTimes(keys, where);
    Skin* skin = data_->FindSkin(skinName);
    if (!skin) Fail(where, "names unknown skin " + Quote(skinName));
    const SlotData& slot = SlotByName(slotName, where);
    Attachment* att = skin->GetAttachment(slot.index, attName);
    // The static_cast below is valid only because other kinds of attachment are turned away here.
    if (!VertexAttachment::From(att))
        Fail(where, "names no vertex attachment " + Quote(attName) + " in skin " + Quote(skinName));
    auto* va = static_cast<VertexAttachment*>(att);
    const size_t len = va->DeformLength();
    auto tl = std::make_unique<DeformTimeline>(keys.size(), slot.index, va);
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        // An unweighted frame holds full positions, so it starts as a copy of the setup vertices;
        // a weighted one holds offsets and starts at zero. A key without "vertices" therefore
        // shows the setup shape either way.
        std::vector<float> verts = va->IsWeighted() ? std::vector<float>(len, 0.0f) : va->vertices;
        std::vector<float> deltas = Floats(k, "vertices", false, where);
        if (!deltas.empty()) {
            // Counts single numbers, not vertices. An offset of 4 with 2 deltas changes values 4
            // and 5, so the keys need to list only the stretch that moves.
            int offset = Int(k, "offset", 0, where);
            // The sign is tested first, because a negative offset cast to size_t would turn into a
            // huge number.
            if (offset < 0 || (size_t)offset + deltas.size() > len)
                Fail(where, "key " + std::to_string(i) + ": 'offset' + 'vertices' reach past the " +
                                std::to_string(len) + " deform values");
            // The setup vertices were scaled when they were read, so only the deltas are scaled
            // here. Setup values 10, 20 with deltas 2, 4 at scale 0.5 give 11, 22.
            for (size_t j = 0; j < deltas.size(); ++j) verts[offset + j] += deltas[j] * scale_;
        }
        tl->SetVertices(i, Num(k, "time", 0, where), std::move(verts));
    }
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const json* curve = Field(keys[i], "curve");
        if (!curve) continue;
        if (curve->is_string()) {
            if (curve->get<std::string>() != "stepped")
                Fail(where, "unknown curve " + Quote(curve->get<std::string>()));
            tl->SetStepped(i);
        } else if (curve->is_array()) {
            // One curve serves the whole vertex list. It shapes the progress from 0 to 1 between
            // two frames, so it takes 4 numbers however many vertices there are, and no load scale
            // applies.
            ReadBezier(keys[i], *tl, i, 0, 0, 1, 0, 1, where);
        } else {
            Fail(where, "'curve' must be \"stepped\" or an array of numbers");
        }
    }
    out.push_back(std::move(tl));
}

std::unique_ptr<Animation> Reader::ReadAnimation(const std::string& name, const json& anim) {
    const std::string aw = "animation " + Quote(name);
    Obj(anim, aw);
    // All sections append to this one list, bones first and events last, whatever order they have
    // in the file.
    std::vector<std::unique_ptr<Timeline>> timelines;

    if (const json* bones = Field(anim, "bones")) {
        Obj(*bones, aw + ": 'bones'");
        for (auto& [boneName, types] : bones->items()) {
            const BoneData& bone = BoneByName(boneName, aw + ": 'bones'");
            std::string bw = aw + ", bone " + Quote(boneName);
            Obj(types, bw);
            for (auto& [type, keyList] : types.items()) {
                const json& keys = keyList; // a named reference: lambdas may not capture a binding
                std::string where = bw + ", timeline " + Quote(type);
                Arr(keys, where);
                // A list without keys is skipped rather than refused, so a timeline is created
                // only with at least one key.
                if (keys.empty()) continue;
                CheckTimes(keys, where);
                // Builds the timeline of one property. The scale is used in two places, on the key
                // values in the inner lambda and on the curve values through sc; both must be the
                // same factor or curves would bend towards wrong values.
                auto single = [&](BoneProperty prop, const char* field, float def, int curveIndex, float scale) {
                    auto tl = std::make_unique<BoneTimeline>(keys.size(), bone.index, prop);
                    const float sc[1] = {scale};
                    ReadCurves(
                        keys, *tl, curveIndex, sc,
                        [&](const json& k, float* out) { out[0] = Num(k, field, def, where) * scale; }, where);
                    timelines.push_back(std::move(tl));
                };
                // x and y keyed together: one timeline with two values and a curve for each.
                auto pair = [&](BoneProperty px, BoneProperty py, float def, float scale) {
                    auto tl = std::make_unique<BoneTimeline>(keys.size(), bone.index, px, py);
                    // Two entries, as ReadCurves takes one scale for each value of the timeline.
                    const float sc[2] = {scale, scale};
                    ReadCurves(
                        keys, *tl, 0, sc,
                        [&](const json& k, float* out) {
                            out[0] = Num(k, "x", def, where) * scale;
                            out[1] = Num(k, "y", def, where) * scale;
                        },
                        where);
                    timelines.push_back(std::move(tl));
                };
                // A value left out counts as 0 for rotation, translation and shear and as 1 for
                // scale. Only translation is a distance and gets the load scale; its curves get it
                // too.
                if (type == "rotate")
                    single(BoneProperty::Rotate, "value", 0, 0, 1);
                else if (type == "translate") {
                    pair(BoneProperty::X, BoneProperty::Y, 0, scale_);
                } else if (type == "translatex")
                    single(BoneProperty::X, "value", 0, 0, scale_);
                else if (type == "translatey")
                    single(BoneProperty::Y, "value", 0, 0, scale_);
                else if (type == "scale") {
                    pair(BoneProperty::ScaleX, BoneProperty::ScaleY, 1, 1);
                } else if (type == "scalex")
                    single(BoneProperty::ScaleX, "value", 1, 0, 1);
                else if (type == "scaley")
                    single(BoneProperty::ScaleY, "value", 1, 0, 1);
                else if (type == "shear") {
                    pair(BoneProperty::ShearX, BoneProperty::ShearY, 0, 1);
                } else if (type == "shearx")
                    single(BoneProperty::ShearX, "value", 0, 0, 1);
                else if (type == "sheary")
                    single(BoneProperty::ShearY, "value", 0, 0, 1);
                // other bone timelines (newer editors) carry nothing this run-time poses
            }
        }
    }

    if (const json* slots = Field(anim, "slots")) {
        Obj(*slots, aw + ": 'slots'");
        for (auto& [slotName, types] : slots->items()) {
            const SlotData& slot = SlotByName(slotName, aw + ": 'slots'");
            std::string sw = aw + ", slot " + Quote(slotName);
            Obj(types, sw);
            for (auto& [type, keys] : types.items()) {
                std::string where = sw + ", timeline " + Quote(type);
                Arr(keys, where);
                if (keys.empty()) continue;
                CheckTimes(keys, where);
                if (type == "attachment") {
                    // Attachment keys are read by their own loop, which takes only time and name;
                    // a "curve" field on them is ignored.
                    auto tl = std::make_unique<AttachmentTimeline>(keys.size(), slot.index);
                    for (size_t i = 0; i < keys.size(); ++i) {
                        const json* n = Field(keys[i], "name");
                        // Stays unset for a missing or null name, which the timeline can tell
                        // apart from a name that is an empty string.
                        std::optional<std::string> attName;
                        if (n) {
                            if (!n->is_string()) Fail(where, "'name' must be a string or null");
                            attName = n->get<std::string>();
                        }
                        tl->SetFrame(i, Num(keys[i], "time", 0, where), std::move(attName));
                    }
                    timelines.push_back(std::move(tl));
                    continue;
                }
                ColorChannels ch;
                // The channel set also decides how many numbers the lambda below writes. That
                // number has to agree with the timeline's GetValueCount, which sizes the buffer.
                if (type == "rgba")
                    ch = ColorChannels::Rgba;
                else if (type == "rgb")
                    ch = ColorChannels::Rgb;
                else if (type == "alpha")
                    ch = ColorChannels::Alpha;
                else if (type == "rgba2")
                    ch = ColorChannels::Rgba2;
                else if (type == "rgb2")
                    ch = ColorChannels::Rgb2;
                else
                    continue; // sequence and newer slot timelines are not played
                auto tl = std::make_unique<ColorTimeline>(keys.size(), slot.index, ch);
                // Colours are not distances, so no scales are passed and curve values are used as
                // they stand.
                ReadCurves(
                    keys, *tl, 0, nullptr,
                    [&](const json& k, float* out) {
                        switch (ch) {
                            case ColorChannels::Rgba: {
                                Color c = ColorField(k, "color", Color(), true, where);
                                out[0] = c.r;
                                out[1] = c.g;
                                out[2] = c.b;
                                out[3] = c.a;
                                break;
                            }
                            case ColorChannels::Rgb: {
                                Color c = ColorField(k, "color", Color(), false, where);
                                out[0] = c.r;
                                out[1] = c.g;
                                out[2] = c.b;
                                break;
                            }
                            case ColorChannels::Alpha: out[0] = Num(k, "value", 1, where); break;
                            // Seven values: light with alpha, then dark without. At four curve
                            // numbers per value a Bézier key of this kind carries 28.
                            case ColorChannels::Rgba2: {
                                Color l = ColorField(k, "light", Color(), true, where);
                                Color d = ColorField(k, "dark", Color(0, 0, 0, 1), false, where);
                                out[0] = l.r;
                                out[1] = l.g;
                                out[2] = l.b;
                                out[3] = l.a;
                                out[4] = d.r;
                                out[5] = d.g;
                                out[6] = d.b;
                                break;
                            }
                            // Six values. Light has no alpha here, so dark starts at index 3 and
                            // not at 4 as above.
                            case ColorChannels::Rgb2: {
                                Color l = ColorField(k, "light", Color(), false, where);
                                Color d = ColorField(k, "dark", Color(0, 0, 0, 1), false, where);
                                out[0] = l.r;
                                out[1] = l.g;
                                out[2] = l.b;
                                out[3] = d.r;
                                out[4] = d.g;
                                out[5] = d.b;
                                break;
                            }
                        }
                    },
                    where);
                timelines.push_back(std::move(tl));
            }
        }
    }

    if (const json* iks = Field(anim, "ik")) {
        Obj(*iks, aw + ": 'ik'");
        for (auto& [cname, keys] : iks->items()) {
            std::string where = aw + ", IK constraint " + Quote(cname);
            // The timeline refers to its constraint by position in the list, so the order of the
            // list must not change once animations are read.
            int index = -1;
            for (size_t i = 0; i < data_->ikConstraints.size(); ++i)
                if (data_->ikConstraints[i]->name == cname) index = (int)i;
            if (index < 0) Fail(where, "names unknown IK constraint");
            Arr(keys, where);
            if (keys.empty()) continue;
            CheckTimes(keys, where);
            auto tl = std::make_unique<IkConstraintTimeline>(keys.size(), index);
            // ReadCurves is not used here, since a key also carries a bend direction and two flags
            // that no curve applies to.
            for (size_t i = 0; i < keys.size(); ++i) {
                const json& k = keys[i];
                tl->SetFrame(i, Num(k, "time", 0, where), Num(k, "mix", 1, where),
                             Num(k, "softness", 0, where) * scale_, Bool(k, "bendPositive", true, where) ? 1 : -1,
                             Bool(k, "compress", false, where), Bool(k, "stretch", false, where));
            }
            // Curve scales for mix and softness, matching what SetFrame received above: softness
            // is a distance, mix is not.
            const float sc[2] = {1, scale_};
            for (size_t i = 0; i + 1 < keys.size(); ++i) {
                const json* curve = Field(keys[i], "curve");
                if (!curve) continue;
                if (curve->is_string()) {
                    if (curve->get<std::string>() != "stepped") Fail(where, "unknown curve");
                    tl->SetStepped(i);
                } else {
                    if (!curve->is_array()) Fail(where, "'curve' must be \"stepped\" or an array of numbers");
                    // Value 0 is the mix and value 1 the softness, so a Bézier key needs 8
                    // numbers, the mix curve first.
                    for (int v = 0; v < 2; ++v)
                        ReadBezier(keys[i], *tl, i, v, v, sc[v], tl->GetValue(i, v), tl->GetValue(i + 1, v), where);
                }
            }
            timelines.push_back(std::move(tl));
        }
    }

    if (const json* tcs = Field(anim, "transform")) {
        Obj(*tcs, aw + ": 'transform'");
        for (auto& [cname, keys] : tcs->items()) {
            std::string where = aw + ", transform constraint " + Quote(cname);
            int index = -1;
            for (size_t i = 0; i < data_->transformConstraints.size(); ++i)
                if (data_->transformConstraints[i]->name == cname) index = (int)i;
            if (index < 0) Fail(where, "names unknown transform constraint");
            Arr(keys, where);
            if (keys.empty()) continue;
            CheckTimes(keys, where);
            auto tl = std::make_unique<TransformConstraintTimeline>(keys.size(), index);
            ReadCurves(
                keys, *tl, 0, nullptr,
                [&](const json& k, float* out) {
                    // The positions in out are also the order of the curves in the file, four
                    // numbers each, so reordering them would attach curves to the wrong mixes. A
                    // mix left out becomes 1, not the constraint's setup value.
                    out[0] = Num(k, "mixRotate", 1, where);
                    out[1] = Num(k, "mixX", 1, where);
                    // Follows mixX of the same key, so out[1] has to be written first; a key with
                    // only mixX 0.3 gives 0.3 for both.
                    out[2] = Num(k, "mixY", out[1], where);
                    out[3] = Num(k, "mixScaleX", 1, where);
                    out[4] = Num(k, "mixScaleY", out[3], where);
                    out[5] = Num(k, "mixShearY", 1, where);
                },
                where);
            timelines.push_back(std::move(tl));
        }
    }

    if (const json* pcs = Field(anim, "path")) {
        Obj(*pcs, aw + ": 'path'");
        for (auto& [cname, types] : pcs->items()) {
            std::string cw = aw + ", path constraint " + Quote(cname);
            int index = -1;
            for (size_t i = 0; i < data_->pathConstraints.size(); ++i)
                if (data_->pathConstraints[i]->name == cname) index = (int)i;
            if (index < 0) Fail(cw, "names unknown path constraint");
            // The modes of the constraint itself are needed below, because the keys do not state
            // the unit of their values.
            const PathConstraintData& pd = *data_->pathConstraints[index];
            Obj(types, cw);
            for (auto& [type, keyList] : types.items()) {
                const json& keys = keyList; // a named reference: lambdas may not capture a binding
                std::string where = cw + ", timeline " + Quote(type);
                Arr(keys, where);
                if (keys.empty()) continue;
                CheckTimes(keys, where);
                // Has no value yet: each branch below either sets it or skips the timeline.
                PathProperty prop;
                float sc = 1;
                if (type == "position") {
                    prop = PathProperty::Position;
                    // Same rule as for the setup position in ReadPath. At scale 0.5 a fixed
                    // position key of 200 is stored as 100, and a percent key stays as it is.
                    if (pd.positionMode == PositionMode::Fixed) sc = scale_;
                } else if (type == "spacing") {
                    prop = PathProperty::Spacing;
                    if (pd.spacingMode == SpacingMode::Length || pd.spacingMode == SpacingMode::Fixed) sc = scale_;
                } else if (type == "mix") {
                    prop = PathProperty::Mix;
                } else {
                    // Other timeline names are passed over without an error, though their keys and
                    // times have been checked by then.
                    continue;
                }
                auto tl = std::make_unique<PathConstraintTimeline>(keys.size(), index, prop);
                // Sized for the mix timeline, which has three values; position and spacing use
                // only the first entry. For mix sc is still 1.
                const float scales[3] = {sc, sc, sc};
                ReadCurves(
                    keys, *tl, 0, scales,
                    [&](const json& k, float* out) {
                        if (prop == PathProperty::Mix) {
                            out[0] = Num(k, "mixRotate", 1, where);
                            out[1] = Num(k, "mixX", 1, where);
                            out[2] = Num(k, "mixY", out[1], where);
                        } else {
                            out[0] = Num(k, "value", 0, where) * sc;
                        }
                    },
                    where);
                timelines.push_back(std::move(tl));
            }
        }
    }

    // Deform keys: under "attachments" (with "deform" and "sequence" per attachment) or "deform".
    if (const json* atts = Field(anim, "attachments")) {
        Obj(*atts, aw + ": 'attachments'");
        for (auto& [skinName, slots] : atts->items()) {
            Obj(slots, aw + ", skin " + Quote(skinName));
            for (auto& [slotName, entries] : slots.items()) {
                Obj(entries, aw + ", slot " + Quote(slotName));
                for (auto& [attName, kinds] : entries.items()) {
                    std::string where = aw + ", skin " + Quote(skinName) + ", slot " + Quote(slotName) +
                                        ", attachment " + Quote(attName);
                    Obj(kinds, where);
                    // An attachment may have both kinds of keys, and each adds a timeline of its
                    // own.
                    if (const json* keys = Field(kinds, "deform"))
                        ReadDeformKeys(*keys, skinName, slotName, attName, timelines, where + ", deform");
                    if (const json* keys = Field(kinds, "sequence"))
                        ReadSequenceKeys(*keys, skinName, slotName, attName, timelines, where + ", sequence");
                }
            }
        }
    }
    // Read in addition to the section above, so a file with both gets the timelines of both. Here
    // the key list sits directly under the attachment name, without a level for the kind.
    if (const json* deform = Field(anim, "deform")) {
        Obj(*deform, aw + ": 'deform'");
        for (auto& [skinName, slots] : deform->items()) {
            Obj(slots, aw + ", deform skin " + Quote(skinName));
            for (auto& [slotName, entries] : slots.items()) {
                Obj(entries, aw + ", deform slot " + Quote(slotName));
                for (auto& [attName, keys] : entries.items())
                    ReadDeformKeys(keys, skinName, slotName, attName, timelines,
                                   aw + ", deform " + Quote(skinName) + "/" + Quote(slotName) + "/" + Quote(attName));
            }
        }
    }

    const json* drawOrder = Field(anim, "drawOrder");
    // The second spelling is tried only when the first is missing or null.
    if (!drawOrder) drawOrder = Field(anim, "draworder");
    if (drawOrder) {
        std::string where = aw + ", draw order";
        Arr(*drawOrder, where);
        CheckTimes(*drawOrder, where);
        if (!drawOrder->empty()) {
            const size_t n = data_->slots.size();
            auto tl = std::make_unique<DrawOrderTimeline>(drawOrder->size());
            for (size_t i = 0; i < drawOrder->size(); ++i) {
                const json& k = (*drawOrder)[i];
                // Stays unset when the key has no offsets, so the timeline receives no order list
                // at all for that key; an empty offsets array gives a full list in setup order
                // instead.
                std::optional<std::vector<int>> order;
                if (const json* offsets = Field(k, "offsets")) {
                    Arr(*offsets, where + ": 'offsets'");
                    // Maps a place in the draw order to a slot index, with -1 for a place still
                    // free. The second list marks the slots that have been given a place.
                    std::vector<int> o(n, -1);
                    std::vector<char> listed(n, 0);
                    for (auto& e : *offsets) {
                        Obj(e, where + ": 'offsets'");
                        const SlotData& s = SlotByName(ReqStr(e, "slot", where), where + ": 'offsets'");
                        long pos = (long)s.index + Int(e, "offset", 0, where);
                        // The range tests stand first because they guard the access to o[pos]. An
                        // entry that passes uses up one free place and one new slot, so as many
                        // slots as places are left over for the loop below.
                        if (pos < 0 || pos >= (long)n || o[pos] != -1 || listed[s.index])
                            Fail(where, "key " + std::to_string(i) + " moves slot " + Quote(s.name) +
                                            " outside the draw order or onto another slot");
                        o[pos] = s.index;
                        listed[s.index] = 1;
                    }
                    // The slots not listed keep their setup order in the places left free.
                    size_t next = 0;
                    // With 4 slots and slot 0 moved by 2, o starts as -1, -1, 0, -1. Slots 1, 2
                    // and 3 then fill the free places in turn, giving 1, 2, 0, 3. next cannot run
                    // past the end, since free places and unlisted slots are equal in number.
                    for (size_t p = 0; p < n; ++p) {
                        if (o[p] != -1) continue;
                        while (listed[next]) ++next;
                        o[p] = (int)next++;
                    }
                    order = std::move(o);
                }
                tl->SetFrame(i, Num(k, "time", 0, where), std::move(order));
            }
            timelines.push_back(std::move(tl));
        }
    }

    if (const json* events = Field(anim, "events")) {
        std::string where = aw + ", events";
        Arr(*events, where);
        CheckTimes(*events, where);
        if (!events->empty()) {
            auto tl = std::make_unique<EventTimeline>(events->size());
            for (size_t i = 0; i < events->size(); ++i) {
                const json& k = (*events)[i];
                std::string en = ReqStr(k, "name", where);
                const EventData* ed = data_->FindEvent(en);
                // A key may only use an event that the "events" section defines, because its
                // defaults are taken from there.
                if (!ed) Fail(where, "key " + std::to_string(i) + " names unknown event " + Quote(en));
                Event e;
                e.data = ed;
                e.time = Num(k, "time", 0, where);
                // Fields the key leaves out are copied from the event's defaults now, so changing
                // the EventData afterwards does not reach keys already read.
                e.intValue = Int(k, "int", ed->intValue, where);
                e.floatValue = Num(k, "float", ed->floatValue, where);
                e.stringValue = Str(k, "string", ed->stringValue, where);
                e.volume = Num(k, "volume", ed->volume, where);
                e.balance = Num(k, "balance", ed->balance, where);
                tl->SetFrame(i, std::move(e));
            }
            timelines.push_back(std::move(tl));
        }
    }

    float duration = 0;
    // The timeline that ends last sets the length; an animation without timelines lasts 0.
    for (auto& t : timelines) duration = std::max(duration, t->GetDuration());
    return std::make_unique<Animation>(name, std::move(timelines), duration);
}

void Reader::ReadAnimations(const json& root) {
    const json* anims = Field(root, "animations");
    if (!anims) return;
    Obj(*anims, "animations");
    // nlohmann::json walks object keys in sorted order, so the animations, and with them
    // GetAnimationNames, are sorted by name.
    for (auto& [name, anim] : anims->items()) data_->animations.push_back(ReadAnimation(name, anim));
}

} // namespace

// Borrows the loader, which may be null and otherwise has to outlive this object.
SkeletonJson::SkeletonJson(AttachmentLoader* loader) : loader_(loader) {}

// loader_ is set from ownLoader_, and members are initialised in the order of their declaration,
// so the class has to declare ownLoader_ first.
SkeletonJson::SkeletonJson(const Atlas* atlas)
    : ownLoader_(std::make_unique<AtlasAttachmentLoader>(atlas)), loader_(ownLoader_.get()) {}

SkeletonJson::~SkeletonJson() = default;

std::unique_ptr<SkeletonData> SkeletonJson::ReadSkeletonDataFile(const std::string& path) {
    // Binary mode passes the bytes on as they are, without any translation of line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Sets and reports the error on its own, because this path never reaches ReadSkeletonData,
        // which does so for the other failures.
        error_ = "skeleton " + path + ": cannot open the file";
        ReportError(error_);
        return nullptr;
    }
    std::ostringstream ss;
    // An empty file leaves an empty text, which the parser then refuses as invalid JSON.
    ss << in.rdbuf();
    // The path becomes the name in error messages and in the finished data.
    return ReadSkeletonData(ss.str(), path);
}

std::unique_ptr<SkeletonData> SkeletonJson::ReadSkeletonData(std::string_view text, const std::string& name) {
    // Removes the message of an earlier call, so error_ is empty after a successful read.
    error_.clear();
    try {
        json root = json::parse(text.begin(), text.end());
        // A new Reader for each call keeps pending links and partial data of one file away from
        // the next.
        Reader reader(name, loader_, scale_);
        return reader.Read(root);
    } catch (const json::parse_error& e) {
        // This handler has to stand before the next one: parse_error derives from json::exception,
        // which would otherwise catch it first.
        error_ = "skeleton " + name + ": not valid JSON (" + e.what() + ")";
    } catch (const json::exception& e) {
        // Catches what nlohmann::json throws beyond plain syntax errors, such as a conversion to a
        // type the value does not have.
        error_ = "skeleton " + name + ": unexpected value (" + e.what() + ")";
    } catch (const RigError& e) {
        error_ = e.what();
    }
    // Reached only through a handler, as success returns inside the try block. The Reader and its
    // unfinished data have been destroyed by then.
    ReportError(error_);
    return nullptr;
}

} // namespace rig
