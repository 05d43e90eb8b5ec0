// KTZBroadPhase.h
// Contact detection over plain records. The result is the one of testing every pair: for each
// active dynamic collider A in list order, first the dynamic colliders after it, then the static
// ones, each in list order. A uniform grid over conservative world bounds only picks the candidate
// pairs; candidates are then sorted back into that order and go through the same filters and the
// same shape tests, so the contacts (their order, normals, points and penetrations) do not depend
// on the grid at all.
#pragma once

#include <cstdint>
#include <vector>

#include "Physics/KTZShapeTests.h"

namespace KTZ {

// What detection reads of one collider of the dynamic or the static list. Pointers are compared,
// never followed.
struct DetectItem {
    const void* collider = nullptr;
    const void* owner = nullptr;
    const void* ownerParent = nullptr;
    const void* space = nullptr;
    bool ownerEnabled = false;
    bool enabled = false;
    Shape shape;
};

// One touching pair: `a` indexes the dynamic list, `b` the dynamic or (bStatic) the static list.
struct PairHit {
    uint32_t a = 0;
    uint32_t b = 0;
    bool bStatic = false;
    ContactGeometry geometry;
};

// An axis-aligned box that holds every point a shape test can count as touching the shape, with a
// margin for rounding. Non-finite bounds (a NaN or infinite transform) say nothing.
struct Bounds {
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool finite = true;
};
Bounds ShapeBounds(const Shape& shape);

// The pair filters of detection.
inline bool ActiveDynamic(const DetectItem& a) { return a.ownerEnabled && a.enabled; }
inline bool DynamicPairAllowed(const DetectItem& a, const DetectItem& b) {
    return a.collider != b.collider && a.owner != b.owner && a.ownerParent != b.owner && b.ownerParent != a.owner &&
           a.space == b.space;
}
inline bool StaticPairAllowed(const DetectItem& a, const DetectItem& s) { return s.ownerEnabled && a.space == s.space; }

class BroadPhase {
public:
    // Appends the touching pairs to `out` in the order described above. Scratch memory is kept
    // between calls, so a steady scene allocates nothing.
    void Detect(const std::vector<DetectItem>& dynamic, const std::vector<DetectItem>& statics,
                const ShapeTestTable& table, std::vector<PairHit>& out);

    // Grid cell edge chosen by the last call (tools and benchmarks).
    float CellSize() const { return cellSize_; }

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t start = 0;
        uint32_t count = 0; // 0: empty slot
        uint32_t filled = 0;
    };
    struct CellRange {
        int32_t x0, y0, x1, y1;
    };

    void ChooseCellSize();
    bool CellsOf(const Bounds& b, CellRange& r) const;
    Slot* FindSlot(uint64_t key);
    const Slot* LookUp(uint64_t key) const;
    size_t DenseIndex(int32_t x, int32_t y) const {
        return static_cast<size_t>(y - gridY0_) * static_cast<size_t>(gridWidth_) + static_cast<size_t>(x - gridX0_);
    }
    void TestCandidates(uint32_t a, const std::vector<DetectItem>& dynamic, const std::vector<DetectItem>& statics,
                        std::vector<PairHit>& out);

    ShapeTest tests_[16] = {}; // the table's tests by pair key, taken once per call
    uint32_t dynamicCount_ = 0;
    // An entry's bounds and the last A that collected it (an entry is met again in every cell it
    // shares with A), side by side so that looking at a neighbour touches one place.
    struct Stamped : Bounds {
        uint32_t stamp = UINT32_MAX;
    };
    std::vector<Stamped> bounds_;       // by entry id: dynamic index, or dynamicCount_ + static index
    std::vector<uint8_t> inGrid_;       // 0 not taking part, 1 in the grid, 2 in the oversize list
    std::vector<CellRange> cells_;      // by entry id, for entries in the grid
    std::vector<uint32_t> oversize_;    // entries tested against everything (huge or non-finite)
    std::vector<Slot> slots_;           // open-addressing table from cell key to a range of cellEntries_
    std::vector<uint32_t> cellEntries_; // entry ids grouped by cell
    std::vector<uint32_t> candidates_;
    std::vector<float> sizes_;
    uint64_t slotMask_ = 0;
    bool dense_ = false; // cells in a dense block (cellStart_) rather than slots_
    int32_t gridX0_ = 0, gridY0_ = 0, gridWidth_ = 0;
    std::vector<uint32_t> cellStart_; // dense block: first entry of each cell, plus the end
    std::vector<uint32_t> cellFill_;
    float cellSize_ = 1.0f;
    size_t chosenFor_ = 0; // entries when the cell size was chosen
    int callsSinceChoice_ = 0;
};

} // namespace KTZ
