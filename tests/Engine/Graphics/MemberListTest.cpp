// The graphics system's member lists: registration order kept through joining, re-joining and
// leaving, also while the list is walked and after the holes are squeezed out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/KTZMemberList.h"

namespace KTZTest {
namespace {

struct Item {
    char name;
    int order = 0;
};

std::string Names(const KTZ::MemberList<Item>& list) {
    std::string names;
    for (Item* item : list) names += item->name;
    return names;
}

TEST(MemberList, KeepsRegistrationOrderAndMovesARejoinedEntryToTheEnd) {
    struct Case {
        const char* steps; // "+x" joins x, "-x" removes x, "c" compacts
        const char* expected;
    } cases[] = {
        {"+a +b +c", "abc"},           {"+a +b +c +a", "bca"}, // joining again: the earlier entry leaves first
        {"+a +b +c -b", "ac"},         {"+a +b -b +b", "ab"},
        {"+a -a -a +b", "b"},                                         // leaving twice, or when absent, changes nothing
        {"+a +b +c -a -c +a c", "ba"}, {"+a +b +c -a -b -c +d", "d"}, // emptied and joined again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        std::vector<Item> items;
        for (char n = 'a'; n <= 'd'; ++n) items.push_back({n});
        KTZ::MemberList<Item> list;
        for (const char* s = c.steps; *s; ++s) {
            if (*s == ' ') continue;
            if (*s == 'c') {
                list.Compact();
                continue;
            }
            Item* item = &items[size_t(s[1] - 'a')];
            if (*s == '+')
                list.Add(item);
            else
                list.Remove(item);
            ++s;
        }
        EXPECT_EQ(Names(list), c.expected);
        EXPECT_EQ(list.size(), std::string(c.expected).size());
        for (Item& item : items)
            EXPECT_EQ(list.Contains(&item), std::string(c.expected).find(item.name) != std::string::npos);
    }
}

// A draw may take a renderable out (or put one in) while the frame pass walks the list.
TEST(MemberList, WalkSkipsWhatLeavesAndReachesWhatJoins) {
    std::vector<Item> items{{'a'}, {'b'}, {'c'}, {'d'}, {'e'}};
    KTZ::MemberList<Item> list;
    for (int i = 0; i < 4; ++i) list.Add(&items[size_t(i)]);
    std::string walked;
    for (Item* item : list) {
        walked += item->name;
        if (item->name == 'a') list.Remove(&items[2]); // c, not reached yet
        if (item->name == 'b') list.Add(&items[4]);    // e, appended
        if (item->name == 'd') list.Remove(&items[3]); // itself
    }
    EXPECT_EQ(walked, "abde");
    EXPECT_EQ(Names(list), "abe");
}

TEST(MemberList, ManyLeavingKeepsTheOrderOfTheRest) {
    std::vector<Item> items(2000);
    KTZ::MemberList<Item> list;
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].order = int(i);
        list.Add(&items[i]);
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (i % 3 != 0) list.Remove(&items[i]);
    list.Compact();
    list.Add(&items[1]);
    list.Add(&items[0]); // moves from the front to the end
    std::vector<int> orders;
    for (Item* item : list) orders.push_back(item->order);
    std::vector<int> expected;
    for (int i = 3; i < 2000; i += 3) expected.push_back(i);
    expected.push_back(1);
    expected.push_back(0);
    EXPECT_EQ(orders, expected);
    EXPECT_EQ(list.size(), expected.size());
}

TEST(MemberList, StableSortKeepsEqualEntriesInRegistrationOrder) {
    std::vector<Item> items{{'a', 2}, {'b', 0}, {'c', 2}, {'d', 1}, {'e', 0}};
    KTZ::MemberList<Item> list;
    for (Item& item : items) list.Add(&item);
    list.Remove(&items[3]);
    auto byOrder = [](const Item* x, const Item* y) { return x->order < y->order; };
    list.StableSort(byOrder);
    EXPECT_EQ(Names(list), "beac");
    // The index follows the sort: leaving and joining still find the right entries.
    list.Remove(&items[4]);
    list.Add(&items[1]);
    EXPECT_EQ(Names(list), "acb");
    list.StableSort(byOrder);
    EXPECT_EQ(Names(list), "bac");
}

} // namespace
} // namespace KTZTest
