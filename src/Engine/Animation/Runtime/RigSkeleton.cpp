/*
 * Turns the local pose of a skeleton's bones into world matrices, with IK, transform and path
 * constraints worked in between the bones. UpdateCache sorts bones and constraints into one list
 * of steps, and UpdateWorldTransform copies the pose into the applied values and runs that list.
 * IK and transform constraints read finished world matrices and write back either through
 * Bone::UpdateWorldTransformWith or by editing the matrix and calling UpdateAppliedTransform, so
 * the local pose and the constrained result stay apart. A change of skin alters which bones and
 * constraints take part, so it has to be followed by UpdateCache, and a change of pose shows after
 * the next UpdateWorldTransform.
 */
#include "Animation/Runtime/RigSkeleton.h"

#include "Animation/Runtime/RigAnimation.h"

#include <algorithm>

namespace rig {

namespace {
// Shortest X axis that the no-scale case still normalizes; a shorter one falls back to (1, 0).
constexpr float kEpsilon = 1e-5f;

// Parent frame of a bone: its parent's world matrix, or the skeleton scale for the root.
struct Frame {
    // (a, c) is the X axis, (b, d) the Y axis and (x, y) the origin, so a local point lands at
    // (a*lx + b*ly + x, c*lx + d*ly + y).
    float a, b, c, d, x, y;
};

// The root case matches the root branch of UpdateWorldTransformWith, which lets the inverse
// calculations treat a root like any other bone.
Frame ParentFrame(const Bone& bone) {
    if (const Bone* p = bone.GetParent()) return {p->a, p->b, p->c, p->d, p->worldX, p->worldY};
    const Skeleton& s = bone.GetSkeleton();
    return {s.scaleX, 0, 0, s.scaleY, s.x, s.y};
}

const VertexAttachment* AsVertex(const Attachment* a) { return VertexAttachment::From(a); }
} // namespace

// ---------------------------------------------------------------------------------------- Bone

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent) : data_(data), skeleton_(skeleton), parent_(parent) {
    SetToSetupPose();
}

// Resets the local pose alone; the applied values and the world matrix keep their old state until
// the next update.
void Bone::SetToSetupPose() {
    x = data_.x;
    y = data_.y;
    rotation = data_.rotation;
    scaleX = data_.scaleX;
    scaleY = data_.scaleY;
    shearX = data_.shearX;
    shearY = data_.shearY;
}

// Starts from the local pose, so applied values left by a constraint are overwritten.
void Bone::UpdateWorldTransform() { UpdateWorldTransformWith(x, y, rotation, scaleX, scaleY, shearX, shearY); }

// Stores the arguments as the applied values and builds the world matrix from them. The parent's
// matrix is read as it stands, so the parent must be updated first. The local pose is not written,
// which lets a constraint pass adjusted values without changing what the animation set.
void Bone::UpdateWorldTransformWith(float lx, float ly, float r, float sx, float sy, float hx, float hy) {
    ax = lx;
    ay = ly;
    arotation = r;
    ascaleX = sx;
    ascaleY = sy;
    ashearX = hx;
    ashearY = hy;

    const float ssx = skeleton_.scaleX, ssy = skeleton_.scaleY;
    // Directions of the two axes in degrees. Rotation 30 with a Y shear of 10 puts X at 30 and Y
    // at 130.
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
    // The position goes through the full parent matrix in every inherit mode; the mode affects
    // only the axes.
    worldX = pa * lx + pb * ly + parent_->worldX;
    worldY = pc * lx + pd * ly + parent_->worldY;

    switch (data_.inherit) {
        case Inherit::Normal: {
            // Parent matrix times local matrix. The skeleton scale entered at the root and is
            // already inside the parent, so applying it here would count it twice.
            float la = CosDeg(rx) * sx, lb = CosDeg(ry) * sy, lc = SinDeg(rx) * sx, ld = SinDeg(ry) * sy;
            a = pa * la + pb * lc;
            b = pa * lb + pb * ld;
            c = pc * la + pd * lc;
            d = pc * lb + pd * ld;
            return;
        }
        case Inherit::OnlyTranslation: {
            // The parent's axes are left out, and the skeleton scale with them, so it is applied
            // here as for a root.
            a = CosDeg(rx) * sx * ssx;
            b = CosDeg(ry) * sy * ssx;
            c = SinDeg(rx) * sx * ssy;
            d = SinDeg(ry) * sy * ssy;
            return;
        }
        case Inherit::NoRotationOrReflection: {
            // The parent without its rotation and reflection: its scale along Y comes from the
            // matrix with the skeleton scale still in, its X axis without it.
            float qa, qb, qc, qd;
            const float s = pa * pa + pc * pc;
            float prx;
            if (s > 0.0001f) {
                // The area spanned by the parent's axes over the squared X length gives the height
                // relative to X. With parent scales 2 and 3 and no rotation, k = 6 / 4 = 1.5, so X
                // is (2, 0) and Y becomes (0, 3). The absolute value gives the same Y for a scale
                // of -3.
                const float k = std::fabs(pa * pd - pb * pc) / s;
                qa = pa / ssx;
                qc = pc / ssy;
                qb = -qc * k;
                qd = qa * k;
                // This angle is taken off the child's own angles below, so that the turn still
                // held in the q axes cancels out.
                prx = Atan2Deg(qc, qa);
            } else {
                // The X axis has all but vanished and has no usable direction, so the angle is
                // derived from the Y axis: one pointing straight up gives 90 - 90 = 0.
                qa = 0;
                qc = 0;
                qb = pb / ssx;
                qd = pd / ssy;
                prx = 90 - Atan2Deg(pd, pb);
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
            // The skeleton scale is divided out before the axis is normalized and multiplied back
            // at the end; otherwise normalizing would remove it along with the bones' scale. Both
            // skeleton scales must be nonzero.
            float qa = pa / ssx, qb = pb / ssx, qc = pc / ssy, qd = pd / ssy;
            // Only the rotation goes through the parent. The shear is added in the local matrix
            // further down, after the parent's scale is gone.
            float cr = CosDeg(r), sr = SinDeg(r);
            float zx = qa * cr + qb * sr, zy = qc * cr + qd * sr;
            float len = std::sqrt(zx * zx + zy * zy);
            // Keeps the direction of the turned X axis and drops its length, which is where the
            // parent's scale disappears.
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

// Works back from an edited world matrix to applied values, by multiplying it with the inverse of
// the parent frame and splitting the result into rotation, scale and shear. Transform constraints
// in world space call it after changing the matrix directly.
void Bone::UpdateAppliedTransform() {
    Frame p = ParentFrame(*this);
    float det = p.a * p.d - p.b * p.c;
    // A flattened parent has no inverse, so the applied values stay as they were.
    if (std::fabs(det) < 1e-12f) return;
    float pid = 1 / det;
    float dx = worldX - p.x, dy = worldY - p.y;
    ax = (dx * p.d - dy * p.b) * pid;
    ay = (dy * p.a - dx * p.c) * pid;
    float ia = pid * p.d, ib = pid * p.b, ic = pid * p.c, id = pid * p.a;
    float ra = ia * a - ib * c, rb = ia * b - ib * d, rc = id * c - ic * a, rd = id * d - ic * b;
    // Rotation, two scales and one shear are enough for the four matrix entries, so all shear is
    // put on Y. The values can therefore differ from those that first produced the same matrix.
    ashearX = 0;
    ascaleX = std::sqrt(ra * ra + rc * rc);
    if (ascaleX > 1e-4f) {
        // ascaleX is a length and not negative, so a reflection shows as a negative ascaleY. Axes
        // (2, 0) and (0, -3) give scales 2 and -3 with no rotation or shear.
        float ldet = ra * rd - rb * rc;
        ascaleY = std::sqrt(rb * rb + rd * rd) * (ldet < 0 ? -1.0f : 1.0f);
        float k = ascaleX * ascaleY;
        ashearY = std::fabs(k) > 1e-12f ? Atan2Deg(-(ra * rb + rc * rd) / k, ldet / k) : 0;
        arotation = Atan2Deg(rc, ra);
    } else {
        // Without an X axis the rotation is read from the Y axis and shear has no meaning.
        ascaleX = 0;
        ascaleY = std::sqrt(rb * rb + rd * rd);
        ashearY = 0;
        arotation = 90 - Atan2Deg(rd, rb);
    }
}

void Bone::WorldToLocal(float wx, float wy, float& outX, float& outY) const {
    float det = a * d - b * c;
    // A bone scaled to nothing cannot be inverted; both outputs are still written, as the bone's
    // own origin.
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

// Deform values survive only a swap between two vertex attachments with the same timeline
// attachment; for other swaps they would belong to different vertices. Setting the attachment
// already shown changes nothing, the sequence index included.
void Slot::SetAttachment(Attachment* attachment) {
    if (attachment == attachment_) return;
    const VertexAttachment* from = AsVertex(attachment_);
    const VertexAttachment* to = AsVertex(attachment);
    if (!from || !to || from->GetTimelineAttachment() != to->GetTimelineAttachment()) deform.clear();
    attachment_ = attachment;
    sequenceIndex = -1;
}

void Slot::SetToSetupPose() {
    color = data_.color;
    darkColor = data_.darkColor;
    hasDarkColor = data_.hasDarkColor;
    deform.clear();
    // Cleared before the lookup, so a slot without a setup attachment ends up empty instead of
    // keeping the last one.
    attachment_ = nullptr;
    sequenceIndex = -1;
    // The lookup tries the active skin and then the default one, so the same reset can show
    // different attachments under different skins. A name found in neither leaves the slot empty.
    if (!data_.attachmentName.empty()) SetAttachment(GetSkeleton().GetAttachment(data_.index, data_.attachmentName));
}

// ---------------------------------------------------------------------------------- Constraints

namespace {
// The skeleton's bones for a constraint's bone data, in the data's order.
std::vector<Bone*> BonesFor(const std::vector<const BoneData*>& data, Skeleton& skeleton) {
    std::vector<Bone*> out;
    // Relies on the skeleton's bones existing already; its constructor makes them before any
    // constraint.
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

// A zero mix leaves the bones as earlier steps made them. With two bones the first is the parent
// and the second its child, and compress has no part in that solver.
void IkConstraint::Update() {
    if (mix == 0 || bones.empty()) return;
    if (bones.size() == 1)
        Solve(*bones[0], target->worldX, target->worldY, compress, stretch, data_.uniform, mix);
    else
        Solve(*bones[0], *bones[1], target->worldX, target->worldY, bendDirection, stretch, data_.uniform, softness,
              mix);
}

namespace {
float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }
// One correction into [-180, 180] (the values are at most one turn out).
float StepDegrees(float r) { return r > 180 ? r - 360 : r < -180 ? r + 360 : r; }
float StepRadians(float r) { return r > kPi ? r - 2 * kPi : r < -kPi ? r + 2 * kPi : r; }
} // namespace

// Turns one bone so that its X axis points at the target, by the share alpha. The target is
// brought into the space in which the bone's rotation is measured, and the bone's present angle is
// taken off its direction.
void IkConstraint::Solve(Bone& bone, float targetX, float targetY, bool compress, bool stretch, bool uniform,
                         float alpha) {
    Frame p = ParentFrame(bone);
    const Skeleton& skeleton = bone.GetSkeleton();
    float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    // Starts as minus the present angle and becomes the missing turn once the target's direction
    // is added. At rotation 30 with the target at 75, the turn is 45, and alpha 0.5 ends at 52.5.
    float rotationIK = -bone.ashearX - bone.arotation, tx, ty;
    const Inherit inherit = bone.GetData().inherit;
    if (inherit == Inherit::OnlyTranslation) {
        // The parent's axes do not reach this bone, so the offset stays in world axes and only a
        // mirrored skeleton needs a change of sign.
        tx = (targetX - bone.worldX) * Sign(skeleton.scaleX);
        ty = (targetY - bone.worldY) * Sign(skeleton.scaleY);
    } else {
        if (inherit == Inherit::NoRotationOrReflection) {
            // Rebuilds the parent's Y axis as UpdateWorldTransformWith does for this mode, so the
            // target is measured in the same axes. The floor keeps a collapsed X axis from
            // dividing by zero.
            const float s = std::fabs(pa * pd - pb * pc) / std::max(0.0001f, pa * pa + pc * pc);
            const float sa = pa / skeleton.scaleX, sc = pc / skeleton.scaleY;
            pb = -sc * s * skeleton.scaleX;
            pd = sa * s * skeleton.scaleY;
            // The direction found below is relative to the parent, whose angle this bone does not
            // inherit, so that angle is added back.
            rotationIK += Atan2Deg(sc, sa);
        }
        const float x = targetX - p.x, y = targetY - p.y, det = pa * pd - pb * pc;
        // A flattened parent has no inverse; zero offsets stand in for the division.
        if (std::fabs(det) <= 0.0001f) {
            tx = ty = 0;
        } else {
            tx = (x * pd - y * pb) / det - bone.ax;
            ty = (y * pa - x * pc) / det - bone.ay;
        }
    }
    rotationIK += Atan2Deg(ty, tx);
    // With a negative X scale the bone runs backwards along its axis, so it needs another half
    // turn.
    if (bone.ascaleX < 0) rotationIK += 180;
    // Takes the shorter way round: a turn of 200 becomes -160. Without it a partial alpha would
    // swing the bone the long way.
    rotationIK = StepDegrees(rotationIK);
    float sx = bone.ascaleX, sy = bone.ascaleY;
    if (compress || stretch) {
        // These modes ignore the parent's scale, so the bone's length has to be compared with a
        // distance that has not been divided by it.
        if (inherit == Inherit::NoScale || inherit == Inherit::NoScaleOrReflection) {
            tx = targetX - bone.worldX;
            ty = targetY - bone.worldY;
        }
        const float b = bone.GetData().length * sx;
        if (b > 0.0001f) {
            const float dd = tx * tx + ty * ty;
            if ((compress && dd < b * b) || (stretch && dd > b * b)) {
                // Blends from factor 1 to the exact fit. For a length of 100, a target at 150 and
                // alpha 0.5, the factor is 0.5 * 0.5 + 1 = 1.25.
                const float s = (std::sqrt(dd) / b - 1) * alpha + 1;
                sx *= s;
                if (uniform) sy *= s;
            }
        }
    }
    bone.UpdateWorldTransformWith(bone.ax, bone.ay, bone.arotation + rotationIK * alpha, sx, sy, bone.ashearX,
                                  bone.ashearY);
}

// Bends a parent and its child so that the child's tip reaches the target. It finds the parent's
// angle a1 and the child's angle a2 from the two lengths and the target's distance, then blends
// both by alpha. The world matrices of the parent and of its own parent must be current on entry;
// both solved bones are written here.
void IkConstraint::Solve(Bone& parent, Bone& child, float targetX, float targetY, int bendDir, bool stretch,
                         bool uniform, float softness, float alpha) {
    const float px = parent.ax, py = parent.ay;
    float psx = parent.ascaleX, psy = parent.ascaleY, sx = psx, sy = psy, csx = child.ascaleX;
    float os1, os2, s2;
    // The geometry runs on positive scales. A negative X scale becomes a half turn in os1, and s2
    // is -1 when exactly one parent axis is mirrored, which reverses the child's sense of
    // rotation. sx and sy keep their signs for the write at the end.
    if (psx < 0) {
        psx = -psx;
        os1 = 180;
        s2 = -1;
    } else {
        os1 = 0;
        s2 = 1;
    }
    if (psy < 0) {
        psy = -psy;
        s2 = -s2;
    }
    if (csx < 0) {
        csx = -csx;
        os2 = 180;
    } else {
        os2 = 0;
    }
    const float cx = child.ax;
    float cy, cwx, cwy;
    // With equal parent scales the child's tip runs on a circle and the law of cosines applies;
    // otherwise it runs on an ellipse. Signs are already removed, so 2 and -2 count as equal.
    const bool u = std::fabs(psx - psy) <= 0.0001f;
    if (!u || stretch) {
        // Puts the child on the parent's X axis. This zero is also written back as the child's
        // applied Y at the end, so the child really moves there.
        cy = 0;
        cwx = parent.a * cx + parent.worldX;
        cwy = parent.c * cx + parent.worldY;
    } else {
        cy = child.ay;
        cwx = parent.a * cx + parent.b * cy + parent.worldX;
        cwy = parent.c * cx + parent.d * cy + parent.worldY;
    }
    // Everything below is in the space of the parent's parent, so its mirroring and non-uniform
    // scale bend the chain the way they show.
    const Frame g = ParentFrame(parent);
    float a = g.a, b = g.b, c = g.c, d = g.d;
    float id = a * d - b * c, x = cwx - g.x, y = cwy - g.y;
    id = std::fabs(id) <= 0.0001f ? 0 : 1 / id;
    const float dx = (x * d - y * b) * id - px, dy = (y * a - x * c) * id - py;
    // Distance between the two bones' origins, with the parent's scale in it. l2 below has only
    // the child's own scale so far; the parent's is added separately for the circle and the
    // ellipse.
    const float l1 = std::sqrt(dx * dx + dy * dy);
    float l2 = child.GetData().length * csx, a1, a2;
    // The joints coincide, so there is no triangle to solve: the parent alone aims at the target
    // and the child's applied rotation becomes 0.
    if (l1 < 0.0001f) {
        Solve(parent, targetX, targetY, false, stretch, false, alpha);
        child.UpdateWorldTransformWith(cx, cy, 0, child.ascaleX, child.ascaleY, child.ashearX, child.ashearY);
        return;
    }
    x = targetX - g.x;
    y = targetY - g.y;
    float tx = (x * d - y * b) * id - px, ty = (y * a - x * c) * id - py;
    float dd = tx * tx + ty * ty;
    if (softness != 0) {
        softness *= psx * (csx + 1) * 0.5f;
        // sd is how far the target has entered the soft zone, which begins one softness before
        // full reach. With a reach of 200 and softness 20, a target at 200 gives sd = 20, p = -0.5
        // and a pull of 20 - 15 = 5, so the chain aims at 195. It straightens fully only when the
        // target is at 220.
        const float td = std::sqrt(dd), sd = td - l1 - l2 * psx + softness;
        if (sd > 0) {
            float p = std::min(1.0f, sd / (softness * 2)) - 1;
            p = (sd - softness * (1 - p * p)) / td;
            tx -= p * tx;
            ty -= p * ty;
            dd = tx * tx + ty * ty;
        }
    }
    if (u) {
        l2 *= psx;
        // Law of cosines for the bend at the child. Lengths 3 and 4 with the target at distance 5
        // give (25 - 9 - 16) / 24 = 0, a bend of 90 degrees toward the side bendDir picks.
        float cosine = (dd - l1 * l1 - l2 * l2) / (2 * l1 * l2);
        if (cosine < -1) {
            // The target is nearer than the chain can fold, so the child turns straight back.
            cosine = -1;
            a2 = kPi * bendDir;
        } else if (cosine > 1) {
            cosine = 1;
            a2 = 0;
            // The target is beyond a straight chain. The parent's scale alone takes the stretch: a
            // reach of 100 and a target at 150 with alpha 1 give s = 1.5.
            if (stretch) {
                const float s = (std::sqrt(dd) / (l1 + l2) - 1) * alpha + 1;
                sx *= s;
                if (uniform) sy *= s;
            }
        } else {
            a2 = std::acos(cosine) * bendDir;
        }
        // (a, b) is the tip with the parent lying along X, and a1 is the target's angle less the
        // tip's. For the 3, 4, 5 case the tip is (3, 4), so a target at (5, 0) turns the parent by
        // about -53 degrees when bendDir is 1.
        a = l1 + l2 * cosine;
        b = l2 * std::sin(a2);
        a1 = std::atan2(ty * a - tx * b, tx * a + ty * b);
    } else {
        // From here a and b are the half-axes of the tip's ellipse, no longer matrix entries.
        a = psx * l2;
        b = psy * l2;
        const float aa = a * a, bb = b * b, ta = std::atan2(ty, tx);
        // The tip must lie on the ellipse and as far from the parent as the target. Eliminating y
        // leaves c2*r*r + c1*r + c = 0 for r, the tip's coordinate along the parent's X axis.
        c = bb * l1 * l1 + aa * dd - aa * bb;
        const float c1 = -2 * bb * l1, c2 = bb - aa;
        d = c1 * c1 - 4 * c2 * c;
        bool solved = false;
        if (d >= 0) {
            float q = std::sqrt(d);
            // Giving q the sign of c1 makes the sum add up instead of cancelling, which keeps
            // precision. The two roots then follow as q / c2 and c / q.
            if (c1 < 0) q = -q;
            q = -(c1 + q) * 0.5f;
            const float r0 = q / c2, r1 = c / q;
            const float r = std::fabs(r0) < std::fabs(r1) ? r0 : r1;
            // A larger r would leave a negative value under the root for y, so such a root does
            // not count as a solution.
            if (r * r <= dd) {
                y = std::sqrt(dd - r * r) * bendDir;
                a1 = ta - std::atan2(y, r);
                // Dividing by the parent's scales turns the point on the ellipse back into the
                // angle the child has before that scale is applied.
                a2 = std::atan2(y / psy, (r - l1) / psx);
                solved = true;
            }
        }
        if (!solved) {
            // Out of reach: the nearest or farthest point of the ellipse the child's tip runs on.
            float minAngle = kPi, minX = l1 - a, minDist = minX * minX, minY = 0;
            float maxAngle = 0, maxX = l1 + a, maxDist = maxX * maxX, maxY = 0;
            // Cosine of the angle where the distance to the parent's origin is stationary between
            // those ends. Outside [-1, 1] there is no such point and the ends stand.
            c = -a * l1 / (aa - bb);
            if (c >= -1 && c <= 1) {
                c = std::acos(c);
                x = a * std::cos(c) + l1;
                y = b * std::sin(c);
                d = x * x + y * y;
                if (d < minDist) {
                    minAngle = c;
                    minDist = d;
                    minX = x;
                    minY = y;
                }
                if (d > maxDist) {
                    maxAngle = c;
                    maxDist = d;
                    maxX = x;
                    maxY = y;
                }
            }
            // Squared distances are compared: a target below the midpoint takes the nearest pose,
            // a farther one the farthest.
            if (dd <= (minDist + maxDist) * 0.5f) {
                a1 = ta - std::atan2(minY * bendDir, minX);
                a2 = minAngle * bendDir;
            } else {
                a1 = ta - std::atan2(maxY * bendDir, maxX);
                a2 = maxAngle * bendDir;
            }
        }
    }
    // Angle of the child's origin off the parent's X axis. The solution is for the line between
    // the joints, so this is taken from the parent's angle and given back to the child's.
    const float os = std::atan2(cy, cx) * s2;
    float rotation = parent.arotation;
    a1 = StepDegrees((a1 - os) * kRadDeg + os1 - rotation);
    // The parent is written first because the child's update reads its new matrix. Its applied
    // shear is dropped to zero.
    parent.UpdateWorldTransformWith(px, py, rotation + a1 * alpha, sx, sy, 0, 0);
    rotation = child.arotation;
    a2 = StepDegrees(((a2 + os) * kRadDeg - child.ashearX) * s2 + os2 - rotation);
    child.UpdateWorldTransformWith(cx, cy, rotation + a2 * alpha, child.ascaleX, child.ascaleY, child.ashearX,
                                   child.ashearY);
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
    // With every mix at zero the bones are not touched at all, not even to recompute their applied
    // values.
    if (mixRotate == 0 && mixX == 0 && mixY == 0 && mixScaleX == 0 && mixScaleY == 0 && mixShearY == 0) return;
    if (data_.local) {
        if (data_.relative)
            ApplyRelativeLocal();
        else
            ApplyAbsoluteLocal();
    } else {
        if (data_.relative)
            ApplyRelativeWorld();
        else
            ApplyAbsoluteWorld();
    }
}

namespace {
// Turns both axes by r radians about the bone's own origin, leaving its position alone. The old
// entries are copied first because each new one needs two of them.
void RotateWorld(Bone& b, float r) {
    const float cr = std::cos(r), sr = std::sin(r);
    const float a = b.a, bb = b.b, c = b.c, d = b.d;
    b.a = cr * a - sr * c;
    b.b = cr * bb - sr * d;
    b.c = sr * a + cr * c;
    b.d = sr * bb + cr * d;
}
} // namespace

// Moves each bone's world matrix toward the target's by the mixes. The parts run in order on the
// same matrix, so scale and shear work on axes that have already been rotated.
void TransformConstraint::ApplyAbsoluteWorld() {
    const Bone& t = *target;
    const float ta = t.a, tb = t.b, tc = t.c, td = t.d;
    // In a mirrored target angles run the other way, so the offsets given in degrees change sign
    // with it.
    const float degRadReflect = ta * td - tb * tc > 0 ? kDegRad : -kDegRad;
    const float offRot = data_.offsetRotation * degRadReflect, offShear = data_.offsetShearY * degRadReflect;
    for (Bone* bone : bones) {
        Bone& b = *bone;
        // The difference is wrapped before mixing. For a target at 170 and a bone at -170 degrees,
        // 340 becomes -20, so a mix of 0.5 turns the bone by -10.
        if (mixRotate != 0) RotateWorld(b, StepRadians(std::atan2(tc, ta) - std::atan2(b.c, b.a) + offRot) * mixRotate);
        if (mixX != 0 || mixY != 0) {
            float wx, wy;
            t.LocalToWorld(data_.offsetX, data_.offsetY, wx, wy);
            b.worldX += (wx - b.worldX) * mixX;
            b.worldY += (wy - b.worldY) * mixY;
        }
        if (mixScaleX > 0) {
            float s = std::sqrt(b.a * b.a + b.c * b.c);
            // Factor that takes the X axis to its mixed length. Length 2, target 4 and mix 0.5
            // give 3 / 2 = 1.5. A zero length cannot be scaled up and stays zero.
            if (s != 0) s = (s + (std::sqrt(ta * ta + tc * tc) - s + data_.offsetScaleX) * mixScaleX) / s;
            b.a *= s;
            b.c *= s;
        }
        if (mixScaleY > 0) {
            float s = std::sqrt(b.b * b.b + b.d * b.d);
            if (s != 0) s = (s + (std::sqrt(tb * tb + td * td) - s + data_.offsetScaleY) * mixScaleY) / s;
            b.b *= s;
            b.d *= s;
        }
        if (mixShearY > 0) {
            const float by = std::atan2(b.d, b.b);
            // Compares the angle between the axes in target and bone. With 90 in the target and
            // 100 here the difference is -10, which turns Y back toward X while its length is
            // kept.
            float r = StepRadians(std::atan2(td, tb) - std::atan2(tc, ta) - (by - std::atan2(b.c, b.a)));
            r = by + (r + offShear) * mixShearY;
            const float s = std::sqrt(b.b * b.b + b.d * b.d);
            b.b = std::cos(r) * s;
            b.d = std::sin(r) * s;
        }
        // Later steps may read the applied values, which would otherwise still describe the matrix
        // before these edits.
        b.UpdateAppliedTransform();
    }
}

// Adds the target's transform on top of each bone's own instead of approaching it, so a bone does
// not end up at the target even with a full mix.
void TransformConstraint::ApplyRelativeWorld() {
    const Bone& t = *target;
    const float ta = t.a, tb = t.b, tc = t.c, td = t.d;
    const float degRadReflect = ta * td - tb * tc > 0 ? kDegRad : -kDegRad;
    const float offRot = data_.offsetRotation * degRadReflect, offShear = data_.offsetShearY * degRadReflect;
    for (Bone* bone : bones) {
        Bone& b = *bone;
        if (mixRotate != 0) RotateWorld(b, StepRadians(std::atan2(tc, ta) + offRot) * mixRotate);
        if (mixX != 0 || mixY != 0) {
            float wx, wy;
            t.LocalToWorld(data_.offsetX, data_.offsetY, wx, wy);
            b.worldX += wx * mixX;
            b.worldY += wy * mixY;
        }
        if (mixScaleX != 0) {
            // Scale counts as its distance from 1: a target scale of 1.5 at mix 0.5 multiplies by
            // 1.25, and a scale of 1 without offset changes nothing.
            const float s = (std::sqrt(ta * ta + tc * tc) - 1 + data_.offsetScaleX) * mixScaleX + 1;
            b.a *= s;
            b.c *= s;
        }
        if (mixScaleY != 0) {
            const float s = (std::sqrt(tb * tb + td * td) - 1 + data_.offsetScaleY) * mixScaleY + 1;
            b.b *= s;
            b.d *= s;
        }
        if (mixShearY > 0) {
            const float r0 = StepRadians(std::atan2(td, tb) - std::atan2(tc, ta));
            // A right angle between the target's axes means no shear, hence the quarter turn taken
            // off.
            const float r = std::atan2(b.d, b.b) + (r0 - kPi / 2 + offShear) * mixShearY;
            const float s = std::sqrt(b.b * b.b + b.d * b.d);
            b.b = std::cos(r) * s;
            b.d = std::sin(r) * s;
        }
        b.UpdateAppliedTransform();
    }
}

// Works on applied values, each relative to its own bone's parent, and rebuilds the matrix from
// them. The parent of a constrained bone must therefore be current, which SortTransform sees to.
void TransformConstraint::ApplyAbsoluteLocal() {
    const Bone& t = *target;
    for (Bone* bone : bones) {
        Bone& b = *bone;
        float rotation = b.arotation;
        if (mixRotate != 0) rotation += WrapTurn(t.arotation - rotation + data_.offsetRotation) * mixRotate;
        const float x = b.ax + (t.ax - b.ax + data_.offsetX) * mixX;
        const float y = b.ay + (t.ay - b.ay + data_.offsetY) * mixY;
        float scaleX = b.ascaleX, scaleY = b.ascaleY;
        if (mixScaleX != 0 && scaleX != 0)
            scaleX = (scaleX + (t.ascaleX - scaleX + data_.offsetScaleX) * mixScaleX) / scaleX;
        if (mixScaleY != 0 && scaleY != 0)
            scaleY = (scaleY + (t.ascaleY - scaleY + data_.offsetScaleY) * mixScaleY) / scaleY;
        const float shearY = b.ashearY;
        // The shear goes into the pose itself and shows from the next update on.
        if (mixShearY != 0) b.shearY += WrapTurn(t.ashearY - shearY + data_.offsetShearY) * mixShearY;
        b.UpdateWorldTransformWith(x, y, rotation, scaleX, scaleY, b.ashearX, shearY);
    }
}

// Needs no checks for zero mixes: such a mix adds 0, or multiplies a scale by 1.
void TransformConstraint::ApplyRelativeLocal() {
    const Bone& t = *target;
    for (Bone* bone : bones) {
        Bone& b = *bone;
        const float rotation = b.arotation + (t.arotation + data_.offsetRotation) * mixRotate;
        const float x = b.ax + (t.ax + data_.offsetX) * mixX;
        const float y = b.ay + (t.ay + data_.offsetY) * mixY;
        const float scaleX = b.ascaleX * (((t.ascaleX - 1 + data_.offsetScaleX) * mixScaleX) + 1);
        const float scaleY = b.ascaleY * (((t.ascaleY - 1 + data_.offsetScaleY) * mixScaleY) + 1);
        const float shearY = b.ashearY + (t.ashearY + data_.offsetShearY) * mixShearY;
        b.UpdateWorldTransformWith(x, y, rotation, scaleX, scaleY, b.ashearX, shearY);
    }
}

// ------------------------------------------------------------------------------------ Skeleton

Skeleton::Skeleton(const SkeletonData& data) : data_(data) {
    for (auto& bd : data.bones) {
        // Indexing the parent here requires the data to list parents before their children.
        Bone* parent = bd->parent ? bones_[bd->parent->index].get() : nullptr;
        bones_.push_back(std::make_unique<Bone>(*bd, *this, parent));
        // The raw pointer stays valid while bones_ grows, because the vector moves the owning
        // pointers and not the bones.
        if (parent) parent->children.push_back(bones_.back().get());
    }
    for (auto& sd : data.slots) {
        slots_.push_back(std::make_unique<Slot>(*sd, *bones_[sd->boneData->index]));
        drawOrder_.push_back(slots_.back().get());
    }
    for (auto& ik : data.ikConstraints) ik_.push_back(std::make_unique<IkConstraint>(*ik, *this));
    for (auto& tc : data.transformConstraints) transform_.push_back(std::make_unique<TransformConstraint>(*tc, *this));
    for (auto& pc : data.pathConstraints) path_.push_back(std::make_unique<PathConstraint>(*pc, *this));
    UpdateCache();
    UpdateWorldTransform();
}

void Skeleton::UpdateCache() {
    cache_.clear();
    // Skin bones are active while the skin lists them or a bone below them; the others always.
    for (auto& bone : bones_) {
        // An inactive bone starts out marked as sorted, so SortBone passes over it and it gets no
        // step.
        bone->sorted = bone->GetData().skinRequired;
        bone->active = !bone->sorted;
    }
    if (skin_)
        for (const BoneData* bd : skin_->bones)
            for (Bone* b = bones_[bd->index].get(); b; b = b->GetParent()) {
                // The walk goes up to the root because an active bone needs its whole chain of
                // parents.
                b->sorted = false;
                b->active = true;
            }
    // Constraints by their order value; at one value IK comes before transform before path.
    const size_t total = ik_.size() + transform_.size() + path_.size();
    // A null item marks a free place. Places left free keep the bone kind and are skipped when the
    // constraints are sorted.
    std::vector<UpdateStep> byOrder(total, UpdateStep{UpdateStep::BoneStep, nullptr});
    // A hand-written file may repeat an order or skip one: those constraints follow, by order.
    std::vector<std::pair<int, UpdateStep>> unplaced;
    auto place = [&](int order, UpdateStep::Kind kind, void* c) {
        // With orders 0, 1, 1 and 5 among four constraints, the first two take places 0 and 1,
        // while the second 1 and the 5 are appended later.
        if (order >= 0 && (size_t)order < total && !byOrder[order].item)
            byOrder[order] = {kind, c};
        else
            unplaced.push_back({order, {kind, c}});
    };
    for (auto& c : ik_) place(c->GetData().order, UpdateStep::IkStep, c.get());
    for (auto& c : transform_) place(c->GetData().order, UpdateStep::TransformStep, c.get());
    for (auto& c : path_) place(c->GetData().order, UpdateStep::PathStep, c.get());
    std::stable_sort(unplaced.begin(), unplaced.end(), [](auto& l, auto& r) { return l.first < r.first; });
    for (auto& u : unplaced) byOrder.push_back(u.second);
    for (const UpdateStep& step : byOrder) {
        switch (step.kind) {
            case UpdateStep::IkStep: SortIk(*static_cast<IkConstraint*>(step.item)); break;
            case UpdateStep::TransformStep: SortTransform(*static_cast<TransformConstraint*>(step.item)); break;
            case UpdateStep::PathStep: SortPath(*static_cast<PathConstraint*>(step.item)); break;
            case UpdateStep::BoneStep: break;
        }
    }
    // Adds the bones no constraint asked for, and again those that SortReset unmarked because
    // something above them moved.
    for (auto& bone : bones_) SortBone(*bone);
}

namespace {
template <class List, class Item>
bool Lists(const Skin* skin, List Skin::*list, const Item* item) {
    // Without a skin nothing is listed, so a constraint that requires one stays inactive.
    if (!skin) return false;
    const auto& l = skin->*list;
    return std::find(l.begin(), l.end(), item) != l.end();
}
} // namespace

// The target and the chain get their steps first, then the constraint, since solving reads their
// world matrices. Resetting the children afterwards makes bones below the chain follow the solved
// result.
void Skeleton::SortIk(IkConstraint& c) {
    c.active = c.target->active && (!c.GetData().skinRequired || Lists(skin_, &Skin::ikConstraints, &c.GetData()));
    if (!c.active) return;
    SortBone(*c.target);
    Bone& parent = *c.bones.front();
    SortBone(parent);
    if (c.bones.size() == 1) {
        cache_.push_back({UpdateStep::IkStep, &c});
        SortReset(parent.children);
    } else {
        Bone& child = *c.bones.back();
        SortBone(child);
        cache_.push_back({UpdateStep::IkStep, &c});
        SortReset(parent.children);
        // The reset above unmarked the child as well, but the solver has written its matrix, so it
        // must not be queued again.
        child.sorted = true;
    }
}

void Skeleton::SortTransform(TransformConstraint& c) {
    c.active =
        c.target->active && (!c.GetData().skinRequired || Lists(skin_, &Skin::transformConstraints, &c.GetData()));
    if (!c.active) return;
    SortBone(*c.target);
    if (c.GetData().local) {
        for (Bone* b : c.bones) {
            // SortBone returns at once for a bone already marked, without looking at its parent.
            // The parent is therefore asked for separately, as local mode rebuilds from its
            // matrix.
            if (b->GetParent()) SortBone(*b->GetParent());
            SortBone(*b);
        }
    } else {
        for (Bone* b : c.bones) SortBone(*b);
    }
    cache_.push_back({UpdateStep::TransformStep, &c});
    for (Bone* b : c.bones) SortReset(b->children);
    // A second loop, because one constrained bone can lie below another and the resets would wipe
    // a mark set too early.
    for (Bone* b : c.bones) b->sorted = true;
}

void Skeleton::SortPath(PathConstraint& c) {
    c.active =
        c.target->GetBone().active && (!c.GetData().skinRequired || Lists(skin_, &Skin::pathConstraints, &c.GetData()));
    if (!c.active) return;
    const int slotIndex = c.target->GetData().index;
    Bone& slotBone = c.target->GetBone();
    // Bones behind the slot's paths in all the skins are queued ahead of the constraint, not just
    // those of the path now shown. Doing one twice costs little, as marked bones are passed over.
    if (skin_) SortPathAttachments(*skin_, slotIndex, slotBone);
    if (data_.defaultSkin && data_.defaultSkin != skin_) SortPathAttachments(*data_.defaultSkin, slotIndex, slotBone);
    for (auto& skin : data_.skins) SortPathAttachments(*skin, slotIndex, slotBone);
    SortPathAttachment(c.target->GetAttachment(), slotBone);
    for (Bone* b : c.bones) SortBone(*b);
    cache_.push_back({UpdateStep::PathStep, &c});
    for (Bone* b : c.bones) SortReset(b->children);
    for (Bone* b : c.bones) b->sorted = true;
}

void Skeleton::SortPathAttachments(const Skin& skin, int slotIndex, Bone& slotBone) {
    const auto& entries = skin.GetEntries();
    // Entries are ordered by slot index first, so those of one slot form a single run that ends at
    // the first other index.
    for (auto it = entries.lower_bound(std::pair<int, std::string_view>(slotIndex, std::string_view()));
         it != entries.end() && it->first.first == slotIndex; ++it)
        SortPathAttachment(it->second.get(), slotBone);
}

void Skeleton::SortPathAttachment(const Attachment* attachment, Bone& slotBone) {
    if (!attachment || attachment->GetType() != AttachmentType::Path) return;
    const auto& pathBones = static_cast<const PathAttachment*>(attachment)->bones;
    if (pathBones.empty()) {
        SortBone(slotBone);
        return;
    }
    // The list is made of groups, each a count followed by that many bone indices: 2, 5, 7, 1, 3
    // reads as bones 5 and 7, then bone 3.
    for (size_t i = 0; i < pathBones.size();) {
        const size_t n = (size_t)pathBones[i++];
        for (size_t end = i + n; i < end; ++i) SortBone(*bones_[pathBones[i]]);
    }
}

// Queues the unsorted parents first, so a parent's step comes before its child's. The mark keeps a
// bone from being queued twice until SortReset clears it.
void Skeleton::SortBone(Bone& bone) {
    if (bone.sorted) return;
    if (Bone* parent = bone.GetParent()) SortBone(*parent);
    bone.sorted = true;
    cache_.push_back({UpdateStep::BoneStep, &bone});
}

void Skeleton::SortReset(const std::vector<Bone*>& bones) {
    for (Bone* b : bones) {
        // Clearing the mark of an inactive bone would let SortBone queue it.
        if (!b->active) continue;
        if (b->sorted) SortReset(b->children);
        b->sorted = false;
    }
}

// Refills the applied values from the pose on each call, so constraint results do not pile up from
// one call to the next. Then it runs the steps in the order UpdateCache set, which has to be up to
// date.
void Skeleton::UpdateWorldTransform() {
    for (auto& bone : bones_) {
        Bone& b = *bone;
        b.ax = b.x;
        b.ay = b.y;
        b.arotation = b.rotation;
        b.ascaleX = b.scaleX;
        b.ascaleY = b.scaleY;
        b.ashearX = b.shearX;
        b.ashearY = b.shearY;
    }
    for (const UpdateStep& step : cache_) {
        switch (step.kind) {
            case UpdateStep::BoneStep: static_cast<Bone*>(step.item)->Update(); break;
            case UpdateStep::IkStep: static_cast<IkConstraint*>(step.item)->Update(); break;
            case UpdateStep::TransformStep: static_cast<TransformConstraint*>(step.item)->Update(); break;
            case UpdateStep::PathStep: static_cast<PathConstraint*>(step.item)->Update(); break;
        }
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

// Resets the constraints' mixes along with the bones, but recomputes no world matrix.
void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones_) b->SetToSetupPose();
    for (auto& c : ik_) c->SetToSetupPose();
    for (auto& c : transform_) c->SetToSetupPose();
    for (auto& c : path_) c->SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    // The draw order goes back to the order of the slots, undoing any reordering.
    drawOrder_.clear();
    for (auto& s : slots_) {
        drawOrder_.push_back(s.get());
        s->SetToSetupPose();
    }
}

// A null skin is accepted: the slots keep what they show, and later lookups use the default skin
// alone.
void Skeleton::SetSkin(Skin* skin) {
    if (skin == skin_) return;
    if (skin) {
        if (skin_) {
            // Keep what is shown: swap each attachment for the new skin's one under the same key.
            for (auto& [key, att] : skin_->GetEntries()) {
                Slot& slot = *slots_[key.first];
                // A slot whose attachment was changed to something else in the meantime is left
                // alone, as is one for which the new skin has no match.
                if (slot.GetAttachment() != att.get()) continue;
                if (Attachment* repl = skin->GetAttachment(key.first, key.second)) slot.SetAttachment(repl);
            }
        } else {
            // With no earlier skin there is nothing to swap, so the slots take their setup
            // attachments where the new skin has them.
            for (auto& slot : slots_) {
                const std::string& name = slot->GetData().attachmentName;
                if (name.empty()) continue;
                if (Attachment* a = skin->GetAttachment(slot->GetData().index, name)) slot->SetAttachment(a);
            }
        }
    }
    skin_ = skin;
    // The skin decides which bones and constraints are active. The world matrices themselves wait
    // for the next UpdateWorldTransform.
    UpdateCache();
}

bool Skeleton::SetSkin(std::string_view name) {
    Skin* skin = data_.FindSkin(name);
    if (!skin) return false;
    SetSkin(skin);
    return true;
}

// The active skin wins over the default one; null means neither has the key.
Attachment* Skeleton::GetAttachment(int slotIndex, std::string_view key) const {
    if (skin_)
        if (Attachment* a = skin_->GetAttachment(slotIndex, key)) return a;
    return data_.defaultSkin ? data_.defaultSkin->GetAttachment(slotIndex, key) : nullptr;
}

Attachment* Skeleton::GetAttachment(std::string_view slotName, std::string_view key) const {
    const SlotData* sd = data_.FindSlot(slotName);
    return sd ? GetAttachment(sd->index, key) : nullptr;
}

// An empty key hides the slot's attachment. An unknown slot or key returns false and leaves what
// is shown unchanged.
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

// Searches from the front and returns the first match or null; the skeleton keeps ownership.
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
