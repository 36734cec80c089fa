#include "game/play/node_pool.h"
#include "game/play/stage_chara_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <list>
#include <vector>

namespace
{

// Slots of several sizes and alignments: each on its boundary, none overlapping another, and more
// of them than the first block holds, so that the pool goes on in further blocks.
TEST(NodePool, SlotsAreAlignedApartAndGoOnPastABlock)
{
    struct cCase
    {
        size_t nBytes, nAlign;
    };
    for (const cCase c : {cCase{1, 1}, cCase{24, 8}, cCase{1944, 16}, cCase{100, 64}})
    {
        cNodePool pool(c.nBytes, c.nAlign);
        std::vector<char*> vSlots;
        size_t nTotal = 0;
        // The first block holds 2 MB; a slot takes at least a pointer's room.
        for (int i = 0; nTotal < (size_t{5} << 19); ++i)
        {
            char* p = static_cast<char*>(pool.Take());
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.nAlign, 0u) << c.nBytes << " slot " << i;
            std::memset(p, i & 0xFF, c.nBytes);
            vSlots.push_back(p);
            nTotal += std::max(c.nBytes, sizeof(void*));
        }
        std::vector<char*> sorted = vSlots;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); ++i)
            ASSERT_GE(static_cast<size_t>(sorted[i] - sorted[i - 1]), c.nBytes) << "slots overlap";
        for (size_t i = 0; i < vSlots.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(vSlots[i][c.nBytes - 1]), i & 0xFF) << "slot " << i;
        for (char* p : vSlots)
            pool.Give(p);
    }
}

// A slot given back serves the next take before any fresh one, so that a stage set up again after a
// restart reuses the nodes of the run before.
TEST(NodePool, AGivenSlotServesTheNextTake)
{
    cNodePool pool(48, 16);
    void* a = pool.Take();
    void* b = pool.Take();
    pool.Give(a);
    EXPECT_EQ(pool.Take(), a);
    pool.Give(b);
    pool.Give(a);
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(pool.Take(), b);
    void* c = pool.Take();
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

// A list over the pool behaves as a list: order, erase in the middle, splice between lists and the
// element's address kept while others come and go.
TEST(NodePool, AListOverThePoolKeepsOrderAndAddresses)
{
    cList<std::vector<int>, cNodePoolAllocator<std::vector<int>>> list, other;
    std::vector<const std::vector<int>*> vAddresses;
    for (int i = 0; i < 1000; ++i)
    {
        list.push_back(std::vector<int>(static_cast<size_t>(i % 7), i));
        vAddresses.push_back(&list.back());
    }
    for (auto it = list.begin(); it != list.end();)
        it = it->size() % 2 == 1 ? list.erase(it) : std::next(it);
    other.splice(other.end(), list, list.begin());
    int nPrev = -1;
    for (const std::vector<int>& v : list)
    {
        ASSERT_EQ(v.size() % 2, 0u);
        if (!v.empty())
        {
            EXPECT_GT(v[0], nPrev);
            EXPECT_EQ(&v, vAddresses[static_cast<size_t>(v[0])]);
            nPrev = v[0];
        }
    }
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(list.At(0).size(), 2u) << "the first left after element 0 moved out is element 2";
}

} // namespace
