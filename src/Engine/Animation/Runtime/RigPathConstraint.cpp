/*
 * Places a chain of bones along the path attachment of a target slot and turns them to follow it.
 * Update converts the spacing mode into gaps between points, ComputeWorldPositions walks those
 * gaps along the path and writes x, y and direction for each point, and Update then blends the
 * bones towards them in order. The gaps, lengths and points are member buffers refilled on each
 * run. Update reads the world transforms of the target and the bones, so these must be current
 * beforehand.
 */
#include "Animation/Runtime/RigSkeleton.h"

#include <algorithm>
#include <cmath>

namespace rig {

namespace {
// Lengths and gaps below this count as zero, which avoids dividing by them or taking an angle from
// them.
constexpr float kEpsilon = 0.00001f;

// Extends the path in a straight line before its start. temp holds the first knot and its outgoing
// handle, and p is negative: knot (0, 0), handle (1, 0) and p = -5 give (-5, 0).
void AddBeforePosition(float p, const float* temp, float* out) {
    const float x1 = temp[0], y1 = temp[1], r = std::atan2(temp[3] - y1, temp[2] - x1);
    out[0] = x1 + p * std::cos(r);
    out[1] = y1 + p * std::sin(r);
    out[2] = r;
}

// The same past the end: temp holds the last incoming handle and the last knot, and p is the
// distance beyond that knot.
void AddAfterPosition(float p, const float* temp, float* out) {
    const float x1 = temp[2], y1 = temp[3], r = std::atan2(y1 - temp[1], x1 - temp[0]);
    out[0] = x1 + p * std::cos(r);
    out[1] = y1 + p * std::sin(r);
    out[2] = r;
}

// Point (and, when asked, the direction) of the cubic at t.
void AddCurvePosition(float p, float x1, float y1, float cx1, float cy1, float cx2, float cy2, float x2, float y2,
                      float* out, bool tangents) {
    // At the start, or for NaN, the result is the first knot, facing its handle.
    if (p < kEpsilon || std::isnan(p)) {
        out[0] = x1;
        out[1] = y1;
        out[2] = std::atan2(cy1 - y1, cx1 - x1);
        return;
    }
    // The weights of the four control points; they add up to 1.
    const float tt = p * p, ttt = tt * p, u = 1 - p, uu = u * u, uuu = uu * u;
    const float ut = u * p, ut3 = ut * 3, uut3 = u * ut3, utt3 = ut3 * p;
    const float x = x1 * uuu + cx1 * uut3 + cx2 * utt3 + x2 * ttt, y = y1 * uuu + cy1 * uut3 + cy2 * utt3 + y2 * ttt;
    out[0] = x;
    out[1] = y;
    if (tangents) {
        // Close to the start the two points compared below nearly coincide and their angle would
        // be noise, so the handle gives the direction. Otherwise it runs from the quadratic
        // through the first three control points at t to the curve point, a line that is tangent
        // to the cubic.
        if (p < 0.001f)
            out[2] = std::atan2(cy1 - y1, cx1 - x1);
        else
            out[2] = std::atan2(y - (y1 * uu + cy1 * ut * 2 + cy2 * tt), x - (x1 * uu + cx1 * ut * 2 + cx2 * tt));
    }
}
} // namespace

PathConstraint::PathConstraint(const PathConstraintData& data, Skeleton& skeleton)
    : target(skeleton.GetSlots()[data.target->index].get()), data_(data) {
    // The data refers to bones by index; the constraint needs this skeleton's own instances. The
    // order is kept, as Update treats the bones as a chain.
    for (const BoneData* b : data.bones) bones.push_back(skeleton.GetBones()[b->index].get());
    SetToSetupPose();
}

void PathConstraint::SetToSetupPose() {
    position = data_.position;
    spacing = data_.spacing;
    mixRotate = data_.mixRotate;
    mixX = data_.mixX;
    mixY = data_.mixY;
}

// Without a path attachment, or with every mix at 0, the bones are left untouched.
void PathConstraint::Update() {
    const Attachment* attachment = target->GetAttachment();
    if (!attachment || attachment->GetType() != AttachmentType::Path) return;
    if (mixRotate == 0 && mixX == 0 && mixY == 0) return;
    const auto& path = *static_cast<const PathAttachment*>(attachment);
    const bool tangents = data_.rotateMode == RotateMode::Tangent, scale = data_.rotateMode == RotateMode::ChainScale;
    // In tangent mode a point carries its own direction, so one per bone is enough. The other
    // modes aim from one point to the next, so three bones need four points.
    const size_t boneCount = bones.size(), spacesCount = tangents ? boneCount : boneCount + 1;
    // The first gap stays 0, so the first point lies exactly at `position`.
    spaces_.assign(spacesCount, 0.0f);
    if (scale) lengths_.assign(boneCount, 0.0f);
    // World length of a bone: its setup length along its world x axis (a, c), so scale is
    // included.
    auto worldLength = [&](const Bone& bone, float setupLength) {
        const float x = setupLength * bone.a, y = setupLength * bone.c;
        return std::sqrt(x * x + y * y);
    };
    switch (data_.spacingMode) {
        case SpacingMode::Percent:
            // Percent gaps do not depend on the bones; lengths are measured here only for the
            // later stretch.
            if (scale)
                for (size_t i = 0; i + 1 < spacesCount; ++i) {
                    const float setupLength = bones[i]->GetData().length;
                    lengths_[i] = setupLength < kEpsilon ? 0 : worldLength(*bones[i], setupLength);
                }
            std::fill(spaces_.begin() + 1, spaces_.end(), spacing);
            break;
        case SpacingMode::Proportional: {
            float sum = 0;
            for (size_t i = 0; i + 1 < spacesCount; ++i) {
                const float setupLength = bones[i]->GetData().length;
                if (setupLength < kEpsilon) {
                    spaces_[i + 1] = spacing;
                } else {
                    const float length = worldLength(*bones[i], setupLength);
                    if (scale) lengths_[i] = length;
                    spaces_[i + 1] = length;
                    sum += length;
                }
            }
            if (sum > 0) {
                // Makes the gaps share `spacing` of the path by bone length; spacesCount cancels
                // against the divisor in multiplierFor. Lengths 10 and 30 with three points and
                // spacing 0.5 give 0.375 and 1.125. On a path of 300 these are multiplied by 100
                // to 37.5 and 112.5, half of the path.
                sum = spacesCount / sum * spacing;
                for (size_t i = 1; i < spacesCount; ++i) spaces_[i] *= sum;
            }
            break;
        }
        default: {
            // The gap follows the bone's world scale. Setup length 10, world length 20 and spacing
            // 5 give (10 + 5) * 2 = 30 with length spacing and 5 * 2 = 10 without.
            const bool lengthSpacing = data_.spacingMode == SpacingMode::Length;
            for (size_t i = 0; i + 1 < spacesCount; ++i) {
                const float setupLength = bones[i]->GetData().length;
                if (setupLength < kEpsilon) {
                    spaces_[i + 1] = spacing;
                } else {
                    const float length = worldLength(*bones[i], setupLength);
                    if (scale) lengths_[i] = length;
                    spaces_[i + 1] = (lengthSpacing ? setupLength + spacing : spacing) * length / setupLength;
                }
            }
        }
    }

    if (!ComputeWorldPositions(path, spacesCount, tangents)) return; // too few knots to make a curve
    const float* positions = positions_.data();
    float boneX = positions[0], boneY = positions[1], offsetRotation = data_.offsetRotation;
    bool tip;
    if (offsetRotation == 0) {
        // Tip chaining is used only in Chain mode with no offset rotation.
        tip = data_.rotateMode == RotateMode::Chain;
    } else {
        tip = false;
        const Bone& p = target->GetBone();
        // A negative determinant means the target bone is mirrored, so the offset turns the other
        // way. The factor also converts degrees to radians.
        offsetRotation *= p.a * p.d - p.b * p.c > 0 ? kDegRad : -kDegRad;
    }
    // p is the index of the next point: positions[p - 1] is the direction at this bone's point and
    // positions[p + 2] the one at the next.
    for (size_t i = 0, p = 3; i < boneCount; ++i, p += 3) {
        Bone& bone = *bones[i];
        bone.worldX += (boneX - bone.worldX) * mixX;
        bone.worldY += (boneY - bone.worldY) * mixY;
        const float x = positions[p], y = positions[p + 1], dx = x - boneX, dy = y - boneY;
        if (scale) {
            const float length = lengths_[i];
            if (length >= kEpsilon) {
                // Stretches the x axis so the bone reaches the next point: distance 30, length 20
                // and mix 0.5 give 1.25. Bones that are too short have length 0 and are skipped.
                const float s = (std::sqrt(dx * dx + dy * dy) / length - 1) * mixRotate + 1;
                bone.a *= s;
                bone.c *= s;
            }
        }
        // Moves on to the next point here because the tip case below may adjust it; dx and dy
        // still hold the old step.
        boneX = x;
        boneY = y;
        if (mixRotate > 0) {
            // Copied after the stretch and before the turn, since the four products below need the
            // unturned values.
            const float a = bone.a, b = bone.b, c = bone.c, d = bone.d;
            float r;
            // With almost no gap the two points coincide and have no angle between them, so the
            // path's direction at the next point is used. ComputeWorldPositions works out a
            // direction for such gaps in every mode.
            if (tangents)
                r = positions[p - 1];
            else if (spaces_[i + 1] < kEpsilon)
                r = positions[p + 2];
            else
                r = std::atan2(dy, dx);
            // From here r is the turn relative to the bone's present x axis.
            r -= std::atan2(c, a);
            if (tip) {
                // The next bone starts at this bone's turned tip, not at the next point.
                const float cr = std::cos(r), sr = std::sin(r), length = bone.GetData().length;
                // At full mix dx cancels, leaving this bone's start plus its turned length; at 0.5
                // the next bone starts halfway between the path point and that tip.
                boneX += (length * (cr * a - sr * c) - dx) * mixRotate;
                boneY += (length * (sr * a + cr * c) - dy) * mixRotate;
            } else {
                r += offsetRotation;
            }
            // Brings the turn within half a circle before mixing, so a partial mix takes the short
            // way: 1.5 pi becomes -0.5 pi.
            if (r > kPi)
                r -= 2 * kPi;
            else if (r < -kPi)
                r += 2 * kPi;
            r *= mixRotate;
            const float cr = std::cos(r), sr = std::sin(r);
            bone.a = cr * a - sr * c;
            bone.b = cr * b - sr * d;
            bone.c = sr * a + cr * c;
            bone.d = sr * b + cr * d;
        }
        bone.UpdateAppliedTransform();
    }
}

// Fills positions_ with three floats per point: x, y and direction. On an ordinary stretch of
// curve the direction is sure to be set only in tangent mode or after a near-zero gap. Returns
// false, before the bones are changed, when the path has no usable curve.
bool PathConstraint::ComputeWorldPositions(const PathAttachment& path, size_t spacesCount, bool tangents) {
    const Slot& slot = *target;
    // A local copy, so the walk does not move the constraint's own setting.
    float position = this->position;
    // The two extra floats are for tangent mode, where Update reads a next point for the last bone
    // too: two bones fill six floats, and the read touches indices 6 and 7.
    positions_.assign(spacesCount * 3 + 2, 0.0f);
    float* out = positions_.data();
    const bool closed = path.closed;
    // Six floats per knot: incoming handle, knot, outgoing handle. Dividing by 6 therefore counts
    // knots until it is adjusted below.
    size_t verticesLength = path.worldVerticesLength;
    long curveCount = (long)(verticesLength / 6);
    // Negative markers cannot clash with a curve index. prevCurve says what the vertex buffer
    // holds, so vertices are fetched only on a change.
    constexpr long kNone = -1, kBefore = -2, kAfter = -3;
    long prevCurve = kNone;
    // Turns gaps into path distance: a percentage scales with the whole path, the proportional
    // case cancels spacesCount from Update, and the other modes are in distance already.
    auto multiplierFor = [&](float pathLength) {
        switch (data_.spacingMode) {
            case SpacingMode::Percent: return pathLength;
            case SpacingMode::Proportional: return pathLength / spacesCount;
            default: return 1.0f;
        }
    };

    if (!path.constantSpeed) {
        const std::vector<float>& lengths = path.lengths;
        // Here curveCount becomes the index of the last curve: four knots give 2 when open (three
        // curves) and 3 when closed.
        curveCount -= closed ? 1 : 2;
        if (curveCount < 0 || (size_t)curveCount >= lengths.size()) return false;
        // The lengths are running totals, so the last entry is the whole path.
        const float pathLength = lengths[curveCount];
        if (data_.positionMode == PositionMode::Percent) position *= pathLength;
        const float multiplier = multiplierFor(pathLength);
        world_.assign(8, 0.0f);
        float* world = world_.data();
        for (size_t i = 0, o = 0, curve = 0; i < spacesCount; ++i, o += 3) {
            const float space = spaces_[i] * multiplier;
            position += space;
            float p = position;
            if (closed) {
                // fmod keeps the sign, so -10 on a path of 100 needs the added length to become
                // 90. Wrapping can lead back to an earlier curve, hence the search restarts at 0.
                p = std::fmod(p, pathLength);
                if (p < 0) p += pathLength;
                curve = 0;
            } else if (p < 0) {
                if (prevCurve != kBefore) {
                    prevCurve = kBefore;
                    // Starts at float 2 to skip the incoming handle of the first knot, which an
                    // open path does not use.
                    path.ComputeWorldVertices(slot, 2, 4, world, 0, 2);
                }
                AddBeforePosition(p, world, out + o);
                continue;
            } else if (p > pathLength) {
                if (prevCurve != kAfter) {
                    prevCurve = kAfter;
                    // The last six floats begin with the last knot's incoming handle and the knot
                    // itself.
                    path.ComputeWorldVertices(slot, verticesLength - 6, 4, world, 0, 2);
                }
                AddAfterPosition(p - pathLength, world, out + o);
                continue;
            }
            for (;; ++curve) {
                const float length = lengths[curve];
                // The last curve takes whatever is left, so the index cannot run past the end.
                if (p > length && (long)curve < curveCount) continue;
                if (curve == 0)
                    p = length != 0 ? p / length : 0;
                else {
                    const float prev = lengths[curve - 1];
                    // Share of the way through this curve: totals 40 and 100 with p = 70 give (70
                    // - 40) / 60 = 0.5. A curve of no length gives 0.
                    p = length != prev ? (p - prev) / (length - prev) : 0;
                }
                break;
            }
            if ((long)curve != prevCurve) {
                prevCurve = (long)curve;
                // The closing curve joins the end of the array to its start: last knot and
                // outgoing handle, then the first knot's incoming handle and the first knot.
                if (closed && (long)curve == curveCount) {
                    path.ComputeWorldVertices(slot, verticesLength - 4, 4, world, 0, 2);
                    path.ComputeWorldVertices(slot, 0, 4, world, 4, 2);
                } else {
                    path.ComputeWorldVertices(slot, curve * 6 + 2, 8, world, 0, 2);
                }
            }
            AddCurvePosition(p, world[0], world[1], world[2], world[3], world[4], world[5], world[6], world[7], out + o,
                             tangents || (i > 0 && space < kEpsilon));
        }
        return true;
    }

    // Constant speed: the path's world points, measured curve by curve.
    if (closed) {
        // Rearranged to start and end at the first knot, with its incoming handle moved next to
        // last. Four knots go from 24 to 26 floats: 13 points, or four curves sharing their knots.
        verticesLength += 2;
        world_.assign(verticesLength, 0.0f);
        path.ComputeWorldVertices(slot, 2, verticesLength - 4, world_.data(), 0, 2);
        path.ComputeWorldVertices(slot, 0, 2, world_.data(), verticesLength - 4, 2);
        world_[verticesLength - 2] = world_[0];
        world_[verticesLength - 1] = world_[1];
    } else {
        // An open path drops the unused handle at either end: 24 floats become 20, ten points for
        // three curves. Unlike above, curveCount is a true count in this branch.
        --curveCount;
        if (verticesLength < 4) return false;
        verticesLength -= 4;
        world_.assign(verticesLength, 0.0f);
        path.ComputeWorldVertices(slot, 2, verticesLength, world_.data(), 0, 2);
    }
    if (curveCount <= 0) return false;
    const float* world = world_.data();
    curves_.assign((size_t)curveCount, 0.0f);
    float pathLength = 0;
    float x1 = world[0], y1 = world[1], cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0, x2 = 0, y2 = 0;
    for (long i = 0, w = 2; i < curveCount; ++i, w += 6) {
        cx1 = world[w];
        cy1 = world[w + 1];
        cx2 = world[w + 2];
        cy2 = world[w + 3];
        x2 = world[w + 4];
        y2 = world[w + 5];
        // Four chords at t = 0, 1/4, 1/2, 3/4, 1, by forward differences.
        const float tmpx = (x1 - cx1 * 2 + cx2) * 0.1875f, tmpy = (y1 - cy1 * 2 + cy2) * 0.1875f;
        // For a step h = 1/4 the factors are 3h = 0.75, 3h^2 = 0.1875 and 6h^3 = 0.09375; a sixth
        // of the last is h^3.
        const float dddfx = ((cx1 - cx2) * 3 - x1 + x2) * 0.09375f, dddfy = ((cy1 - cy2) * 3 - y1 + y2) * 0.09375f;
        float ddfx = tmpx * 2 + dddfx, ddfy = tmpy * 2 + dddfy;
        float dfx = (cx1 - x1) * 0.75f + tmpx + dddfx * 0.16666667f,
              dfy = (cy1 - y1) * 0.75f + tmpy + dddfy * 0.16666667f;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        // Each update turns the step into the next chord by additions alone, without evaluating
        // the cubic again.
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx;
        dfy += ddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx + dddfx;
        dfy += ddfy + dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        // A running total, as in path.lengths, so the search below works the same way.
        curves_[i] = pathLength;
        x1 = x2;
        y1 = y2;
    }
    // Has to wait until the path has been measured.
    if (data_.positionMode == PositionMode::Percent) position *= pathLength;
    const float multiplier = multiplierFor(pathLength);
    float curveLength = 0;
    for (size_t i = 0, o = 0, curve = 0, segment = 0; i < spacesCount; ++i, o += 3) {
        const float space = spaces_[i] * multiplier;
        position += space;
        float p = position;
        if (closed) {
            p = std::fmod(p, pathLength);
            if (p < 0) p += pathLength;
            curve = 0;
        } else if (p < 0) {
            AddBeforePosition(p, world, out + o);
            continue;
        } else if (p > pathLength) {
            AddAfterPosition(p - pathLength, world + verticesLength - 4, out + o);
            continue;
        }
        for (;; ++curve) {
            const float length = curves_[curve];
            if (p > length && (long)curve + 1 < curveCount) continue;
            if (curve == 0)
                p = length != 0 ? p / length : 0;
            else {
                const float prev = curves_[curve - 1];
                p = length != prev ? (p - prev) / (length - prev) : 0;
            }
            break;
        }
        if ((long)curve != prevCurve) {
            prevCurve = (long)curve;
            // Neighbouring curves share a knot, so each one starts six floats after the last but
            // reads eight.
            const size_t ii = curve * 6;
            x1 = world[ii];
            y1 = world[ii + 1];
            cx1 = world[ii + 2];
            cy1 = world[ii + 3];
            cx2 = world[ii + 4];
            cy2 = world[ii + 5];
            x2 = world[ii + 6];
            y2 = world[ii + 7];
            // Ten chords at t steps of 0.1.
            const float tmpx = (x1 - cx1 * 2 + cx2) * 0.03f, tmpy = (y1 - cy1 * 2 + cy2) * 0.03f;
            // The same differences with h = 0.1: 3h = 0.3, 3h^2 = 0.03 and 6h^3 = 0.006.
            const float dddfx = ((cx1 - cx2) * 3 - x1 + x2) * 0.006f, dddfy = ((cy1 - cy2) * 3 - y1 + y2) * 0.006f;
            float ddfx = tmpx * 2 + dddfx, ddfy = tmpy * 2 + dddfy;
            float dfx = (cx1 - x1) * 0.3f + tmpx + dddfx * 0.16666667f;
            float dfy = (cy1 - y1) * 0.3f + tmpy + dddfy * 0.16666667f;
            curveLength = std::sqrt(dfx * dfx + dfy * dfy);
            // segments_ holds running chord totals within this one curve, ending at curveLength.
            segments_[0] = curveLength;
            for (int k = 1; k < 8; ++k) {
                dfx += ddfx;
                dfy += ddfy;
                ddfx += dddfx;
                ddfy += dddfy;
                curveLength += std::sqrt(dfx * dfx + dfy * dfy);
                segments_[k] = curveLength;
            }
            dfx += ddfx;
            dfy += ddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            segments_[8] = curveLength;
            dfx += ddfx + dddfx;
            dfy += ddfy + dddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            segments_[9] = curveLength;
            // The chord totals are new, so the search starts at the first chord.
            segment = 0;
        }
        // Weighted by the chords, so equal spaces are equal distances along the curve.
        p *= curveLength;
        for (;; ++segment) {
            const float length = segments_[segment];
            if (p > length && segment < 9) continue;
            if (segment == 0)
                p = length != 0 ? p / length : 0;
            else {
                const float prev = segments_[segment - 1];
                // Gives t in tenths: with totals 2, 4, 7 and p = 5.5 the third chord matches, 2 +
                // 1.5 / 3 = 2.5, and the call below uses t = 0.25.
                p = length != prev ? segment + (p - prev) / (length - prev) : segment;
            }
            break;
        }
        AddCurvePosition(p * 0.1f, x1, y1, cx1, cy1, cx2, cy2, x2, y2, out + o,
                         tangents || (i > 0 && space < kEpsilon));
    }
    return true;
}

} // namespace rig
