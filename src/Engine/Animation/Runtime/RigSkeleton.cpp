#include "Animation/Runtime/RigSkeleton.h"

#include "Animation/Runtime/RigAnimation.h"

#include <algorithm>

namespace rig {

namespace {
constexpr float kEpsilon = 1e-5f;

// Parent frame of a bone: its parent's world matrix, or the skeleton scale for the root.
struct Frame {
    float a, b, c, d, x, y;
};

Frame ParentFrame(const Bone& bone) {
    if (const Bone* p = bone.GetParent()) return {p->a, p->b, p->c, p->d, p->worldX, p->worldY};
    const Skeleton& s = bone.GetSkeleton();
    return {s.scaleX, 0, 0, s.scaleY, s.x, s.y};
}

const VertexAttachment* AsVertex(const Attachment* a) {
    if (!a) return nullptr;
    switch (a->GetType()) {
        case AttachmentType::Mesh:
        case AttachmentType::BoundingBox:
        case AttachmentType::Clipping: return static_cast<const VertexAttachment*>(a);
        default: return nullptr;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------- Bone

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent) : data_(data), skeleton_(skeleton), parent_(parent) {
    SetToSetupPose();
}

void Bone::SetToSetupPose() {
    x = data_.x;
    y = data_.y;
    rotation = data_.rotation;
    scaleX = data_.scaleX;
    scaleY = data_.scaleY;
    shearX = data_.shearX;
    shearY = data_.shearY;
}

void Bone::UpdateWorldTransform() { UpdateWorldTransformWith(x, y, rotation, scaleX, scaleY, shearX, shearY); }

void Bone::UpdateWorldTransformWith(float lx, float ly, float r, float sx, float sy, float hx, float hy) {
    ax = lx;
    ay = ly;
    arotation = r;
    ascaleX = sx;
    ascaleY = sy;
    ashearX = hx;
    ashearY = hy;

    const float ssx = skeleton_.scaleX, ssy = skeleton_.scaleY;
    const float rx = r + hx, ry = r + 90 + hy;

    if (!parent_) {
        a = CosDeg(rx) * sx * ssx;
        b = CosDeg(ry) * sy * ssx;
        c = SinDeg(rx) * sx * ssy;
        d = SinDeg(ry) * sy * ssy;
        worldX = lx * ssx + skeleton_.x;
        worldY = ly * ssy + skeleton_.y;
        return;
    }

    const float pa = parent_->a, pb = parent_->b, pc = parent_->c, pd = parent_->d;
    worldX = pa * lx + pb * ly + parent_->worldX;
    worldY = pc * lx + pd * ly + parent_->worldY;

    switch (data_.inherit) {
        case Inherit::Normal: {
            float la = CosDeg(rx) * sx, lb = CosDeg(ry) * sy, lc = SinDeg(rx) * sx, ld = SinDeg(ry) * sy;
            a = pa * la + pb * lc;
            b = pa * lb + pb * ld;
            c = pc * la + pd * lc;
            d = pc * lb + pd * ld;
            return;
        }
        case Inherit::OnlyTranslation: {
            a = CosDeg(rx) * sx * ssx;
            b = CosDeg(ry) * sy * ssx;
            c = SinDeg(rx) * sx * ssy;
            d = SinDeg(ry) * sy * ssy;
            return;
        }
        case Inherit::NoRotationOrReflection: {
            // Parent matrix without the skeleton scale, then without its rotation and reflection.
            float qa = pa / ssx, qb = pb / ssx, qc = pc / ssy, qd = pd / ssy;
            float s = qa * qa + qc * qc;
            float prx;
            if (s > kEpsilon) {
                float k = std::fabs(qa * qd - qb * qc) / s;
                qb = -qc * k;
                qd = qa * k;
                prx = Atan2Deg(qc, qa);
            } else {
                qa = 0;
                qc = 0;
                prx = 90 - Atan2Deg(qd, qb);
            }
            float la = CosDeg(rx - prx) * sx, lb = CosDeg(ry - prx) * sy;
            float lc = SinDeg(rx - prx) * sx, ld = SinDeg(ry - prx) * sy;
            a = (qa * la + qb * lc) * ssx;
            b = (qa * lb + qb * ld) * ssx;
            c = (qc * la + qd * lc) * ssy;
            d = (qc * lb + qd * ld) * ssy;
            return;
        }
        case Inherit::NoScale:
        case Inherit::NoScaleOrReflection: {
            float qa = pa / ssx, qb = pb / ssx, qc = pc / ssy, qd = pd / ssy;
            float cr = CosDeg(r), sr = SinDeg(r);
            float zx = qa * cr + qb * sr, zy = qc * cr + qd * sr;
            float len = std::sqrt(zx * zx + zy * zy);
            if (len > kEpsilon) {
                zx /= len;
                zy /= len;
            } else {
                zx = 1;
                zy = 0;
            }
            // Perpendicular axis; a reflected parent flips it unless reflection is not inherited.
            float yx = -zy, yy = zx;
            if (data_.inherit == Inherit::NoScale && qa * qd - qb * qc < 0) {
                yx = -yx;
                yy = -yy;
            }
            float la = CosDeg(hx) * sx, lb = CosDeg(90 + hy) * sy, lc = SinDeg(hx) * sx, ld = SinDeg(90 + hy) * sy;
            a = (zx * la + yx * lc) * ssx;
            b = (zx * lb + yx * ld) * ssx;
            c = (zy * la + yy * lc) * ssy;
            d = (zy * lb + yy * ld) * ssy;
            return;
        }
    }
}

void Bone::UpdateAppliedTransform() {
    Frame p = ParentFrame(*this);
    float det = p.a * p.d - p.b * p.c;
    if (std::fabs(det) < 1e-12f) return;
    float pid = 1 / det;
    float dx = worldX - p.x, dy = worldY - p.y;
    ax = (dx * p.d - dy * p.b) * pid;
    ay = (dy * p.a - dx * p.c) * pid;
    float ia = pid * p.d, ib = pid * p.b, ic = pid * p.c, id = pid * p.a;
    float ra = ia * a - ib * c, rb = ia * b - ib * d, rc = id * c - ic * a, rd = id * d - ic * b;
    ashearX = 0;
    ascaleX = std::sqrt(ra * ra + rc * rc);
    if (ascaleX > 1e-4f) {
        float ldet = ra * rd - rb * rc;
        ascaleY = std::sqrt(rb * rb + rd * rd) * (ldet < 0 ? -1.0f : 1.0f);
        float k = ascaleX * ascaleY;
        ashearY = std::fabs(k) > 1e-12f ? Atan2Deg(-(ra * rb + rc * rd) / k, ldet / k) : 0;
        arotation = Atan2Deg(rc, ra);
    } else {
        ascaleX = 0;
        ascaleY = std::sqrt(rb * rb + rd * rd);
        ashearY = 0;
        arotation = 90 - Atan2Deg(rd, rb);
    }
}

void Bone::WorldToLocal(float wx, float wy, float& outX, float& outY) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) {
        outX = outY = 0;
        return;
    }
    float inv = 1 / det, px = wx - worldX, py = wy - worldY;
    outX = (px * d - py * b) * inv;
    outY = (py * a - px * c) * inv;
}

void Bone::LocalToWorld(float lx, float ly, float& outX, float& outY) const {
    outX = lx * a + ly * b + worldX;
    outY = lx * c + ly * d + worldY;
}

// ---------------------------------------------------------------------------------------- Slot

Slot::Slot(const SlotData& data, Bone& bone) : data_(data), bone_(bone) { SetToSetupPose(); }

void Slot::SetAttachment(Attachment* attachment) {
    if (attachment == attachment_) return;
    const VertexAttachment* from = AsVertex(attachment_);
    const VertexAttachment* to = AsVertex(attachment);
    if (!from || !to || from->GetTimelineAttachment() != to->GetTimelineAttachment()) deform.clear();
    attachment_ = attachment;
}

void Slot::SetToSetupPose() {
    color = data_.color;
    darkColor = data_.darkColor;
    hasDarkColor = data_.hasDarkColor;
    deform.clear();
    attachment_ = nullptr;
    if (!data_.attachmentName.empty()) SetAttachment(GetSkeleton().GetAttachment(data_.index, data_.attachmentName));
}

// ---------------------------------------------------------------------------------- Constraints

namespace {
// The skeleton's bones for a constraint's bone data, in the data's order.
std::vector<Bone*> BonesFor(const std::vector<const BoneData*>& data, Skeleton& skeleton) {
    std::vector<Bone*> out;
    for (const BoneData* b : data) out.push_back(skeleton.GetBones()[b->index].get());
    return out;
}
} // namespace

IkConstraint::IkConstraint(const IkConstraintData& data, Skeleton& skeleton)
    : bones(BonesFor(data.bones, skeleton)), target(skeleton.GetBones()[data.target->index].get()), data_(data) {
    SetToSetupPose();
}

void IkConstraint::SetToSetupPose() {
    mix = data_.mix;
    softness = data_.softness;
    bendDirection = data_.bendDirection;
    compress = data_.compress;
    stretch = data_.stretch;
}

void IkConstraint::Update() {
    if (mix <= 0 || bones.empty()) return;
    const float tx = target->worldX, ty = target->worldY;
    if (bones.size() == 1) {
        Bone& bone = *bones[0];
        Frame p = ParentFrame(bone);
        float det = p.a * p.d - p.b * p.c;
        if (std::fabs(det) < 1e-12f) return;
        float dx0 = tx - p.x, dy0 = ty - p.y;
        float lx = (dx0 * p.d - dy0 * p.b) / det, ly = (dy0 * p.a - dx0 * p.c) / det;
        float dx = lx - bone.ax, dy = ly - bone.ay;
        float rotationIK = Atan2Deg(dy, dx) - bone.ashearX;
        if (bone.ascaleX < 0) rotationIK += 180;
        float r = bone.arotation + WrapDegrees(rotationIK - bone.arotation) * mix;
        float sx = bone.ascaleX, sy = bone.ascaleY;
        float len = bone.GetData().length * sx;
        if ((compress || stretch) && std::fabs(len) > 1e-4f) {
            float dist = std::sqrt(dx * dx + dy * dy);
            if ((compress && dist < std::fabs(len)) || (stretch && dist > std::fabs(len))) {
                float s = (dist / std::fabs(len) - 1) * mix + 1;
                sx *= s;
                if (data_.uniform) sy *= s;
            }
        }
        bone.UpdateWorldTransformWith(bone.ax, bone.ay, r, sx, sy, bone.ashearX, bone.ashearY);
        return;
    }

    // Two bones: law of cosines in world space, then each rotation change taken back to local.
    Bone& parent = *bones[0];
    Bone& child = *bones[1];
    float px = parent.worldX, py = parent.worldY;
    float l1 = std::hypot(child.worldX - px, child.worldY - py);
    float l2 = child.GetData().length * child.GetWorldScaleX();
    float dist = std::hypot(tx - px, ty - py);
    if (l1 < 1e-4f) return;
    float a2 = 0;
    if (l2 > 1e-4f) {
        float cos2 = (dist * dist - l1 * l1 - l2 * l2) / (2 * l1 * l2);
        cos2 = std::clamp(cos2, -1.0f, 1.0f);
        a2 = std::acos(cos2) * kRadDeg * (float)bendDirection;
    }
    float a1 = Atan2Deg(ty - py, tx - px) - Atan2Deg(l2 * SinDeg(a2), l1 + l2 * CosDeg(a2));

    Frame pp = ParentFrame(parent);
    float parentSign = pp.a * pp.d - pp.b * pp.c < 0 ? -1.0f : 1.0f;
    float current = Atan2Deg(child.worldY - py, child.worldX - px);
    float r1 = parent.arotation + WrapDegrees(a1 - current) * mix * parentSign;
    parent.UpdateWorldTransformWith(parent.ax, parent.ay, r1, parent.ascaleX, parent.ascaleY, parent.ashearX,
                                    parent.ashearY);
    child.UpdateWorldTransformWith(child.ax, child.ay, child.arotation, child.ascaleX, child.ascaleY, child.ashearX,
                                   child.ashearY);
    float childSign = parent.a * parent.d - parent.b * parent.c < 0 ? -1.0f : 1.0f;
    float childNow = child.GetWorldRotationX();
    float r2 = child.arotation + WrapDegrees(a1 + a2 - childNow) * mix * childSign;
    child.UpdateWorldTransformWith(child.ax, child.ay, r2, child.ascaleX, child.ascaleY, child.ashearX, child.ashearY);
}

TransformConstraint::TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton)
    : bones(BonesFor(data.bones, skeleton)), target(skeleton.GetBones()[data.target->index].get()), data_(data) {
    SetToSetupPose();
}

void TransformConstraint::SetToSetupPose() {
    mixRotate = data_.mixRotate;
    mixX = data_.mixX;
    mixY = data_.mixY;
    mixScaleX = data_.mixScaleX;
    mixScaleY = data_.mixScaleY;
    mixShearY = data_.mixShearY;
}

void TransformConstraint::Update() {
    const Bone& t = *target;
    const float ta = t.a, tb = t.b, tc = t.c, td = t.d;
    const bool reflected = ta * td - tb * tc < 0;
    const float offRot = (reflected ? -data_.offsetRotation : data_.offsetRotation);
    const float offShear = (reflected ? -data_.offsetShearY : data_.offsetShearY);
    for (Bone* bone : bones) {
        Bone& b = *bone;
        if (mixRotate != 0) {
            float r = WrapDegrees(Atan2Deg(tc, ta) - Atan2Deg(b.c, b.a) + offRot) * mixRotate;
            float cr = CosDeg(r), sr = SinDeg(r);
            float na = cr * b.a - sr * b.c, nb = cr * b.b - sr * b.d;
            float nc = sr * b.a + cr * b.c, nd = sr * b.b + cr * b.d;
            b.a = na;
            b.b = nb;
            b.c = nc;
            b.d = nd;
        }
        if (mixX != 0 || mixY != 0) {
            float wx, wy;
            t.LocalToWorld(data_.offsetX, data_.offsetY, wx, wy);
            b.worldX += (wx - b.worldX) * mixX;
            b.worldY += (wy - b.worldY) * mixY;
        }
        if (mixScaleX != 0) {
            float s = std::sqrt(b.a * b.a + b.c * b.c);
            if (s > 1e-5f) {
                float k = (s + (std::sqrt(ta * ta + tc * tc) - s + data_.offsetScaleX) * mixScaleX) / s;
                b.a *= k;
                b.c *= k;
            }
        }
        if (mixScaleY != 0) {
            float s = std::sqrt(b.b * b.b + b.d * b.d);
            if (s > 1e-5f) {
                float k = (s + (std::sqrt(tb * tb + td * td) - s + data_.offsetScaleY) * mixScaleY) / s;
                b.b *= k;
                b.d *= k;
            }
        }
        if (mixShearY != 0) {
            float by = Atan2Deg(b.d, b.b);
            float r = WrapDegrees(Atan2Deg(td, tb) - Atan2Deg(tc, ta) - (by - Atan2Deg(b.c, b.a)));
            r = by + (r + offShear) * mixShearY;
            float s = std::sqrt(b.b * b.b + b.d * b.d);
            b.b = CosDeg(r) * s;
            b.d = SinDeg(r) * s;
        }
        b.UpdateAppliedTransform();
    }
}

// ------------------------------------------------------------------------------------ Skeleton

Skeleton::Skeleton(const SkeletonData& data) : data_(data) {
    for (auto& bd : data.bones) {
        Bone* parent = bd->parent ? bones_[bd->parent->index].get() : nullptr;
        bones_.push_back(std::make_unique<Bone>(*bd, *this, parent));
        if (parent) parent->children.push_back(bones_.back().get());
    }
    for (auto& sd : data.slots) {
        slots_.push_back(std::make_unique<Slot>(*sd, *bones_[sd->boneData->index]));
        drawOrder_.push_back(slots_.back().get());
    }
    for (auto& ik : data.ikConstraints) {
        constraintOrder_.push_back({ik->order, true, ik_.size()});
        ik_.push_back(std::make_unique<IkConstraint>(*ik, *this));
    }
    for (auto& tc : data.transformConstraints) {
        constraintOrder_.push_back({tc->order, false, transform_.size()});
        transform_.push_back(std::make_unique<TransformConstraint>(*tc, *this));
    }
    std::stable_sort(constraintOrder_.begin(), constraintOrder_.end(),
                     [](const ConstraintRef& l, const ConstraintRef& r) { return l.order < r.order; });
    dirty_.assign(bones_.size(), 0);
    UpdateActive();
    UpdateWorldTransform();
}

void Skeleton::UpdateActive() {
    // Skin-only bones and constraints are active only while the current skin lists them.
    auto listed = [](const auto* list, const auto* item) {
        return list && std::find(list->begin(), list->end(), item) != list->end();
    };
    const auto* skinBones = skin_ ? &skin_->bones : nullptr;
    const auto* skinIk = skin_ ? &skin_->ikConstraints : nullptr;
    const auto* skinTransform = skin_ ? &skin_->transformConstraints : nullptr;
    for (auto& bone : bones_) {
        const BoneData& d = bone->GetData();
        bone->active = (!d.skinRequired || listed(skinBones, &d)) && (!bone->GetParent() || bone->GetParent()->active);
    }
    for (auto& ik : ik_) {
        const auto& d = ik->GetData();
        ik->active = (!d.skinRequired || listed(skinIk, &d)) && ik->target->active;
        for (Bone* b : ik->bones) ik->active = ik->active && b->active;
    }
    for (auto& tc : transform_) {
        const auto& d = tc->GetData();
        tc->active = (!d.skinRequired || listed(skinTransform, &d)) && tc->target->active;
        for (Bone* b : tc->bones) tc->active = tc->active && b->active;
    }
}

void Skeleton::UpdateDescendants(const Bone& moved) {
    // Bones are stored parents first, so one forward pass reaches every descendant.
    std::fill(dirty_.begin(), dirty_.end(), 0);
    dirty_[moved.GetData().index] = 1;
    for (size_t i = moved.GetData().index + 1; i < bones_.size(); ++i) {
        Bone& b = *bones_[i];
        if (b.GetParent() && dirty_[b.GetParent()->GetData().index]) {
            dirty_[i] = 1;
            if (b.active)
                b.UpdateWorldTransformWith(b.ax, b.ay, b.arotation, b.ascaleX, b.ascaleY, b.ashearX, b.ashearY);
        }
    }
}

void Skeleton::UpdateWorldTransform() {
    for (auto& bone : bones_)
        if (bone->active) bone->UpdateWorldTransform();
    for (const ConstraintRef& ref : constraintOrder_) {
        if (ref.ik) {
            IkConstraint& c = *ik_[ref.index];
            if (!c.active) continue;
            c.Update();
            for (Bone* b : c.bones) UpdateDescendants(*b);
        } else {
            TransformConstraint& c = *transform_[ref.index];
            if (!c.active) continue;
            c.Update();
            for (Bone* b : c.bones) UpdateDescendants(*b);
        }
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones_) b->SetToSetupPose();
    for (auto& c : ik_) c->SetToSetupPose();
    for (auto& c : transform_) c->SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    drawOrder_.clear();
    for (auto& s : slots_) {
        drawOrder_.push_back(s.get());
        s->SetToSetupPose();
    }
}

void Skeleton::SetSkin(Skin* skin) {
    if (skin == skin_) return;
    if (skin) {
        if (skin_) {
            // Keep what is shown: swap each attachment for the new skin's one under the same key.
            for (auto& [key, att] : skin_->GetEntries()) {
                Slot& slot = *slots_[key.first];
                if (slot.GetAttachment() != att.get()) continue;
                if (Attachment* repl = skin->GetAttachment(key.first, key.second)) slot.SetAttachment(repl);
            }
        } else {
            for (auto& slot : slots_) {
                const std::string& name = slot->GetData().attachmentName;
                if (name.empty()) continue;
                if (Attachment* a = skin->GetAttachment(slot->GetData().index, name)) slot->SetAttachment(a);
            }
        }
    }
    skin_ = skin;
    UpdateActive();
}

bool Skeleton::SetSkin(std::string_view name) {
    Skin* skin = data_.FindSkin(name);
    if (!skin) return false;
    SetSkin(skin);
    return true;
}

Attachment* Skeleton::GetAttachment(int slotIndex, std::string_view key) const {
    if (skin_)
        if (Attachment* a = skin_->GetAttachment(slotIndex, key)) return a;
    return data_.defaultSkin ? data_.defaultSkin->GetAttachment(slotIndex, key) : nullptr;
}

Attachment* Skeleton::GetAttachment(std::string_view slotName, std::string_view key) const {
    const SlotData* sd = data_.FindSlot(slotName);
    return sd ? GetAttachment(sd->index, key) : nullptr;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view key) {
    Slot* slot = FindSlot(slotName);
    if (!slot) return false;
    if (key.empty()) {
        slot->SetAttachment(nullptr);
        return true;
    }
    Attachment* a = GetAttachment(slot->GetData().index, key);
    if (!a) return false;
    slot->SetAttachment(a);
    return true;
}

Bone* Skeleton::FindBone(std::string_view name) const {
    for (auto& b : bones_)
        if (b->GetData().name == name) return b.get();
    return nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) const {
    for (auto& s : slots_)
        if (s->GetData().name == name) return s.get();
    return nullptr;
}

} // namespace rig
