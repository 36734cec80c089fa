// The structures that keep a crowded stage's set-up and contact pass linear: the link lists and the
// shots' hit lists against the plain lists they stand for, the contact grid against the walk over
// every box, the stage characters' number index against the walk over the list and the immunity
// list against a plain one, on a table of layouts, the order of the results included.
#include "game/play/box_grid.h"
#include "game/play/chara.h"
#include "game/play/hit_list.h"
#include "game/play/immunity_list.h"
#include "game/play/link_list.h"
#include "game/play/stage_chara.h"
#include "game/play/stage_chara_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{

// A fixed sequence, so that a failure repeats.
class cSequence
{
public:
    explicit cSequence(uint32_t uSeed) : m_u(uSeed) {}
    uint32_t Next()
    {
        m_u = m_u * 1664525u + 1013904223u;
        return m_u >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    double Between(double a, double b) { return a + (b - a) * (Next() % 100000u) / 100000.0; }

private:
    uint32_t m_u;
};

// ---- the link list ----

// Addresses the links name; the lists never reach the characters through them.
std::vector<cChara*> Addresses(int n)
{
    std::vector<cChara*> charas;
    for (int i = 0; i < n; ++i)
        charas.push_back(reinterpret_cast<cChara*>(static_cast<uintptr_t>(0x100000 + 64 * i)));
    return charas;
}

// The list's links in order, walked forwards, backwards and by position, each against the others.
std::vector<cCharaLink> Walk(const cLinkList<cCharaLink>& links)
{
    std::vector<cCharaLink> forward(links.begin(), links.end());
    std::vector<cCharaLink> backward(links.rbegin(), links.rend());
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.size(), links.size());
    EXPECT_EQ(links.empty(), forward.empty());
    for (size_t i = 0; i < forward.size(); i += 7)
        EXPECT_EQ(links.At(i), forward[i]);
    return forward;
}

struct cLinkCase
{
    const char* m_pszName;
    int m_nCharas; // the links are made among this many characters' addresses
    int m_nOps;
    int m_nRemoveShare; // in a hundred
    bool m_bRepeats;    // push_back of links already held, as tests that build lists do
};

class LinkListAgainstPlainList : public ::testing::TestWithParam<cLinkCase>
{
};

TEST_P(LinkListAgainstPlainList, HoldsTheSameLinksInTheSameOrder)
{
    const cLinkCase& c = GetParam();
    const std::vector<cChara*> charas = Addresses(c.m_nCharas);
    cLinkList<cCharaLink> links;
    std::vector<cCharaLink> plain;
    cSequence seq(static_cast<uint32_t>(c.m_nCharas * 31 + c.m_nOps));
    for (int op = 0; op < c.m_nOps; ++op)
    {
        const cCharaLink link{charas[seq.Below(c.m_nCharas)], seq.Below(5)};
        const int nRoll = seq.Below(100);
        if (nRoll < c.m_nRemoveShare)
        {
            links.Remove(link);
            plain.erase(std::remove(plain.begin(), plain.end(), link), plain.end());
        }
        else if (c.m_bRepeats && nRoll % 3 == 0)
        {
            links.push_back(link);
            plain.push_back(link);
        }
        else
        {
            const bool bHeld = std::find(plain.begin(), plain.end(), link) != plain.end();
            EXPECT_EQ(links.AddOnce(link), !bHeld);
            if (!bHeld)
                plain.push_back(link);
        }
        EXPECT_EQ(links.Contains(link), std::find(plain.begin(), plain.end(), link) != plain.end());
        if (op % 97 == 0 || op == c.m_nOps - 1)
        {
            ASSERT_EQ(Walk(links), plain) << "after operation " << op;
        }
    }
    // A copy holds the links in their order, without the holes.
    cLinkList<cCharaLink> copy(links);
    EXPECT_EQ(Walk(copy), plain);
    copy.Remove(plain.empty() ? cCharaLink{} : plain.front());
    EXPECT_EQ(Walk(links), plain) << "the copy shares nothing";
    links.clear();
    EXPECT_TRUE(Walk(links).empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LinkListAgainstPlainList,
                         ::testing::Values(cLinkCase{"Short", 3, 200, 40, false},
                                           cLinkCase{"AroundTheIndex", 6, 2000, 45, false},
                                           cLinkCase{"EveryoneHoldsOne", 3000, 6000, 10, false},
                                           cLinkCase{"ComingAndGoing", 400, 8000, 50, false},
                                           cLinkCase{"MostlyRemoved", 200, 4000, 80, false},
                                           cLinkCase{"WithRepeats", 40, 3000, 35, true}),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

TEST(LinkList, AStageOfCharactersHoldingPlayerOneLeavesInAnyOrder)
{
    // The set-up of a full stage: every character's first target is player 1, then the stage goes.
    const std::vector<cChara*> charas = Addresses(50000);
    cLinkList<cCharaLink> links;
    for (cChara* p : charas)
        links.AddOnce({p, 0});
    for (cChara* p : charas)
        EXPECT_FALSE(links.AddOnce({p, 0}));
    ASSERT_EQ(links.size(), charas.size());
    for (size_t i = 0; i < charas.size(); i += 2)
        links.Remove({charas[i], 0});
    std::vector<cCharaLink> left(links.begin(), links.end());
    ASSERT_EQ(left.size(), charas.size() / 2);
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(left[i].m_pChara, charas[2 * i + 1]);
    for (size_t i = charas.size(); i-- > 0;)
        links.Remove({charas[i], 0});
    EXPECT_TRUE(links.empty());
}

// ---- the hit list ----

TEST(HitList, AnswersAsThePlainListThroughItsIndexCopiesAndClears)
{
    // Lengths around the point where the index is built, with numbers hit again and numbers never
    // hit; each step is checked against the plain list of every number hit so far.
    cSequence seq(7);
    for (const int nHits : {0, 1, 15, 16, 17, 40, 900})
    {
        cHitList hits;
        std::vector<int32_t> plain;
        for (int i = 0; i < nHits; ++i)
        {
            const int32_t nId = seq.Below(3) == 0 && !plain.empty()
                                    ? plain[seq.Below(static_cast<int>(plain.size()))]
                                    : static_cast<int32_t>(seq.Below(5000)) - 100;
            hits.push_back(nId);
            plain.push_back(nId);
            for (int k = 0; k < 4; ++k)
            {
                const int32_t nAsked = static_cast<int32_t>(seq.Below(5200)) - 200;
                ASSERT_EQ(hits.Contains(nAsked), std::find(plain.begin(), plain.end(), nAsked) != plain.end())
                    << nHits << " hits, asked " << nAsked;
            }
        }
        EXPECT_EQ(hits.Ids(), plain);
        EXPECT_EQ(hits.size(), plain.size());
        for (const int32_t nId : plain)
            EXPECT_TRUE(hits.Contains(nId));

        // A copy answers alone: the original's changes do not reach it.
        const cHitList copy = hits;
        hits.push_back(123456);
        EXPECT_EQ(copy.Ids(), plain);
        EXPECT_FALSE(copy.Contains(123456));
        EXPECT_TRUE(hits.Contains(123456));
        cHitList assigned;
        assigned.push_back(-1);
        assigned = copy;
        EXPECT_EQ(assigned.Ids(), plain);
        EXPECT_EQ(assigned.Contains(-1), std::find(plain.begin(), plain.end(), -1) != plain.end());

        hits.clear();
        EXPECT_TRUE(hits.empty());
        for (const int32_t nId : plain)
            EXPECT_FALSE(hits.Contains(nId));
        hits.push_back(5);
        EXPECT_TRUE(hits.Contains(5));
    }
}

// ---- the contact grid ----

std::vector<uint32_t> EveryOverlap(const std::vector<cRectD>& boxes, const cRectD& rc)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (rc.Overlaps(boxes[i]))
            out.push_back(static_cast<uint32_t>(i));
    return out;
}

cRectD Box(double l, double t, double w, double h)
{
    return cRectD{l, t, l + w, t + h};
}

struct cGridCase
{
    const char* m_pszName;
    std::vector<cRectD> (*m_pfnBoxes)();
};

std::vector<cRectD> Scattered(int n, double dW, double dH, double dSize, uint32_t uSeed)
{
    cSequence seq(uSeed);
    std::vector<cRectD> boxes;
    for (int i = 0; i < n; ++i)
        boxes.push_back(
            Box(seq.Between(0, dW), seq.Between(0, dH), seq.Between(0, dSize), seq.Between(0, dSize)));
    return boxes;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const cGridCase kGridCases[] = {
    {"FewBoxes", [] { return Scattered(10, 640, 480, 40, 1); }},
    {"BusyStage", [] { return Scattered(1200, 6400, 960, 40, 2); }},
    {"AllInOnePlace", [] { return Scattered(300, 40, 40, 32, 3); }},
    {"WideSparseStage", [] { return Scattered(60, 16384, 16384, 32, 4); }},
    {"OnTheCellEdges",
     []
     {
         // Boxes whose edges fall on the grid's lines, and boxes that share a row of dots.
         std::vector<cRectD> boxes;
         for (int y = 0; y < 8; ++y)
             for (int x = 0; x < 8; ++x)
                 boxes.push_back(Box(x * 32.0, y * 32.0, 32.0, 32.0));
         return boxes;
     }},
    {"GiantsAndOddBoxes",
     []
     {
         std::vector<cRectD> boxes = Scattered(200, 3200, 960, 48, 5);
         boxes[3] = Box(0, 0, 3200, 960);           // over the whole stage
         boxes[10] = cRectD{};                      // a cleared box at the origin
         boxes[20] = cRectD{500, 300, 400, 200};    // edges the wrong way round
         boxes[30] = cRectD{kNaN, 0, 10, 10};       // meets nothing
         boxes[40] = cRectD{-kInf, 100, kInf, 120}; // a band across everything
         boxes[50] = Box(-5000, -5000, 10, 10);     // far outside the others
         boxes[60] = Box(100, 100, 0, 0);           // a single dot
         return boxes;
     }},
};

class BoxGridAgainstEveryBox : public ::testing::TestWithParam<cGridCase>
{
};

TEST_P(BoxGridAgainstEveryBox, FindsTheSameBoxesInListOrder)
{
    const std::vector<cRectD> boxes = GetParam().m_pfnBoxes();
    cBoxGrid grid;
    grid.Build(boxes);
    std::vector<cRectD> queries = boxes;
    const std::vector<cRectD> more = Scattered(300, 7000, 1200, 120, 99);
    queries.insert(queries.end(), more.begin(), more.end());
    queries.push_back(Box(-100, -100, 20000, 20000));
    queries.push_back(cRectD{});
    queries.push_back(cRectD{300, 300, 100, 100});
    queries.push_back(cRectD{0, kNaN, 10, 10});
    queries.push_back(cRectD{-kInf, -kInf, kInf, kInf});
    queries.push_back(Box(32, 32, 0, 0));
    std::vector<uint32_t> found;
    for (size_t q = 0; q < queries.size(); ++q)
    {
        grid.Query(boxes, queries[q], found);
        ASSERT_EQ(found, EveryOverlap(boxes, queries[q])) << "query " << q;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BoxGridAgainstEveryBox, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

// ---- the stage characters' number index ----

// The walk the index stands for: the first character in list order with the number.
const cStageChara* WalkFor(const cStageCharaList& charas, int nId)
{
    for (const cStageChara& chara : charas)
        if (chara.m_nId == nId)
            return &chara;
    return nullptr;
}

struct cIdCase
{
    const char* m_pszName;
    int m_nOps;
    int m_nIdRange;    // numbers drawn below this; 0: each character a new number, as the play gives
    int m_nEraseShare; // in a hundred
    int m_nLookShare;  // in a hundred, of what is not a removal
};

class StageCharaIdsAgainstTheWalk : public ::testing::TestWithParam<cIdCase>
{
};

TEST_P(StageCharaIdsAgainstTheWalk, FindsTheWalksCharacter)
{
    const cIdCase& c = GetParam();
    cStageCharaList charas;
    cSequence seq(static_cast<uint32_t>(c.m_nOps * 7 + c.m_nIdRange));
    int nNextId = 0;
    const auto newId = [&]() { return c.m_nIdRange == 0 ? nNextId++ : seq.Below(c.m_nIdRange); };
    const auto look = [&](int nId)
    {
        const cStageChara* pWalk = WalkFor(charas, nId);
        ASSERT_EQ(charas.FindById(nId), pWalk) << "number " << nId;
        if (!charas.IdMayRepeat(nId))
        {
            EXPECT_EQ(std::count_if(charas.begin(), charas.end(),
                                    [&](const cStageChara& chara) { return chara.m_nId == nId; }),
                      pWalk != nullptr ? 1 : 0)
                << "number " << nId << " held more than once but not marked";
        }
    };
    const int nLookRange = c.m_nIdRange == 0 ? 1 : c.m_nIdRange + 2;
    for (int op = 0; op < c.m_nOps; ++op)
    {
        const int nRoll = seq.Below(100);
        if (!charas.empty() && nRoll < c.m_nEraseShare)
        {
            // Anywhere in the list, now and then the last one (the set-up's taken-back clone) or a
            // run of a predicate's removals.
            const int nWhere = seq.Below(10);
            if (nWhere == 0)
                charas.erase(std::prev(charas.end()));
            else if (nWhere == 1)
            {
                const int nId = charas.front().m_nId;
                charas.remove_if([&](const cStageChara& chara) { return chara.m_nId == nId; });
            }
            else
                charas.erase(std::next(charas.begin(), seq.Below(static_cast<int>(charas.size()))));
        }
        else if (seq.Below(100) < c.m_nLookShare)
        {
            look(c.m_nIdRange == 0 ? seq.Below(nNextId + 2) - 1 : seq.Below(nLookRange) - 1);
        }
        else if (seq.Below(4) == 0)
        {
            // Built in its node and given its number after the append, as the set-up does.
            charas.emplace_back().m_nId = newId();
        }
        else if (seq.Below(30) == 0 && charas.size() > 1)
        {
            charas.splice(charas.end(), charas,
                          std::next(charas.begin(), seq.Below(static_cast<int>(charas.size()))));
        }
        else
        {
            cStageChara chara;
            chara.m_nId = newId();
            charas.push_back(chara);
        }
        if (seq.Below(1000) == 0)
            charas.clear();
        if (op % 211 == 0)
        {
            for (const cStageChara& chara : charas)
                look(chara.m_nId);
        }
    }
    for (int nId = -1; nId < (c.m_nIdRange == 0 ? nNextId : c.m_nIdRange) + 1; ++nId)
        look(nId);
}

INSTANTIATE_TEST_SUITE_P(Sequences, StageCharaIdsAgainstTheWalk,
                         ::testing::Values(cIdCase{"Few", 300, 0, 30, 50},
                                           cIdCase{"AStageAndItsSummons", 6000, 0, 25, 40},
                                           cIdCase{"MostlyRemoved", 4000, 0, 60, 40},
                                           cIdCase{"RepeatedNumbers", 4000, 50, 30, 40},
                                           cIdCase{"ManyRepeats", 3000, 6, 35, 50},
                                           cIdCase{"AppendsBeforeTheFirstLook", 3000, 0, 20, 1}),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

TEST(StageCharaIds, ACharacterRenumberedAfterItsLookUpIsFoundAsTheWalkFindsIt)
{
    // The play never renumbers a listed character; a renumbered one is still never reached through
    // its old entry (the address checker sees any use of a removed one).
    cStageCharaList charas;
    for (int i = 0; i < 100; ++i)
        charas.emplace_back().m_nId = i;
    ASSERT_EQ(charas.FindById(40), &*std::next(charas.begin(), 40));
    cStageChara& renumbered = *std::next(charas.begin(), 40);
    renumbered.m_nId = 1000;
    EXPECT_EQ(charas.FindById(40), nullptr);
    EXPECT_EQ(charas.FindById(1000), &renumbered);
    std::next(charas.begin(), 50)->m_nId = 2000;
    charas.erase(std::next(charas.begin(), 50));
    EXPECT_EQ(charas.FindById(50), nullptr);
    EXPECT_EQ(charas.FindById(2000), nullptr);
    EXPECT_EQ(charas.FindById(51), &*std::next(charas.begin(), 50));

    // A full stage: the index made at the first look-up after every set-up, the set-up's removals of
    // the last clone costing no index at all.
    charas.clear();
    for (int i = 0; i < 20000; ++i)
    {
        charas.emplace_back().m_nId = i;
        if (i % 3 == 0)
            charas.erase(std::prev(charas.end()));
    }
    for (int i = 0; i < 20000; ++i)
        EXPECT_EQ(charas.FindById(i) != nullptr, i % 3 != 0);
}

// ---- the immunity list ----

std::vector<std::pair<int32_t, int32_t>> Entries(const cImmunityList& list)
{
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (const cImmunity& entry : list)
        entries.emplace_back(entry.m_nAttackerId, entry.m_nCountdown);
    EXPECT_EQ(entries.size(), list.size());
    EXPECT_EQ(list.empty(), entries.empty());
    return entries;
}

TEST(ImmunityList, HoldsTheAttackersAPlainListHolds)
{
    // A swarm: many attackers at once, each hit renewed now and then, the counts running out.
    for (const int nAttackers : {3, 40, 600})
    {
        cSequence seq(static_cast<uint32_t>(nAttackers));
        cImmunityList list;
        std::vector<std::pair<int32_t, int32_t>> plain;
        for (int op = 0; op < 6000; ++op)
        {
            const int32_t nId = seq.Below(nAttackers);
            const int nRoll = seq.Below(100);
            if (nRoll < 45)
            {
                const int32_t nCountdown = 1 + seq.Below(30);
                list.push_back({nId, nCountdown});
                plain.emplace_back(nId, nCountdown);
            }
            else if (nRoll < 75)
            {
                list.CountDown();
                std::vector<std::pair<int32_t, int32_t>> left;
                for (auto entry : plain)
                    if (--entry.second > 0)
                        left.push_back(entry);
                plain = left;
            }
            else if (nRoll == 75)
            {
                const cImmunityList copy(list);
                ASSERT_EQ(Entries(copy), plain);
                EXPECT_EQ(copy.Holds(nId), list.Holds(nId));
            }
            else if (nRoll == 76 && seq.Below(20) == 0)
            {
                list.clear();
                plain.clear();
            }
            const bool bHeld =
                std::any_of(plain.begin(), plain.end(), [&](const auto& e) { return e.first == nId; });
            ASSERT_EQ(list.Holds(nId), bHeld) << "attacker " << nId << " after operation " << op;
            if (op % 101 == 0)
            {
                ASSERT_EQ(Entries(list), plain) << "after operation " << op;
            }
        }
    }
}

} // namespace
