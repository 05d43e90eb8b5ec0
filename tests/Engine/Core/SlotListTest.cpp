// The systems' member lists: order of joining kept through leaving and squeezing, slots that stay
// right after squeezing, and passes that meet neither a removed member nor a shifted index.
#include <gtest/gtest.h>

#include <vector>

#include "Core/KTZSlotList.h"

namespace KTZTest {
namespace {

using KTZ::SlotList;

struct Member {
    int id = 0;
    uint32_t slot = SlotList<Member>::kNoSlot;
};

class SlotListTest : public ::testing::Test {
protected:
    SlotListTest() : members(100) {
        for (int i = 0; i < 100; ++i) members[i].id = i;
    }
    void Join(Member& m) { m.slot = list.Append(&m); }
    bool Leave(Member& m) { return list.Erase(m.slot, &m); }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (Member* m : list) ids.push_back(m->id);
        return ids;
    }

    std::vector<Member> members;
    SlotList<Member> list{[](Member* m, uint32_t slot) { m->slot = slot; }};
};

TEST_F(SlotListTest, LeavingKeepsTheOrderAndSqueezingKeepsEverySlotRight) {
    for (Member& m : members) Join(m);
    // Most members leave, enough for the holes to be squeezed out more than once.
    std::vector<int> expected;
    for (Member& m : members)
        if (m.id % 5 == 2)
            expected.push_back(m.id);
        else
            EXPECT_TRUE(Leave(m));
    EXPECT_EQ(Ids(), expected);
    EXPECT_EQ(list.size(), expected.size());
    EXPECT_LT(list.Extent(), 100u); // squeezed
    // Every survivor's slot still names it: each can leave, and joining again goes to the end.
    EXPECT_TRUE(Leave(members[2]));
    Join(members[2]);
    EXPECT_FALSE(Leave(members[0])); // left long ago
    for (int id : expected) {
        if (id != 2 && id != 97) {
            EXPECT_TRUE(Leave(members[id])) << id;
        }
    }
    EXPECT_EQ(Ids(), (std::vector<int>{97, 2}));
}

TEST_F(SlotListTest, APassSkipsMembersThatLeaveAndReachesThoseThatJoin) {
    for (int i = 0; i < 60; ++i) Join(members[i]);
    std::vector<int> seen;
    {
        SlotList<Member>::Pass pass(list);
        for (size_t i = 0; i < list.Extent(); ++i) {
            Member* m = list.At(i);
            if (!m) continue;
            seen.push_back(m->id);
            if (m->id == 0)
                for (int j = 1; j < 50; ++j) Leave(members[j]); // would squeeze outside a pass
            if (m->id == 59) Join(members[60]);
        }
        EXPECT_EQ(list.Extent(), 61u); // nothing moved while the pass ran
    }
    std::vector<int> expected = {0};
    for (int i = 50; i <= 60; ++i) expected.push_back(i);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Ids(), expected);
    EXPECT_EQ(list.Extent(), expected.size()); // squeezed once the pass was over
    EXPECT_TRUE(Leave(members[55]));
}

TEST_F(SlotListTest, AStaleSlotNeverTakesAnotherMemberOut) {
    Join(members[0]);
    Join(members[1]);
    list.Clear();
    Join(members[2]); // takes slot 0, which members[0] still remembers
    EXPECT_FALSE(Leave(members[0]));
    EXPECT_EQ(Ids(), std::vector<int>{2});
}

} // namespace
} // namespace KTZTest
