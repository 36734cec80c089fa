/*
 * Checks CloseHandle on values that are not open handles, then drives the generic handle table and
 * handle map directly. A container built with a first value and a step hands out handles in
 * sequence, so the tests compare them with values worked out by hand. Handles that were removed or
 * not yet handed out must find nothing, and an object's destructor may call back into its table.
 * The last test adds, finds and removes from several threads, and reads what they kept only after
 * joining them.
 */
#include <windows.h>

#include <gtest/gtest.h>

TEST(Handles, ClosingAHandleThatIsNotOpenFails)
{
    // Clears the thread's last error, so the code checked below can only come from the failed
    // CloseHandle.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x12345))));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(nullptr));
}

// The table every handle family is kept in, apart from any family's calls.

#include "../handle_table.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{

struct cCounted
{
    explicit cCounted(int n) : m_nValue(n) {}
    int m_nValue;
};

} // namespace

TEST(HandleTable, HandsOutItsOwnSpaceAndNeverReusesAValue)
{
    // The space is a first value and a step: the first two Adds give 0x500 and 0x500 + 8 = 0x508.
    plat::cHandleTable<HANDLE, cCounted> table(plat::cHandleSpace{0x500, 8});
    HANDLE a = table.Add(std::make_shared<cCounted>(1));
    HANDLE b = table.Add(std::make_shared<cCounted>(2));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a), 0x500u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b), 0x508u);
    ASSERT_TRUE(table.Remove(a));
    // The value of a closed handle stays dead: the next object gets a new one, and the old value
    // finds nothing rather than the newer object.
    HANDLE c = table.Add(std::make_shared<cCounted>(3));
    EXPECT_NE(c, a);
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_FALSE(table.Remove(a));
    ASSERT_NE(table.Find(c), nullptr);
    EXPECT_EQ(table.Find(c)->m_nValue, 3);
    EXPECT_EQ(table.Find(b)->m_nValue, 2);
}

TEST(HandleTable, UnknownHandlesFindNothing)
{
    plat::cHandleTable<HANDLE, cCounted> table(plat::cHandleSpace{0x500, 4});
    HANDLE a = table.Add(std::make_shared<cCounted>(1));
    // With only 0x500 handed out, these are null, one step below the first, a value between two
    // steps, the next value not yet given, and all bits set.
    for (uintptr_t n : {uintptr_t(0), uintptr_t(0x4FC), uintptr_t(0x501), uintptr_t(0x504), ~uintptr_t(0)})
    {
        HANDLE h = reinterpret_cast<HANDLE>(n);
        EXPECT_EQ(table.Find(h), nullptr) << n;
        EXPECT_EQ(table.Take(h), nullptr) << n;
        EXPECT_FALSE(table.Remove(h)) << n;
    }
    EXPECT_NE(table.Find(a), nullptr); // none of the misses touched the live one

    // Integer handles (MCI device identifiers) and handles made elsewhere (windows) alike.
    plat::cHandleMap<UINT, int> ids(plat::cHandleSpace{1, 1});
    EXPECT_EQ(ids.Add(10), 1u);
    EXPECT_EQ(ids.Add(20), 2u);
    EXPECT_EQ(ids.Find(0), nullptr);
    EXPECT_EQ(ids.Find(3), nullptr);
    int nOut = 0;
    // Take removes the entry and passes its value out through nOut, so a second Take of 1 fails.
    // The freed 1 is not given again: the next Add returns 3.
    EXPECT_TRUE(ids.Take(1, nOut));
    EXPECT_EQ(nOut, 10);
    EXPECT_FALSE(ids.Take(1, nOut));
    EXPECT_EQ(ids.Add(30), 3u);

    // Built without a handle space, this map takes its keys from the caller through Set.
    plat::cHandleMap<HWND, int> keyed;
    HWND hw = reinterpret_cast<HWND>(uintptr_t(0x1234));
    keyed.Set(hw, 5);
    keyed.Set(hw, 6); // a second Set replaces
    ASSERT_NE(keyed.Find(hw), nullptr);
    EXPECT_EQ(*keyed.Find(hw), 6);
    EXPECT_EQ(keyed.Size(), 1u);
}

TEST(HandleTable, FindHandleAnswersTheLowestMatch)
{
    // The five values get 0x100, 0x104, 0x108, 0x10C and 0x110, so 7 sits at 0x100, 0x108 and
    // 0x110. Removing the first moves the answer to 0x108, and a value nobody holds gives a null
    // handle.
    plat::cHandleMap<HANDLE, int> map(plat::cHandleSpace{0x100, 4});
    for (int n : {7, 3, 7, 9, 7})
        map.Add(n);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(map.FindHandle([](int n) { return n == 7; })), 0x100u);
    map.Remove(reinterpret_cast<HANDLE>(uintptr_t(0x100)));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(map.FindHandle([](int n) { return n == 7; })), 0x108u);
    EXPECT_EQ(map.FindHandle([](int n) { return n == 4; }), nullptr);
}

TEST(HandleTable, AddTellsTheObjectItsHandleBeforeItIsEntered)
{
    plat::cHandleTable<HANDLE, cCounted> table(plat::cHandleSpace{0x100, 4});
    // Uses up 0x100, so the object under test gets 0x104 and the callback must be told that value,
    // not the first of the space.
    table.Add(std::make_shared<cCounted>(0));
    HANDLE hSeen = nullptr;
    HANDLE h = table.Add(std::make_shared<cCounted>(0),
                         [&](HANDLE hNew, cCounted& c)
                         {
                             hSeen = hNew;
                             c.m_nValue = static_cast<int>(reinterpret_cast<uintptr_t>(hNew));
                         });
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h), 0x104u);
    EXPECT_EQ(hSeen, h);
    EXPECT_EQ(table.Find(h)->m_nValue, 0x104);
}

namespace
{

// An object whose destructor closes another handle of the same table, as a kernel object may.
struct cClosesAnother
{
    plat::cHandleTable<HANDLE, cClosesAnother>* m_pTable = nullptr;
    HANDLE m_hOther = nullptr;
    ~cClosesAnother()
    {
        // An object left with its null defaults closes nothing, which is how the inner one goes
        // quietly.
        if (m_pTable && m_hOther)
            m_pTable->Remove(m_hOther);
    }
};

} // namespace

TEST(HandleTable, AnObjectMayCloseAnotherHandleAsItGoes)
{
    plat::cHandleTable<HANDLE, cClosesAnother> table(plat::cHandleSpace{0x100, 4});
    HANDLE hInner = table.Add(std::make_shared<cClosesAnother>());
    auto outer = std::make_shared<cClosesAnother>();
    outer->m_pTable = &table;
    outer->m_hOther = hInner;
    // Moved, not copied: a reference kept here would put off the destructor until the end of the
    // test, outside Remove.
    HANDLE hOuter = table.Add(std::move(outer));
    // The last reference goes inside Remove; a destructor run under the table's lock would deadlock.
    EXPECT_TRUE(table.Remove(hOuter));
    EXPECT_EQ(table.Find(hInner), nullptr);
}

TEST(HandleTable, ConcurrentAddsAndRemovesKeepEveryHandleApart)
{
    plat::cHandleTable<HANDLE, cCounted> table(plat::cHandleSpace{0x100, 4});
    constexpr int kThreads = 4, kEach = 2000;
    // One list per thread, so each thread appends to its own without a lock.
    std::vector<std::vector<HANDLE>> kept(kThreads);
    std::atomic<int> nWrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    // Unique over all threads: thread 2 at i = 5 stores 2 * 2000 + 5 = 4005, so a
                    // handle that leads to another thread's object shows up as a wrong value.
                    const int nValue = t * kEach + i;
                    HANDLE h = table.Add(std::make_shared<cCounted>(nValue));
                    std::shared_ptr<cCounted> p = table.Find(h);
                    if (!p || p->m_nValue != nValue)
                        ++nWrong;
                    // Odd rounds remove their handle again and even rounds keep it, which leaves
                    // 1000 live handles per thread.
                    if (i % 2)
                    {
                        if (!table.Remove(h) || table.Find(h))
                            ++nWrong;
                    }
                    else
                        kept[t].push_back(h);
                }
            });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(nWrong.load(), 0);
    std::set<HANDLE> distinct;
    for (int t = 0; t < kThreads; ++t)
        for (size_t i = 0; i < kept[t].size(); ++i)
        {
            distinct.insert(kept[t][i]);
            std::shared_ptr<cCounted> p = table.Find(kept[t][i]);
            ASSERT_NE(p, nullptr);
            // Entry i was kept in round 2 * i: thread 1's entry 3 must hold 2000 + 6 = 2006.
            EXPECT_EQ(p->m_nValue, t * kEach + int(i) * 2);
        }
    // A handle given out twice would merge in the set and bring the count below 4 * 2000 / 2 =
    // 4000.
    EXPECT_EQ(distinct.size(), size_t(kThreads) * kEach / 2);
}
