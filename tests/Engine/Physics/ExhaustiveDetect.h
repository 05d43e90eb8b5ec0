// ExhaustiveDetect.h
// The straightforward detection the broad phase must reproduce: every active dynamic collider A
// against every dynamic one after it, then every static one, in list order, with the pair filters
// written out on their own. Kept beside the tests and used by the benchmarks as the reference.
#pragma once

#include <cstdint>
#include <vector>

#include "Physics/KTZBroadPhase.h"

namespace KTZTest {

using namespace KTZ;

inline std::vector<PairHit> ExhaustiveDetect(const std::vector<DetectItem>& dyn, const std::vector<DetectItem>& stat,
                                             const ShapeTestTable& table) {
    std::vector<PairHit> out;
    for (uint32_t a = 0; a < dyn.size(); ++a) {
        const DetectItem& A = dyn[a];
        if (!A.ownerEnabled || !A.enabled) continue;
        for (uint32_t b = a + 1; b < dyn.size(); ++b) {
            const DetectItem& B = dyn[b];
            if (!B.ownerEnabled || !B.enabled) continue;
            if (A.collider == B.collider || A.owner == B.owner) continue;
            if (A.ownerParent == B.owner || B.ownerParent == A.owner) continue;
            if (A.space != B.space) continue;
            PairHit h;
            const int key = A.shape.type | B.shape.type;
            if (!IsKnownShape(A.shape.type) || !IsKnownShape(B.shape.type) || !table.count(key)) continue;
            if (!table.at(key)(A.shape, B.shape, h.geometry)) continue;
            h.a = a;
            h.b = b;
            out.push_back(h);
        }
        for (uint32_t s = 0; s < stat.size(); ++s) {
            const DetectItem& S = stat[s];
            if (!S.ownerEnabled || S.space != A.space) continue;
            PairHit h;
            const int key = A.shape.type | S.shape.type;
            if (!IsKnownShape(A.shape.type) || !IsKnownShape(S.shape.type) || !table.count(key)) continue;
            if (!table.at(key)(A.shape, S.shape, h.geometry)) continue;
            h.a = a;
            h.b = s;
            h.bStatic = true;
            out.push_back(h);
        }
    }
    return out;
}

} // namespace KTZTest
