#include "common/checked_vector.h"
#include "common/list_block_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <utility>

namespace
{
using cSmallList = cVector<std::int64_t, cListBlockAllocator<std::int64_t>>;

cSmallList Numbered(int nCount, int nFirst)
{
    cSmallList v;
    v.reserve(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        v.push_back(nFirst + i);
    return v;
}

void ExpectNumbered(const cSmallList& v, int nCount, int nFirst)
{
    ASSERT_EQ(v.Count(), nCount);
    for (int i = 0; i < nCount; ++i)
        EXPECT_EQ(v[static_cast<size_t>(i)], nFirst + i);
}
} // namespace

TEST(ListBlockAllocator, ListsOfAScopeShareBlocksThatOutliveItUntilTheLastListGoes)
{
    const size_t nBlocksBefore = list_block::LiveBlocks();
    std::vector<cSmallList> lists;
    {
        cListBlockScope scope;
        // Enough lists to fill several blocks, each of its own length.
        for (int i = 0; i < 20000; ++i)
            lists.push_back(Numbered(1 + i % 7, i));
    }
    const size_t nBlocks = list_block::LiveBlocks() - nBlocksBefore;
    EXPECT_GT(nBlocks, 1u);
    EXPECT_LT(nBlocks, 20u);
    for (size_t i = 0; i < lists.size(); ++i)
    {
        EXPECT_TRUE(list_block::IsFromBlock(lists[i].data())) << i;
        ExpectNumbered(lists[i], 1 + static_cast<int>(i) % 7, static_cast<int>(i));
    }
    // Freeing the lists of the first blocks only, in any order, keeps the others' storage.
    for (size_t i = 0; i < lists.size() / 2; i += 2)
        cSmallList().swap(lists[i]);
    for (size_t i = 1; i < lists.size() / 2; i += 2)
        cSmallList().swap(lists[i]);
    EXPECT_LT(list_block::LiveBlocks() - nBlocksBefore, nBlocks);
    for (size_t i = lists.size() / 2; i < lists.size(); ++i)
        ExpectNumbered(lists[i], 1 + static_cast<int>(i) % 7, static_cast<int>(i));
    lists.clear();
    EXPECT_EQ(list_block::LiveBlocks(), nBlocksBefore);
}

// A scope told what its lists need takes one block for them where the blocks of a scope that was
// told nothing grow to it one after another; told less than a block or more than the largest, it
// keeps to the sizes blocks have.
TEST(ListBlockAllocator, AScopeToldWhatItsListsNeedTakesOneBlockForThem)
{
    // About 1.3 MB of lists: 40,000 of two elements, each with its head.
    constexpr int kLists = 40000;
    struct cCase
    {
        std::size_t m_nExpected;
        bool m_bOneBlock;
    };
    // The storage the lists take by their count and size is just enough for them.
    const std::size_t nExact = list_block::StorageBytes(kLists, 2 * sizeof(std::int64_t));
    for (const cCase& c : {cCase{std::size_t{2} << 20, true}, cCase{0, false},
                           cCase{std::size_t{1} << 40, true}, cCase{nExact, true}})
    {
        SCOPED_TRACE(c.m_nExpected);
        const size_t nBlocksBefore = list_block::LiveBlocks();
        std::vector<cSmallList> lists;
        {
            cListBlockScope scope(c.m_nExpected);
            for (int i = 0; i < kLists; ++i)
                lists.push_back(Numbered(2, i));
        }
        const size_t nBlocks = list_block::LiveBlocks() - nBlocksBefore;
        if (c.m_bOneBlock)
            EXPECT_EQ(nBlocks, 1u);
        else
            EXPECT_GT(nBlocks, 3u);
        ExpectNumbered(lists[kLists - 1], 2, kLists - 1);
        lists.clear();
        EXPECT_EQ(list_block::LiveBlocks(), nBlocksBefore);
    }
}

TEST(ListBlockAllocator, WhatTakesHeapStorage)
{
    const size_t nBlocksBefore = list_block::LiveBlocks();
    cSmallList outside = Numbered(3, 1);
    EXPECT_FALSE(list_block::IsFromBlock(outside.data()));

    cSmallList grown, copied, large, inner, outer;
    {
        cListBlockScope scope;
        grown = Numbered(2, 10);
        large = Numbered(4096, 0); // 32 KB: no small list
        {
            cListBlockScope nested;
            inner = Numbered(2, 20);
        }
        outer = Numbered(2, 30);
        EXPECT_TRUE(list_block::IsFromBlock(grown.data()));
        EXPECT_FALSE(list_block::IsFromBlock(large.data()));
        EXPECT_TRUE(list_block::IsFromBlock(inner.data()));
        EXPECT_TRUE(list_block::IsFromBlock(outer.data()));
        EXPECT_NE(inner.data() + 2, outer.data());
    }
    // After the scope, a list that grows and a copy take the heap's storage; moving keeps the block.
    for (int i = 0; i < 10; ++i)
        grown.push_back(12 + i);
    copied = outer;
    cSmallList moved = std::move(outer);
    EXPECT_FALSE(list_block::IsFromBlock(grown.data()));
    EXPECT_FALSE(list_block::IsFromBlock(copied.data()));
    EXPECT_TRUE(list_block::IsFromBlock(moved.data()));
    ExpectNumbered(grown, 12, 10);
    ExpectNumbered(copied, 2, 30);
    ExpectNumbered(moved, 2, 30);
    ExpectNumbered(large, 4096, 0);
    ExpectNumbered(inner, 2, 20);

    inner = cSmallList();
    moved = cSmallList();
    EXPECT_EQ(list_block::LiveBlocks(), nBlocksBefore);
}

TEST(ListBlockAllocator, ListsFreedOnOtherThreadsReleaseTheirBlocks)
{
    const size_t nBlocksBefore = list_block::LiveBlocks();
    std::vector<cSmallList> first, second;
    {
        cListBlockScope scope;
        for (int i = 0; i < 5000; ++i)
            (i % 2 == 0 ? first : second).push_back(Numbered(3, i));
    }
    EXPECT_GT(list_block::LiveBlocks(), nBlocksBefore);
    // Two threads free the lists of the same blocks at the same time.
    std::thread a([lists = std::move(first)]() mutable { lists.clear(); });
    std::thread b([lists = std::move(second)]() mutable { lists.clear(); });
    a.join();
    b.join();
    EXPECT_EQ(list_block::LiveBlocks(), nBlocksBefore);
}

TEST(ListBlockAllocator, EachThreadHasItsOwnScope)
{
    cListBlockScope scope;
    cSmallList fromWorker;
    std::thread worker([&fromWorker]() { fromWorker = Numbered(2, 5); });
    worker.join();
    EXPECT_FALSE(list_block::IsFromBlock(fromWorker.data()));
    ExpectNumbered(fromWorker, 2, 5);
}
