// The pens and the pick on small stages: which cells each one changes and which brush entry each
// takes (the brush entries carry their own graphic numbers, so a cell tells where it came from).
#include "editor/shell/map_pens.h"
#include "editor/shell/stage_doc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class cMapPensTest : public ::testing::Test
{
protected:
    void SetUp() override { Resize(8, 8); }
    void Resize(int nW, int nH) { ASSERT_EQ(1, m_Stage.SetSize(nW, nH, 0, 0)); }

    // A brush of nW x nH blocks numbered 101, 102, ... row by row.
    void BlockBrush(int nW, int nH)
    {
        m_Doc.m_nPenW = nW;
        m_Doc.m_nPenH = nH;
        m_Doc.m_vPenBlocks.assign(static_cast<size_t>(nW * nH), cEdBlock());
        for (int i = 0; i < nW * nH; ++i)
            m_Doc.m_vPenBlocks[static_cast<size_t>(i)].m_sGraphic = static_cast<short>(101 + i);
    }
    cEdBlock& Block(int x, int y) { return m_Stage.m_vBlock[static_cast<size_t>(m_Stage.CellIndex(x, y))]; }
    cEdChara& Chara(int x, int y) { return m_Stage.m_vChara[static_cast<size_t>(m_Stage.CellIndex(x, y))]; }
    cEdItem& Item(int x, int y) { return m_Stage.m_vItem[static_cast<size_t>(m_Stage.CellIndex(x, y))]; }

    // The block layer as rows of digits: '.' empty, else the brush entry's number - 100.
    std::string Blocks()
    {
        std::string s;
        for (int y = 0; y < m_Stage.m_nHeight; ++y)
        {
            for (int x = 0; x < m_Stage.m_nWidth; ++x)
            {
                const int n = Block(x, y).m_sGraphic;
                s += n == 0 ? '.' : static_cast<char>(n >= 100 ? '0' + (n - 100) : '#');
            }
            s += '\n';
        }
        return s;
    }

    cStage m_Stage;
    cStageDoc m_Doc;
};

TEST_F(cMapPensTest, StampAtTheLastColumnPaintsOnlyTheBrushesFirstColumn)
{
    BlockBrush(3, 2);
    mappen::Stamp(m_Stage, m_Doc, false, 7, 6);
    EXPECT_EQ("........\n........\n........\n........\n........\n........\n.......1\n.......4\n", Blocks());
}

TEST_F(cMapPensTest, LineAlternatesTheBrushColumnsAlongTheWay)
{
    BlockBrush(2, 1);
    mappen::Line(m_Stage, m_Doc, false, 0, 0, 5, 2);
    const std::vector<mappen::cLinePoint> points = mappen::LinePoints(0, 0, 5, 2, 2);
    ASSERT_GE(points.size(), 6u);
    EXPECT_EQ(0, points.front().m_nX);
    EXPECT_EQ(5, points.back().m_nX);
    EXPECT_EQ(2, points.back().m_nY);
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(static_cast<int>(i % 2), points[i].m_nBrushColumn);
    // Each point's cell holds the entry of its column unless a later point came back to it.
    EXPECT_EQ(101, Block(0, 0).m_sGraphic);
    EXPECT_NE(0, Block(5, 2).m_sGraphic);
    int nPainted = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            nPainted += Block(x, y).m_sGraphic != 0;
    EXPECT_GE(nPainted, 6);
    EXPECT_EQ(0, Block(0, 2).m_sGraphic);
    EXPECT_EQ(0, Block(5, 0).m_sGraphic);
}

TEST_F(cMapPensTest, LineBoundsAndEnds)
{
    // A one-cell line paints its cell twice: the second point is the one the step arrived at.
    const auto one = mappen::LinePoints(3, 3, 3, 3, 2);
    ASSERT_EQ(2u, one.size());
    EXPECT_EQ(1, one[1].m_nBrushColumn);
    // A line longer than the walk stops after 200 points.
    EXPECT_EQ(200u, mappen::LinePoints(0, 0, 400, 0, 1).size());
    // Points past the stage are walked but not painted.
    BlockBrush(1, 1);
    mappen::Line(m_Stage, m_Doc, false, 6, 0, 12, 0);
    EXPECT_EQ(101, Block(7, 0).m_sGraphic);
}

TEST_F(cMapPensTest, RectangleWithReversedCornersTilesFromTheTopLeftEntry)
{
    BlockBrush(2, 2);
    mappen::Rect(m_Stage, m_Doc, false, 6, 6, 2, 3);
    EXPECT_EQ("........\n........\n........\n..12121.\n..34343.\n..12121.\n..34343.\n........\n", Blocks());
    // Cut at the stage's edges.
    Resize(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            Block(x, y) = cEdBlock();
    mappen::Rect(m_Stage, m_Doc, false, 2, 1, 9, 9);
    EXPECT_EQ("....\n..12\n..34\n", Blocks());
}

TEST_F(cMapPensTest, FillFloodsTheConnectedAreaWithTheTiledBrush)
{
    BlockBrush(2, 2);
    // A wall splits the stage: column 3 is full of blocks 9.
    for (int y = 0; y < 8; ++y)
        Block(3, y).m_sGraphic = 9;
    cEdBlock block;
    cEdChara chara;
    cEdItem item;
    std::vector<int> visited;
    mappen::cFillState state{&block, &chara, &item, &visited};
    EXPECT_EQ(24, mappen::Fill(m_Stage, m_Doc, 1, 1, state));
    // Brush position (0, 0) at the start cell, wrapping with each step away from it.
    EXPECT_EQ("434#....\n212#....\n434#....\n212#....\n434#....\n212#....\n434#....\n212#....\n", Blocks());

    // Filled again with an entry equal to the target: every cell once, then it stops.
    BlockBrush(1, 1);
    m_Doc.m_vPenBlocks[0].m_sGraphic = 9;
    EXPECT_EQ(8, mappen::Fill(m_Stage, m_Doc, 3, 0, state));
}

// The recursion the fill stands for, written out plainly on a grid of numbers (0 empty).
struct cReferenceFill
{
    int m_nW, m_nH, m_nBrushW, m_nBrushH, m_nTarget;
    std::vector<int> m_vGrid, m_vVisited;
    int m_nDepth = 0;

    void At(int x, int y, int bx, int by)
    {
        const size_t i = static_cast<size_t>(y * m_nW + x);
        if (m_vVisited[i] || m_nDepth >= 5000 || m_vGrid[i] != m_nTarget)
            return;
        m_vGrid[i] = 101 + bx + by * m_nBrushW;
        m_vVisited[i] = 1;
        auto go = [&](int nx, int ny, int nbx, int nby)
        {
            if (nx < 0 || ny < 0 || nx >= m_nW || ny >= m_nH)
                return;
            ++m_nDepth;
            At(nx, ny, nbx, nby);
            --m_nDepth;
        };
        go(x - 1, y, bx - 1 < 0 ? m_nBrushW - 1 : bx - 1, by);
        go(x + 1, y, bx + 1 >= m_nBrushW ? 0 : bx + 1, by);
        go(x, y - 1, bx, by - 1 < 0 ? m_nBrushH - 1 : by - 1);
        go(x, y + 1, bx, by + 1 >= m_nBrushH ? 0 : by + 1);
    }
};

TEST_F(cMapPensTest, FillReachesTheDepthLimitAsTheRecursionDoes)
{
    const int nSize = 128;
    Resize(nSize, nSize);
    BlockBrush(3, 2);
    cReferenceFill ref{nSize, nSize, 3, 2, 0, {}, {}};
    ref.m_vGrid.assign(static_cast<size_t>(nSize * nSize), 0);
    ref.m_vVisited.assign(ref.m_vGrid.size(), 0);
    // Corridors two cells high, open at alternate ends: the recursion's path winds through them and
    // the depth limit cuts it off well before the last one.
    for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x)
            if (y % 3 == 2 && x != ((y / 3) % 2 == 0 ? nSize - 1 : 0))
            {
                Block(x, y).m_sGraphic = 9;
                ref.m_vGrid[static_cast<size_t>(y * nSize + x)] = 9;
            }
    int nEmpty = 0;
    for (int v : ref.m_vGrid)
        nEmpty += v == 0;
    ref.At(0, 0, 0, 0);
    int nExpected = 0;
    for (int v : ref.m_vVisited)
        nExpected += v;
    ASSERT_GT(nExpected, 5000);
    ASSERT_LT(nExpected, nEmpty); // the limit left cells unfilled

    cEdBlock block;
    cEdChara chara;
    cEdItem item;
    std::vector<int> visited;
    mappen::cFillState state{&block, &chara, &item, &visited};
    EXPECT_EQ(nExpected, mappen::Fill(m_Stage, m_Doc, 0, 0, state));
    int nDiffer = 0;
    for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x)
            nDiffer += Block(x, y).m_sGraphic != ref.m_vGrid[static_cast<size_t>(y * nSize + x)];
    EXPECT_EQ(0, nDiffer);
    EXPECT_TRUE(visited.empty());
}

TEST_F(cMapPensTest, FillOfCharactersKeepsTheLastPlayer)
{
    Resize(4, 2);
    m_Doc.m_nPaletteMode = 1;
    m_Doc.m_nPenW = 1;
    m_Doc.m_nPenH = 1;
    cEdChara hero;
    hero.m_sGraphic = 5;
    hero.m_cControl = 0;
    m_Doc.m_vPenCharas.assign(1, hero);
    cEdBlock block;
    cEdChara chara;
    cEdItem item;
    std::vector<int> visited;
    mappen::cFillState state{&block, &chara, &item, &visited};
    EXPECT_EQ(8, mappen::Fill(m_Stage, m_Doc, 0, 0, state));
    int nHeroes = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            nHeroes += !Chara(x, y).IsEmpty();
    EXPECT_EQ(1, nHeroes);
    EXPECT_FALSE(Chara(3, 1).IsEmpty());
}

TEST_F(cMapPensTest, PickCopiesTheRectangleIntoTheBrush)
{
    Block(2, 2).m_sGraphic = 7;
    Chara(2, 2).m_sGraphic = 8;
    Item(2, 2).m_sGraphic = 9;
    m_Doc.m_vPenCharas.assign(3, cEdChara());
    // Without Shift only the palette kind's brush; the others keep what they had.
    m_Doc.m_nPenW = 1;
    m_Doc.m_nPenH = 1;
    mappen::CopyToBrush(m_Stage, m_Doc, false, 2, 2, 2, 2);
    ASSERT_EQ(1u, m_Doc.m_vPenBlocks.size());
    EXPECT_EQ(7, m_Doc.m_vPenBlocks[0].m_sGraphic);
    EXPECT_EQ(3u, m_Doc.m_vPenCharas.size());
    // With Shift all three, and cells outside the stage give empty entries.
    m_Doc.m_nPenW = 2;
    m_Doc.m_nPenH = 1;
    Resize(3, 3);
    mappen::CopyToBrush(m_Stage, m_Doc, true, 3, 2, 2, 2);
    ASSERT_EQ(2u, m_Doc.m_vPenItems.size());
    EXPECT_EQ(9, m_Doc.m_vPenItems[0].m_sGraphic);
    EXPECT_TRUE(m_Doc.m_vPenItems[1].IsEmpty());
    EXPECT_EQ(8, m_Doc.m_vPenCharas[0].m_sGraphic);
}

TEST_F(cMapPensTest, EraseAndTurnKeepToTheirLayersAndTheInheritedFacing)
{
    for (int x = 0; x < 3; ++x)
    {
        Block(x, 0).m_sGraphic = 7;
        Chara(x, 0).m_sGraphic = 8;
        Chara(x, 0).m_bRight = 0;
    }
    Chara(1, 0).m_bbInherit.assign(cEdChara::kGroupCount, 0);
    Chara(1, 0).m_bbInherit[5] = 1;
    // Block mode without Shift turns no character.
    mappen::Turn(m_Stage, m_Doc, false, 0, 0, 2, 0);
    EXPECT_EQ(0, Chara(0, 0).m_bRight);
    m_Doc.m_nPaletteMode = 1;
    mappen::Turn(m_Stage, m_Doc, false, 2, 0, 0, 0);
    EXPECT_EQ(1, Chara(0, 0).m_bRight);
    EXPECT_EQ(0, Chara(1, 0).m_bRight);
    EXPECT_EQ(1, Chara(2, 0).m_bRight);

    mappen::Erase(m_Stage, m_Doc, false, 0, 0, 1, 0);
    EXPECT_TRUE(Chara(0, 0).IsEmpty());
    EXPECT_FALSE(Chara(2, 0).IsEmpty());
    EXPECT_EQ(7, Block(0, 0).m_sGraphic);
    mappen::Erase(m_Stage, m_Doc, true, 0, 0, 20, 20);
    EXPECT_EQ(0, Block(2, 0).m_sGraphic);
    EXPECT_TRUE(Chara(2, 0).IsEmpty());
}

} // namespace
