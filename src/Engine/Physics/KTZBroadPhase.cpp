/*
 * Finds touching pairs by sorting widened boxes into grid cells and running the shape tests only
 * on neighbours that pass the filters. Detect numbers the dynamic entries from 0 and the static
 * ones after them, bounds them, settles the cell size, groups the ids by cell and hands each
 * active dynamic entry to TestCandidates. These steps share scratch arrays indexed by entry id, so
 * bounds, marks, cell ranges and stamps must be ready in that order. Entries that are too large,
 * too far out or non-finite bypass the cells through the oversize list.
 */
#include "Physics/KTZBroadPhase.h"

#include <algorithm>
#include <cmath>

namespace KTZ {

namespace {

// An entry spanning more cells than this is tested against everything instead of being entered
// into every cell it covers.
constexpr int64_t kMaxCellsPerEntry = 64;
// Cell coordinates beyond this would overflow the key; such entries go to the oversize list.
constexpr float kMaxCellCoordinate = 1.0e9f;

// The casts through uint32_t stop a negative y from sign-extending over the half that holds x:
// (-1, 2) becomes 0xFFFFFFFF00000002. Distinct cells therefore have distinct keys.
uint64_t CellKey(int32_t x, int32_t y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

// The slot index uses just the low bits, while x sits in the high half of the key. Without the
// mixing, cells with equal y would all start probing at the same slot.
uint64_t Hash(uint64_t key) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    return key ^ (key >> 29);
}

// Non-finite bounds count as overlapping, which leaves the decision to the shape test. Touching
// edges overlap too.
bool Overlap(const Bounds& a, const Bounds& b) {
    if (!a.finite || !b.finite) return true;
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

} // namespace

Bounds ShapeBounds(const Shape& s) {
    float ex = 0.0f;
    float ey = 0.0f;
    switch (s.type) {
        case Circle: ex = ey = std::fabs(s.scale.x); break;
        case AxisBox:
        case OrientedBox: {
            const float hx = std::fabs(s.scale.x) / 2.0f;
            const float hy = std::fabs(s.scale.y) / 2.0f;
            const float c = std::fabs(std::cos(s.angle));
            const float n = std::fabs(std::sin(s.angle));
            // Half extents of the rotated box: hx = 2 and hy = 1 give (2, 1) at angle 0 and (1, 2)
            // at a quarter turn. An AxisBox at a quarter turn ends up with (2, 2).
            ex = c * hx + n * hy;
            ey = n * hx + c * hy;
            // An AxisBox ignores its rotation except against an OrientedBox: cover both.
            if (s.type == AxisBox) {
                ex = std::max(ex, hx);
                ey = std::max(ey, hy);
            }
            break;
        }
        default: // a point
            break;
    }
    // The tests round differently from these sums (and some rotate about the origin), so widen
    // by more than the rounding of either.
    const float margin = 1.0e-4f + 1.0e-5f * (std::fabs(s.centre.x) + std::fabs(s.centre.y) + ex + ey);
    Bounds b;
    b.minX = s.centre.x - ex - margin;
    b.maxX = s.centre.x + ex + margin;
    b.minY = s.centre.y - ey - margin;
    b.maxY = s.centre.y + ey + margin;
    b.finite = std::isfinite(b.minX) && std::isfinite(b.maxX) && std::isfinite(b.minY) && std::isfinite(b.maxY);
    return b;
}

void BroadPhase::ChooseCellSize() {
    // About twice the typical extent: a typical entry then covers one to four cells.
    sizes_.clear();
    float lo = 0.0f, hi = 0.0f;
    bool any = false;
    for (size_t id = 0; id < bounds_.size(); ++id) {
        // Runs while the marks are still 0 or 1, before Detect moves entries to the oversize list,
        // so large finite entries count towards the median as well.
        if (!inGrid_[id] || !bounds_[id].finite) continue;
        const Bounds& b = bounds_[id];
        sizes_.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
        const float span = std::max(b.maxX, b.maxY);
        const float low = std::min(b.minX, b.minY);
        lo = any ? std::min(lo, low) : low;
        hi = any ? std::max(hi, span) : span;
        any = true;
    }
    float size = 0.0f;
    if (!sizes_.empty()) {
        // The median of the longer sides, found without a full sort; a few huge entries hardly
        // move it.
        auto mid = sizes_.begin() + static_cast<std::ptrdiff_t>(sizes_.size() / 2);
        std::nth_element(sizes_.begin(), mid, sizes_.end());
        size = 2.0f * *mid;
        // Many tiny entries (points) spread far apart: cells of about one entry each.
        const float spread = (hi - lo) / std::sqrt(static_cast<float>(sizes_.size()));
        // With 100 points over a span of 800, spread is 800 / 10 = 80 and the cell edge is at
        // least 10.
        if (size < spread / 8.0f) size = spread / 8.0f;
    }
    // Written as a negation so that NaN is caught too. CellsOf divides by this size, so it must be
    // positive and finite even with no entries.
    if (!(size > 0.0f) || !std::isfinite(size)) size = 1.0f;
    cellSize_ = size;
}

// Gives the inclusive range of cells under b; false sends the entry to the oversize list. With
// cell size 2, bounds from 1 to 5 cover cells 0 to 2 on that axis.
bool BroadPhase::CellsOf(const Bounds& b, CellRange& r) const {
    const float inv = 1.0f / cellSize_;
    const float x0 = std::floor(b.minX * inv), x1 = std::floor(b.maxX * inv);
    const float y0 = std::floor(b.minY * inv), y1 = std::floor(b.maxY * inv);
    // Must come before the casts, since converting a float outside the int32_t range is undefined.
    // NaN fails the comparison as well.
    if (!(std::fabs(x0) < kMaxCellCoordinate && std::fabs(x1) < kMaxCellCoordinate &&
          std::fabs(y0) < kMaxCellCoordinate && std::fabs(y1) < kMaxCellCoordinate))
        return false;
    r = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
    // Each side can reach about 2e9 cells, so the product needs 64 bits.
    const int64_t n = (static_cast<int64_t>(r.x1) - r.x0 + 1) * (static_cast<int64_t>(r.y1) - r.y0 + 1);
    return n <= kMaxCellsPerEntry;
}

// Returns the slot of key, claiming the first empty one by linear probing. A claimed slot still
// looks empty until its count is raised, so the counting pass must increment it at once. The loop
// ends only because Detect keeps free slots in the table.
BroadPhase::Slot* BroadPhase::FindSlot(uint64_t key) {
    for (uint64_t i = Hash(key) & slotMask_;; i = (i + 1) & slotMask_) {
        Slot& s = slots_[i];
        if (s.count == 0) {
            s.key = key;
            return &s;
        }
        if (s.key == key) return &s;
    }
}

// Slots are not removed while a table is in use, so the first empty slot proves that the key is
// absent.
const BroadPhase::Slot* BroadPhase::LookUp(uint64_t key) const {
    for (uint64_t i = Hash(key) & slotMask_;; i = (i + 1) & slotMask_) {
        const Slot& s = slots_[i];
        if (s.count == 0) return nullptr;
        if (s.key == key) return &s;
    }
}

void BroadPhase::Detect(const std::vector<DetectItem>& dynamic, const std::vector<DetectItem>& statics,
                        const ShapeTestTable& table, std::vector<PairHit>& out) {
    dynamicCount_ = static_cast<uint32_t>(dynamic.size());
    const size_t total = dynamic.size() + statics.size();
    bounds_.resize(total);
    inGrid_.assign(total, 0);
    cells_.resize(total);
    oversize_.clear();

    // Entries that can take part in any pair: the filters that look at one collider alone, and a
    // shape that has tests at all.
    for (size_t i = 0; i < dynamic.size(); ++i) {
        if (!ActiveDynamic(dynamic[i]) || !IsKnownShape(dynamic[i].shape.type)) continue;
        // Replaces only the box; the stamps are reset together before testing. Entries left out
        // keep old bounds, so inGrid_ must be checked before bounds_ is read.
        static_cast<Bounds&>(bounds_[i]) = ShapeBounds(dynamic[i].shape);
        inGrid_[i] = 1;
    }
    for (size_t j = 0; j < statics.size(); ++j) {
        if (!statics[j].ownerEnabled || !IsKnownShape(statics[j].shape.type)) continue;
        static_cast<Bounds&>(bounds_[dynamicCount_ + j]) = ShapeBounds(statics[j].shape);
        inGrid_[dynamicCount_ + j] = 1;
    }
    // The cell size only steers the cost, never the result: chosen again when the number of
    // entries has moved by an eighth, and every 32 calls, rather than at every step.
    size_t entries = 0;
    for (uint8_t in : inGrid_) entries += in;
    const size_t drift = entries > chosenFor_ ? entries - chosenFor_ : chosenFor_ - entries;
    // A size chosen for 80 entries is kept from 70 to 90 and chosen again at 69 or 91.
    if (callsSinceChoice_ >= 32 || drift * 8 > chosenFor_ || chosenFor_ == 0) {
        ChooseCellSize();
        chosenFor_ = entries;
        callsSinceChoice_ = 0;
    }
    ++callsSinceChoice_;

    size_t pairs = 0;
    for (size_t id = 0; id < total; ++id) {
        if (!inGrid_[id]) continue;
        CellRange& r = cells_[id];
        if (!bounds_[id].finite || !CellsOf(bounds_[id], r)) {
            inGrid_[id] = 2;
            oversize_.push_back(static_cast<uint32_t>(id));
            continue;
        }
        pairs += static_cast<size_t>(r.x1 - r.x0 + 1) * static_cast<size_t>(r.y1 - r.y0 + 1);
    }

    // Counting sort of the entries into their cells: through a dense array of cells when the
    // occupied cells form a compact block, else through an open-addressing table.
    int32_t gx0 = 0, gy0 = 0, gx1 = -1, gy1 = -1;
    bool first = true;
    for (size_t id = 0; id < total; ++id) {
        if (inGrid_[id] != 1) continue;
        const CellRange& r = cells_[id];
        gx0 = first ? r.x0 : std::min(gx0, r.x0);
        gy0 = first ? r.y0 : std::min(gy0, r.y0);
        gx1 = first ? r.x1 : std::max(gx1, r.x1);
        gy1 = first ? r.y1 : std::max(gy1, r.y1);
        first = false;
    }
    const int64_t blockCells =
        first ? 0 : (static_cast<int64_t>(gx1) - gx0 + 1) * (static_cast<int64_t>(gy1) - gy0 + 1);
    // Allows up to four cells per stored id, and at least 4096: 1000 ids permit 4096 cells, 2000
    // permit 8000. A scene with far-apart groups goes to the table instead of allocating the gap
    // between them.
    dense_ = blockCells <= std::max<int64_t>(4 * static_cast<int64_t>(pairs), 4096);
    if (dense_) {
        gridX0_ = gx0;
        gridY0_ = gy0;
        gridWidth_ = first ? 0 : gx1 - gx0 + 1;
        // Counts go one place to the right, so the running sum turns them into starts: counts 2,
        // 0, 3 become 0, 2, 2, 5, and cell c spans cellStart_[c] to cellStart_[c + 1].
        cellStart_.assign(static_cast<size_t>(blockCells) + 1, 0);
        for (size_t id = 0; id < total; ++id) {
            if (inGrid_[id] != 1) continue;
            const CellRange& r = cells_[id];
            for (int32_t y = r.y0; y <= r.y1; ++y)
                for (int32_t x = r.x0; x <= r.x1; ++x) ++cellStart_[DenseIndex(x, y) + 1];
        }
        for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
        cellEntries_.resize(cellStart_.back());
        // The write positions advance in a copy, because TestCandidates still needs the starts.
        cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
        for (size_t id = 0; id < total; ++id) {
            if (inGrid_[id] != 1) continue;
            const CellRange& r = cells_[id];
            for (int32_t y = r.y0; y <= r.y1; ++y)
                for (int32_t x = r.x0; x <= r.x1; ++x)
                    cellEntries_[cellFill_[DenseIndex(x, y)]++] = static_cast<uint32_t>(id);
        }
    } else {
        // A power of two lets slotMask_ wrap the probe index. At least twice as many slots as
        // stored ids leaves half of them empty, which ends the probing.
        size_t capacity = 16;
        while (capacity < pairs * 2) capacity *= 2;
        slots_.assign(capacity, Slot{});
        slotMask_ = capacity - 1;
        for (size_t id = 0; id < total; ++id) {
            if (inGrid_[id] != 1) continue;
            const CellRange& r = cells_[id];
            for (int32_t y = r.y0; y <= r.y1; ++y)
                for (int32_t x = r.x0; x <= r.x1; ++x) ++FindSlot(CellKey(x, y))->count;
        }
        uint32_t offset = 0;
        // Counting must be complete here, as each slot reserves a run of exactly count ids; the
        // next pass fills it through filled.
        for (Slot& sl : slots_) {
            if (sl.count == 0) continue;
            sl.start = offset;
            offset += sl.count;
        }
        cellEntries_.resize(offset);
        for (size_t id = 0; id < total; ++id) {
            if (inGrid_[id] != 1) continue;
            const CellRange& r = cells_[id];
            for (int32_t y = r.y0; y <= r.y1; ++y)
                for (int32_t x = r.x0; x <= r.x1; ++x) {
                    Slot* sl = FindSlot(CellKey(x, y));
                    cellEntries_[sl->start + sl->filled++] = static_cast<uint32_t>(id);
                }
        }
    }

    // Only known shapes are in the grid, and the key of two of them is below 16.
    for (uint32_t key = 0; key < 16; ++key) {
        auto it = table.find(key);
        tests_[key] = it == table.end() ? nullptr : it->second;
    }
    // Entry ids repeat from call to call, so a stamp left from the last call could equal a and
    // hide a real neighbour.
    for (Stamped& b : bounds_) b.stamp = UINT32_MAX;
    for (uint32_t a = 0; a < dynamicCount_; ++a) {
        if (!inGrid_[a]) continue;
        TestCandidates(a, dynamic, statics, out);
    }
}

// Collects the later entries whose boxes overlap entry a, then filters and tests them. Looking
// only at higher ids reports each pair once, from its lower id.
void BroadPhase::TestCandidates(uint32_t a, const std::vector<DetectItem>& dynamic,
                                const std::vector<DetectItem>& statics, std::vector<PairHit>& out) {
    candidates_.clear();
    const Bounds& ba = bounds_[a];
    const uint32_t total = static_cast<uint32_t>(bounds_.size());
    if (inGrid_[a] == 2) {
        // An oversize entry has no cells to walk, so it is compared with all later entries taking
        // part, in id order already.
        for (uint32_t id = a + 1; id < total; ++id)
            if (inGrid_[id] && Overlap(ba, bounds_[id])) candidates_.push_back(id);
    } else {
        const CellRange& r = cells_[a];
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                uint32_t begin, end;
                if (dense_) {
                    const size_t cell = DenseIndex(x, y);
                    begin = cellStart_[cell];
                    end = cellStart_[cell + 1];
                } else {
                    const Slot* sl = LookUp(CellKey(x, y));
                    if (!sl) continue;
                    begin = sl->start;
                    end = sl->start + sl->count;
                }
                for (uint32_t k = begin; k < end; ++k) {
                    const uint32_t id = cellEntries_[k];
                    if (id <= a) continue;
                    Stamped& b = bounds_[id];
                    if (b.stamp == a) continue;
                    // Stamped before the overlap test, so a neighbour sharing several cells with a
                    // is examined once even when rejected.
                    b.stamp = a;
                    if (Overlap(ba, b)) candidates_.push_back(id);
                }
            }
        // Oversize entries are in no cell, so they cannot repeat a candidate found above.
        for (uint32_t id : oversize_)
            if (id > a && Overlap(ba, bounds_[id])) candidates_.push_back(id);
        // Back into list order: dynamic entries first, then static ones.
        if (candidates_.size() > 1) std::sort(candidates_.begin(), candidates_.end());
    }

    const DetectItem& A = dynamic[a];
    for (uint32_t id : candidates_) {
        const bool isStatic = id >= dynamicCount_;
        const DetectItem& B = isStatic ? statics[id - dynamicCount_] : dynamic[id];
        if (isStatic ? !StaticPairAllowed(A, B) : !DynamicPairAllowed(A, B)) continue;
        // The pair key is the bitwise or of both types, the same for either order; a pair without
        // a test makes no contact.
        const ShapeTest test = tests_[static_cast<uint32_t>(A.shape.type | B.shape.type) & 15u];
        if (!test) continue;
        PairHit hit;
        if (!test(A.shape, B.shape, hit.geometry)) continue;
        hit.a = a;
        // Turns the entry id back into a list index: with 10 dynamic entries, id 13 is static
        // entry 3.
        hit.b = isStatic ? id - dynamicCount_ : id;
        hit.bStatic = isStatic;
        out.push_back(hit);
    }
}

} // namespace KTZ
