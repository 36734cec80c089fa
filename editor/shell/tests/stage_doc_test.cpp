// The stage document: the undo and redo history as sequences of edits, undos and redos on a small
// stage, the layer copy and the refresh of restored entries, the sizing of the history by the free
// memory, the step estimate, the palette kind memory and the reset.
#include "editor/shell/stage_doc.h"
#include "project/common_palette.h"
#include "project/stage.h"

#include <gtest/gtest.h>
#include <testhost.h>

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

constexpr uint64_t kPlenty = uint64_t{1} << 40;

// A 5 x 3 stage (pitch 8) whose history is sized for nLimit steps.
class StageDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bTestPlayRunning = 0;
        EmptyStage();
        g_StageDoc.Reset();
        for (cStageDoc::cPenMemory& memory : g_StageDoc.m_PenMemory)
            memory = cStageDoc::cPenMemory{0, 1, 1};
        Size(3);
    }
    void TearDown() override
    {
        g_bTestPlayRunning = 0;
        g_StageDoc.ClearHistory();
    }

    static void EmptyStage()
    {
        g_Stage.SetSize(5, 3, 0, 0);
        g_Stage.m_vBlock.assign(g_Stage.m_vBlock.size(), cEdBlock());
        g_Stage.m_vChara.assign(g_Stage.m_vChara.size(), cEdChara());
        g_Stage.m_vItem.assign(g_Stage.m_vItem.size(), cEdItem());
    }
    static void Size(int nLimit)
    {
        g_Stage.m_nUndoSteps = nLimit;
        g_StageDoc.InitUndo(nLimit, g_Stage.m_nPitch, g_Stage.m_nHeight, kPlenty);
    }

    // What the stage editor does before an edit: push the layers, forget the redo steps.
    static void PushUndo(int nFlags)
    {
        cStageDoc& d = g_StageDoc;
        d.PushSnapshot(nFlags, d.m_vUndoBlocks, d.m_vUndoCharas, d.m_vUndoItems, g_Stage.m_vBlock,
                       g_Stage.m_vChara, g_Stage.m_vItem, d.m_nUndoCount, d.m_vUndoFlags);
        d.m_nRedoCount = 0;
    }
    static void Undo() { g_StageDoc.Undo(g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem); }
    static void Redo() { g_StageDoc.Redo(g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem); }

    // The cell in the middle of the stage, on its second row.
    static int Cell() { return g_Stage.CellIndex(2, 1); }
    static void Set(int nFlags, short sGraphic)
    {
        if (nFlags & LAYER_BLOCK)
            g_Stage.m_vBlock[Cell()].m_sGraphic = sGraphic;
        if (nFlags & LAYER_CHARA)
            g_Stage.m_vChara[Cell()].m_sGraphic = sGraphic;
        if (nFlags & LAYER_ITEM)
            g_Stage.m_vItem[Cell()].m_sGraphic = sGraphic;
    }
    static std::vector<int> State()
    {
        return {g_Stage.m_vBlock[Cell()].m_sGraphic, g_Stage.m_vChara[Cell()].m_sGraphic,
                g_Stage.m_vItem[Cell()].m_sGraphic, g_StageDoc.m_nUndoCount, g_StageDoc.m_nRedoCount};
    }
};

// One step of a sequence: 'E' pushes the flags and then sets those layers' cell to the value
// (an edit), 'S' sets the cell without a push, 'U' undoes, 'R' redoes.
struct cStep
{
    char m_cOp;
    int m_nFlags = 0;
    short m_sValue = 0;
};

struct cSequence
{
    const char* m_pszName;
    int m_nLimit;
    std::vector<cStep> m_vSteps;
    // Block, character and item graphic of the cell; undo and redo counts.
    std::vector<int> m_vExpected;
};

TEST_F(StageDocTest, HistorySequences)
{
    const std::vector<cSequence> sequences = {
        {"undo then redo", 3, {{'E', 1, 5}, {'U'}}, {0, 0, 0, 0, 1}},
        {"redo restores the edit", 3, {{'E', 1, 5}, {'U'}, {'R'}}, {5, 0, 0, 1, 0}},
        {"the limit drops the oldest",
         2,
         {{'E', 1, 1}, {'E', 1, 2}, {'E', 1, 3}, {'U'}, {'U'}, {'U'}},
         {1, 0, 0, 0, 2}},
        {"the count stays at the limit", 2, {{'E', 1, 1}, {'E', 1, 2}, {'E', 1, 3}}, {3, 0, 0, 2, 0}},
        {"limit 0 keeps nothing", 0, {{'E', 1, 1}, {'U'}}, {1, 0, 0, 0, 0}},
        {"redo after the oldest step",
         2,
         {{'E', 1, 1}, {'E', 1, 2}, {'U'}, {'U'}, {'R'}, {'R'}, {'R'}},
         {2, 0, 0, 2, 0}},
        // Only the layer that was pushed comes back; the others keep what they hold now.
        {"characters only", 3, {{'E', 2, 4}, {'S', 1, 7}, {'S', 4, 8}, {'U'}}, {7, 0, 8, 0, 1}},
        {"the redo entry holds the characters only",
         3,
         {{'E', 2, 4}, {'U'}, {'S', 1, 9}, {'R'}},
         {9, 4, 0, 1, 0}},
        {"a new edit ends the redo",
         3,
         {{'E', 1, 1}, {'E', 1, 2}, {'U'}, {'E', 1, 3}, {'R'}},
         {3, 0, 0, 2, 0}},
        {"back past a new edit", 3, {{'E', 1, 1}, {'E', 1, 2}, {'U'}, {'E', 1, 3}, {'U'}}, {1, 0, 0, 1, 1}},
        {"all layers", 3, {{'E', 7, 1}, {'E', 4, 2}, {'U'}}, {1, 1, 1, 1, 1}},
        {"all layers back to empty", 3, {{'E', 7, 1}, {'E', 4, 2}, {'U'}, {'U'}}, {0, 0, 0, 0, 2}},
        {"layers of different steps",
         3,
         {{'E', 1, 1}, {'E', 2, 2}, {'U'}, {'U'}, {'R'}, {'R'}},
         {1, 2, 0, 2, 0}},
        {"undo with nothing to undo", 3, {{'S', 1, 6}, {'U'}, {'R'}}, {6, 0, 0, 0, 0}},
        {"a full stack of steps",
         3,
         {{'E', 1, 1}, {'E', 1, 2}, {'E', 1, 3}, {'E', 1, 4}, {'U'}, {'U'}, {'U'}, {'U'}},
         {1, 0, 0, 0, 3}},
    };
    for (const cSequence& seq : sequences)
    {
        SCOPED_TRACE(seq.m_pszName);
        EmptyStage();
        Size(seq.m_nLimit);
        for (const cStep& step : seq.m_vSteps)
            switch (step.m_cOp)
            {
                case 'E':
                    PushUndo(step.m_nFlags);
                    Set(step.m_nFlags, step.m_sValue);
                    break;
                case 'S':
                    Set(step.m_nFlags, step.m_sValue);
                    break;
                case 'U':
                    Undo();
                    break;
                case 'R':
                    Redo();
                    break;
            }
        EXPECT_EQ(State(), seq.m_vExpected);
    }
}

TEST_F(StageDocTest, StepsMoveStorageAndNeverReallocateCells)
{
    // Three pushes and three steps back and forth give every entry of both stacks its cells.
    for (short s = 1; s <= 3; ++s)
    {
        PushUndo(LAYER_ALL);
        Set(LAYER_BLOCK, s);
    }
    for (int i = 0; i < 3; ++i)
        Undo();
    for (int i = 0; i < 3; ++i)
        Redo();
    std::vector<const cEdBlock*> cells;
    for (const auto& layer : g_StageDoc.m_vUndoBlocks)
        cells.push_back(layer.data());
    for (const auto& layer : g_StageDoc.m_vRedoBlocks)
        cells.push_back(layer.data());
    EXPECT_EQ(std::count(cells.begin(), cells.end(), nullptr), 0);
    PushUndo(LAYER_ALL);
    Set(LAYER_BLOCK, 2);
    PushUndo(LAYER_ALL);
    PushUndo(LAYER_ALL);
    Undo();
    Redo();
    Undo();
    std::vector<const cEdBlock*> after;
    for (const auto& layer : g_StageDoc.m_vUndoBlocks)
        after.push_back(layer.data());
    for (const auto& layer : g_StageDoc.m_vRedoBlocks)
        after.push_back(layer.data());
    // The same storage, only in other places.
    std::sort(cells.begin(), cells.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(cells, after);
    for (const auto& layer : g_StageDoc.m_vUndoBlocks)
        EXPECT_EQ(layer.size(), static_cast<size_t>(8 * 3));
}

// A history holds no cells ahead: an entry's layer gets them with the first push that writes it,
// the layers its flags name and no others, and the step that fills a redo entry likewise.
TEST_F(StageDocTest, EntriesGetTheirCellsWithTheirFirstPush)
{
    auto held = [](const auto& stack)
    {
        size_t n = 0;
        for (const auto& layer : stack)
            n += layer.size();
        return n;
    };
    const cStageDoc& d = g_StageDoc;
    EXPECT_EQ(d.HistoryDepth(), 3);
    EXPECT_EQ(held(d.m_vUndoBlocks) + held(d.m_vUndoCharas) + held(d.m_vUndoItems) + held(d.m_vRedoBlocks) +
                  held(d.m_vRedoCharas) + held(d.m_vRedoItems),
              0u);
    PushUndo(LAYER_CHARA);
    Set(LAYER_CHARA, 4);
    EXPECT_EQ(held(d.m_vUndoCharas), 24u);
    EXPECT_EQ(held(d.m_vUndoBlocks) + held(d.m_vUndoItems) + held(d.m_vRedoCharas), 0u);
    Undo();
    EXPECT_EQ(held(d.m_vRedoCharas), 24u);
    EXPECT_EQ(held(d.m_vRedoBlocks) + held(d.m_vRedoItems), 0u);
    // The stacks' storage changed places; no more was taken.
    EXPECT_EQ(held(d.m_vUndoCharas), 24u);
    PushUndo(LAYER_BLOCK | LAYER_ITEM);
    EXPECT_EQ(held(d.m_vUndoBlocks), 24u);
    EXPECT_EQ(held(d.m_vUndoItems), 24u);
    EXPECT_EQ(State(), (std::vector<int>{0, 0, 0, 1, 0}));
    // Sizing the history again lets every cell go.
    Size(3);
    EXPECT_EQ(held(d.m_vUndoCharas) + held(d.m_vRedoCharas) + held(d.m_vUndoBlocks), 0u);
}

// A plain model of the history: each entry a whole copy of the layers its flags name.
struct cHistoryEntry
{
    int m_nFlags;
    cCellLayer<cEdBlock> m_vBlock;
    cCellLayer<cEdChara> m_vChara;
    cCellLayer<cEdItem> m_vItem;
};
struct cHistoryModel
{
    int m_nLimit = 0;
    std::vector<cHistoryEntry> m_vUndo, m_vRedo; // front: the newest
    cCellLayer<cEdBlock> m_vBlock;
    cCellLayer<cEdChara> m_vChara;
    cCellLayer<cEdItem> m_vItem;

    cHistoryEntry Take(int nFlags) const
    {
        cHistoryEntry e{nFlags, {}, {}, {}};
        if (nFlags & LAYER_BLOCK)
            e.m_vBlock = m_vBlock;
        if (nFlags & LAYER_CHARA)
            e.m_vChara = m_vChara;
        if (nFlags & LAYER_ITEM)
            e.m_vItem = m_vItem;
        return e;
    }
    void PushOnto(std::vector<cHistoryEntry>& stack, cHistoryEntry e) const
    {
        stack.insert(stack.begin(), std::move(e));
        if (static_cast<int>(stack.size()) > m_nLimit)
            stack.pop_back();
    }
    template <class T> static void Restore(cCellLayer<T>& live, const cCellLayer<T>& from)
    {
        for (size_t i = 0; i < live.size(); ++i)
            if (!from[i].IsEmpty())
                live[i] = from[i];
            else
                live[i].m_sGraphic = 0;
    }
    void Push(int nFlags)
    {
        if (m_nLimit > 0)
            PushOnto(m_vUndo, Take(nFlags));
        m_vRedo.clear();
    }
    void Step(std::vector<cHistoryEntry>& from, std::vector<cHistoryEntry>& to)
    {
        if (from.empty())
            return;
        cHistoryEntry e = std::move(from.front());
        from.erase(from.begin());
        PushOnto(to, Take(e.m_nFlags));
        if (e.m_nFlags & LAYER_BLOCK)
            Restore(m_vBlock, e.m_vBlock);
        if (e.m_nFlags & LAYER_CHARA)
            Restore(m_vChara, e.m_vChara);
        if (e.m_nFlags & LAYER_ITEM)
            Restore(m_vItem, e.m_vItem);
    }
};

// The history against a plain model of it, over long random runs of edits, steps and limits: each
// entry a whole copy of the layers its flags name, taken when it is pushed; a step restores an
// occupied cell whole and empties only the graphic of the live cell where the entry's is empty,
// and first saves the live layers onto the other stack. Every member of every cell is compared
// after every operation, so cells that a history built ahead held and this one does not (or
// holds elsewhere) could not go unnoticed.
TEST_F(StageDocTest, TheHistoryBehavesAsWholeCopiesTakenAtEachPush)
{
    auto sameCells = [](const cHistoryModel& m)
    {
        for (int y = 0; y < g_Stage.m_nHeight; ++y)
            for (int x = 0; x < g_Stage.m_nWidth; ++x)
            {
                const int i = g_Stage.CellIndex(x, y);
                const cEdBlock &b = g_Stage.m_vBlock[i], &mb = m.m_vBlock[i];
                const cEdChara &c = g_Stage.m_vChara[i], &mc = m.m_vChara[i];
                const cEdItem &it = g_Stage.m_vItem[i], &mi = m.m_vItem[i];
                if (b.m_sGraphic != mb.m_sGraphic || b.m_strName != mb.m_strName ||
                    b.m_bFront != mb.m_bFront || c.m_sGraphic != mc.m_sGraphic ||
                    c.m_strName != mc.m_strName || c.m_nHp != mc.m_nHp ||
                    c.m_vFlow.size() != mc.m_vFlow.size() || it.m_sGraphic != mi.m_sGraphic ||
                    it.m_strName != mi.m_strName || it.m_vCmd.size() != mi.m_vCmd.size())
                    return false;
            }
        return true;
    };
    uint32_t nSeed = 12345;
    auto next = [&nSeed](uint32_t nRange)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        return (nSeed >> 16) % nRange;
    };
    // An edit of a few cells of the layers nFlags names: placed, emptied with their members left,
    // or changed in a member other than the graphic.
    auto edit = [&next](int nFlags)
    {
        for (int n = 1 + static_cast<int>(next(3)); n > 0; --n)
        {
            const int i = g_Stage.CellIndex(static_cast<int>(next(5)), static_cast<int>(next(3)));
            const short sGraphic = static_cast<short>(next(3));
            const std::string strName(1, static_cast<char>('a' + next(26)));
            if (nFlags & LAYER_BLOCK)
            {
                g_Stage.m_vBlock[i].m_sGraphic = sGraphic;
                g_Stage.m_vBlock[i].m_strName = strName;
                g_Stage.m_vBlock[i].m_bFront = static_cast<unsigned char>(next(2));
            }
            if (nFlags & LAYER_CHARA)
            {
                g_Stage.m_vChara[i].m_sGraphic = sGraphic;
                g_Stage.m_vChara[i].m_nHp = static_cast<int>(next(100));
                g_Stage.m_vChara[i].m_vFlow.resize(next(3));
            }
            if (nFlags & LAYER_ITEM)
            {
                g_Stage.m_vItem[i].m_sGraphic = sGraphic;
                g_Stage.m_vItem[i].m_strName = strName;
                g_Stage.m_vItem[i].m_vCmd.resize(next(2));
            }
        }
    };
    for (int nRun = 0; nRun < 40; ++nRun)
    {
        SCOPED_TRACE(nRun);
        EmptyStage();
        cHistoryModel model;
        model.m_nLimit = static_cast<int>(next(5));
        Size(model.m_nLimit);
        for (int nOp = 0; nOp < 60; ++nOp)
        {
            model.m_vBlock = g_Stage.m_vBlock;
            model.m_vChara = g_Stage.m_vChara;
            model.m_vItem = g_Stage.m_vItem;
            const uint32_t nKind = next(10);
            const int nFlags = 1 + static_cast<int>(next(7));
            if (nKind < 4)
            {
                PushUndo(nFlags);
                model.Push(nFlags);
                edit(nFlags);
            }
            else if (nKind < 5)
                edit(nFlags); // a change with no history step (the stage's settings, say)
            else if (nKind < 8)
            {
                Undo();
                model.Step(model.m_vUndo, model.m_vRedo);
            }
            else
            {
                Redo();
                model.Step(model.m_vRedo, model.m_vUndo);
            }
            // The model stepped its own copy of the live layers; an edit it takes over from the
            // stage at the next operation.
            if (nKind >= 5)
            {
                ASSERT_TRUE(sameCells(model)) << "operation " << nOp;
            }
            ASSERT_EQ(g_StageDoc.m_nUndoCount, static_cast<int>(model.m_vUndo.size())) << "operation " << nOp;
            ASSERT_EQ(g_StageDoc.m_nRedoCount, static_cast<int>(model.m_vRedo.size())) << "operation " << nOp;
        }
    }
}

// Steps exchange cells with the live layers: an occupied cell comes back with every member, lists
// and name included, and an empty one empties only the graphic of the live cell, whose other members
// stay, however often the same cells go back and forth.
TEST_F(StageDocTest, StepsCarryWholeCellsAndEmptyOnlyTheGraphic)
{
    cEdChara& chara = g_Stage.m_vChara[Cell()];
    cEdBlock& block = g_Stage.m_vBlock[Cell()];
    cEdItem& item = g_Stage.m_vItem[Cell()];
    chara.m_sGraphic = 4;
    chara.m_nHp = 10;
    chara.m_strName = "guard";
    chara.m_vFlow.resize(2);
    item.m_sGraphic = 6;
    item.m_strName = "key";
    item.m_vCmd.resize(1);
    PushUndo(LAYER_ALL);
    // The edit: the character emptied (its other members left), a block placed, the item renamed.
    chara.m_sGraphic = 0;
    chara.m_nHp = 20;
    block.m_sGraphic = 5;
    block.m_strName = "stone";
    item.m_strName = "lock";
    item.m_vCmd.clear();
    struct cExpected
    {
        short m_sChara;
        int m_nHp;
        size_t m_nFlows;
        short m_sBlock;
        const char* m_pszItem;
        size_t m_nCmds;
    };
    const cExpected undone{4, 10, 2, 0, "key", 1};
    // The redo entry's character was empty: it clears the graphic only, the restored members stay.
    const cExpected redone{0, 10, 2, 5, "lock", 0};
    const cExpected steps[] = {undone, redone, undone, redone};
    for (size_t n = 0; n < std::size(steps); ++n)
    {
        SCOPED_TRACE(n);
        if (n % 2 == 0)
            Undo();
        else
            Redo();
        const cExpected& e = steps[n];
        EXPECT_EQ(chara.m_sGraphic, e.m_sChara);
        EXPECT_EQ(chara.m_nHp, e.m_nHp);
        EXPECT_EQ(chara.m_strName, "guard");
        EXPECT_EQ(chara.m_vFlow.size(), e.m_nFlows);
        EXPECT_EQ(block.m_sGraphic, e.m_sBlock);
        EXPECT_EQ(block.m_strName, "stone") << "an emptied block keeps its name";
        EXPECT_EQ(item.m_sGraphic, 6);
        EXPECT_EQ(item.m_strName, e.m_pszItem);
        EXPECT_EQ(item.m_vCmd.size(), e.m_nCmds);
    }
}

TEST_F(StageDocTest, TestPlayPushesNothingAndUndoFillsNoRedo)
{
    PushUndo(LAYER_BLOCK);
    Set(LAYER_BLOCK, 3);
    g_bTestPlayRunning = 1;
    PushUndo(LAYER_BLOCK);
    Set(LAYER_BLOCK, 4);
    EXPECT_EQ(g_StageDoc.m_nUndoCount, 1);
    Undo();
    EXPECT_EQ(State(), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(StageDocTest, ALimitAboveTheSizedHistoryIsHeldToIt)
{
    // The undo count rose (a stage option) without the history being sized again.
    g_Stage.m_nUndoSteps = 10;
    for (short s = 1; s <= 5; ++s)
    {
        PushUndo(LAYER_BLOCK);
        Set(LAYER_BLOCK, s);
    }
    EXPECT_EQ(g_StageDoc.m_nUndoCount, 3);
    for (int i = 0; i < 5; ++i)
        Undo();
    EXPECT_EQ(State(), (std::vector<int>{2, 0, 0, 0, 3}));
}

TEST_F(StageDocTest, CopyLayersMovesOccupiedCellsAndEmptiesTheOthers)
{
    cCellLayer<cEdBlock> src(g_Stage.m_vBlock.size()), dst(g_Stage.m_vBlock.size());
    cCellLayer<cEdChara> srcC(g_Stage.m_vChara.size()), dstC(g_Stage.m_vChara.size());
    cCellLayer<cEdItem> srcI(g_Stage.m_vItem.size()), dstI(g_Stage.m_vItem.size());
    const int a = g_Stage.CellIndex(0, 0), b = g_Stage.CellIndex(4, 2), past = g_Stage.CellIndex(6, 1);
    src[a].m_sGraphic = 7;
    src[a].m_strName = "stone";
    src[a].m_bFront = 1;
    dst[b].m_sGraphic = 5;
    dst[b].m_strName = "kept";
    src[b].m_strName = "not copied";
    dst[past].m_sGraphic = 9; // beyond the width: never touched
    dstC[a].m_sGraphic = 3;
    cStageDoc::CopyLayers(dst, dstC, dstI, src, srcC, srcI, LAYER_BLOCK);
    EXPECT_EQ(dst[a].m_sGraphic, 7);
    EXPECT_EQ(dst[a].m_strName, "stone");
    EXPECT_EQ(dst[a].m_bFront, 1);
    EXPECT_EQ(dst[b].m_sGraphic, 0);
    EXPECT_EQ(dst[b].m_strName, "kept");
    EXPECT_EQ(dst[past].m_sGraphic, 9);
    EXPECT_EQ(dstC[a].m_sGraphic, 3) << "a layer the flags leave out";
    cStageDoc::CopyLayers(dst, dstC, dstI, src, srcC, srcI, LAYER_CHARA);
    EXPECT_EQ(dstC[a].m_sGraphic, 0);

    // A layer that does not cover the stage is left alone.
    cCellLayer<cEdBlock> shortLayer(4);
    shortLayer[0].m_sGraphic = 2;
    cStageDoc::CopyLayers(shortLayer, dstC, dstI, src, srcC, srcI, LAYER_BLOCK);
    EXPECT_EQ(shortLayer[0].m_sGraphic, 2);
}

TEST_F(StageDocTest, UndoShowsThePaletteAsItIsNow)
{
    const cVector<cEdBlock> saved = g_CommonPalette.m_vBlock;
    g_CommonPalette.m_vBlock.resize(2);
    g_CommonPalette.m_vBlock[1].m_sGraphic = 1;
    g_CommonPalette.m_vBlock[1].m_bFront = 0;
    cEdBlock placed;
    placed.m_sGraphic = 1;
    placed.m_cInheritSrc = INHERIT_COMMON;
    placed.m_sInheritIndex = 1;
    placed.m_bbInherit.assign(cEdBlock::kGroupCount, 0);
    placed.m_bbInherit[3] = 1; // "in front of characters"
    g_Stage.m_vBlock[Cell()] = placed;
    PushUndo(LAYER_BLOCK);
    g_Stage.m_vBlock[Cell()] = cEdBlock();
    g_CommonPalette.m_vBlock[1].m_bFront = 1;
    Undo();
    EXPECT_EQ(g_Stage.m_vBlock[Cell()].m_sGraphic, 1);
    EXPECT_EQ(g_Stage.m_vBlock[Cell()].m_bFront, 1);
    g_CommonPalette.m_vBlock = saved;
}

TEST_F(StageDocTest, InitUndoFitsTheFreeMemory)
{
    // A 5 x 3 stage: pitch 8, so one step is 2325 x 24 bytes.
    const uint64_t step = 2325u * 8 * 3;
    struct cCase
    {
        const char* m_pszName;
        int m_nCount;
        uint64_t m_nFree;
        int m_nExpected;
    };
    const cCase cases[] = {
        {"enough", 3, step * 7, 3},         {"short by a byte", 3, step * 7 - 1, 2},
        {"room for one", 3, step * 3, 1},   {"one step only", 3, step, 0},
        {"below one step", 3, step - 1, 0}, {"nothing free", 3, 0, 0},
        {"count 0", 0, kPlenty, 0},         {"a negative count", -2, kPlenty, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        g_Stage.m_nUndoSteps = c.m_nCount;
        g_StageDoc.m_nUndoCount = 5;
        g_StageDoc.m_nRedoCount = 5;
        g_StageDoc.InitUndo(c.m_nCount, g_Stage.m_nPitch, g_Stage.m_nHeight, c.m_nFree);
        EXPECT_EQ(g_StageDoc.HistoryDepth(), c.m_nExpected);
        EXPECT_EQ(static_cast<int>(g_StageDoc.m_vUndoBlocks.size()), c.m_nExpected);
        EXPECT_EQ(static_cast<int>(g_StageDoc.m_vRedoItems.size()), c.m_nExpected);
        EXPECT_EQ(g_StageDoc.m_nUndoCount, 0);
        EXPECT_EQ(g_StageDoc.m_nRedoCount, 0);
        // A lowered count is saved with the stage; one that fits is left as it was.
        EXPECT_EQ(g_Stage.m_nUndoSteps, c.m_nCount > 0 ? c.m_nExpected : c.m_nCount);
        // Sized for the stage's cells, which each entry's layer gets with its first push.
        EXPECT_EQ(g_StageDoc.m_nHistoryCells,
                  c.m_nExpected > 0 ? static_cast<size_t>(g_Stage.m_nPitch * g_Stage.m_nHeight) : 0u);
        for (const auto& layer : g_StageDoc.m_vUndoCharas)
            EXPECT_TRUE(layer.empty());
    }
}

TEST_F(StageDocTest, InitUndoOfALargeStageComputesBeyond32Bits)
{
    // 4096 x 4096 cells: one step is 39 GB, far more than a 32-bit memory figure can say.
    g_Stage.m_nUndoSteps = 3;
    g_StageDoc.InitUndo(3, 4096, 4096, 0xFFFFFFFFu);
    EXPECT_EQ(g_StageDoc.HistoryDepth(), 0);
    EXPECT_EQ(g_Stage.m_nUndoSteps, 0);
    // Room for exactly one step, counted in 64 bits.
    const uint64_t step = cStageDoc::StepBytes(4096, 4096);
    g_Stage.m_nUndoSteps = 1000000;
    g_StageDoc.InitUndo(1000000, 4096, 4096, step * 2);
    EXPECT_EQ(g_Stage.m_nUndoSteps, 0);
    g_StageDoc.InitUndo(0, 0, 0, 0);
}

TEST_F(StageDocTest, InitUndoReadsTheSystemsFreeMemory)
{
    const uint64_t step = cStageDoc::StepBytes(8, 3);
    struct cCase
    {
        uint64_t m_nFree;
        int m_nExpected;
    };
    // More than 4 GiB free reads as the largest 32-bit figure, which is plenty here.
    for (const cCase c : {cCase{uint64_t{8} << 30, 3}, cCase{step * 5, 2}, cCase{step * 3 - 1, 0}})
    {
        SCOPED_TRACE(c.m_nFree);
        PlatformTest_SetFreePhysicalMemory(TRUE, c.m_nFree);
        g_Stage.m_nUndoSteps = 3;
        g_StageDoc.InitUndo(3, g_Stage.m_nPitch, g_Stage.m_nHeight);
        EXPECT_EQ(g_Stage.m_nUndoSteps, c.m_nExpected);
        EXPECT_EQ(g_StageDoc.HistoryDepth(), c.m_nExpected);
    }
    PlatformTest_SetFreePhysicalMemory(FALSE, 0);
}

TEST(StageDocStep, BytesPerStepFollowThePitch)
{
    EXPECT_EQ(cStageDoc::StepBytes(1, 1), 2325u);
    EXPECT_EQ(cStageDoc::StepBytes(5, 3), 2325u * 8 * 3);
    EXPECT_EQ(cStageDoc::StepBytes(8, 3), 2325u * 8 * 3);
    EXPECT_EQ(cStageDoc::StepBytes(9, 3), 2325u * 16 * 3);
    EXPECT_EQ(cStageDoc::StepBytes(512, 512), 2325ull * 512 * 512);
    EXPECT_EQ(cStageDoc::StepBytes(0, 10), 2325u * 10);
    EXPECT_EQ(cStageDoc::StepBytes(10, 0), 0u);
    // Beyond what 32 bits hold.
    EXPECT_EQ(cStageDoc::StepBytes(65536, 65536), 2325ull * 65536 * 65536);
    EXPECT_EQ(cStageDoc::StepBytes(0x7FFFFFFF, 0x7FFFFFFF), UINT64_MAX) << "held at the largest figure";
}

TEST_F(StageDocTest, PaletteKindsKeepTheirSelection)
{
    cStageDoc& d = g_StageDoc;
    d.m_nSelEntry = 4;
    d.m_nPenW = 2;
    d.m_nPenH = 3;
    d.m_bClipValid = 1;
    d.SetPaletteMode(2);
    EXPECT_EQ(d.m_nPaletteMode, 2);
    EXPECT_EQ(d.m_nPrevPaletteMode, 2);
    EXPECT_EQ(d.m_nSelEntry, 0);
    EXPECT_EQ(d.m_nPenW, 1);
    EXPECT_EQ(d.m_nPenH, 1);
    EXPECT_EQ(d.m_bClipValid, 0);
    d.m_nSelEntry = 9;
    d.SwitchPaletteMode(0);
    EXPECT_EQ(d.m_nPrevPaletteMode, 2);
    EXPECT_EQ(d.m_nSelEntry, 4);
    EXPECT_EQ(d.m_nPenW, 2);
    EXPECT_EQ(d.m_nPenH, 3);
    d.SetPaletteMode(0); // the same kind: the selection stays
    EXPECT_EQ(d.m_nSelEntry, 4);
    d.NextPaletteMode();
    d.NextPaletteMode();
    EXPECT_EQ(d.m_nPaletteMode, 2);
    EXPECT_EQ(d.m_nSelEntry, 9);
    d.NextPaletteMode();
    EXPECT_EQ(d.m_nPaletteMode, 0);
    // Outside the kinds only the clipboard goes.
    d.m_bClipValid = 1;
    d.SetPaletteMode(5);
    EXPECT_EQ(d.m_nPaletteMode, 0);
    EXPECT_EQ(d.m_nPrevPaletteMode, 5);
    EXPECT_EQ(d.m_bClipValid, 0);
}

TEST_F(StageDocTest, PensAndTheClipboard)
{
    cStageDoc& d = g_StageDoc;
    const int modes[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {7, 3}, {-1, 3}};
    for (const auto& m : modes)
    {
        d.SetPen(m[0]);
        EXPECT_EQ(d.m_nPen, m[0]);
        EXPECT_EQ(d.m_nPenMode, m[1]) << m[0];
    }
    d.m_spClipBlock = std::make_shared<cEdBlock>();
    d.m_spClipItem = std::make_shared<cEdItem>();
    d.m_bClipValid = 1;
    d.m_bClipCut = 1;
    d.m_nClipEntry = 6;
    d.SetRClickMode(1);
    EXPECT_EQ(d.m_nRClickMode, 1);
    EXPECT_FALSE(d.m_spClipBlock);
    EXPECT_FALSE(d.m_spClipItem);
    EXPECT_EQ(d.m_bClipValid, 0);
    EXPECT_EQ(d.m_bClipCut, 0);
    EXPECT_EQ(d.m_nClipEntry, 6);
}

TEST_F(StageDocTest, ResetKeepsWhatOutlivesAStage)
{
    cStageDoc& d = g_StageDoc;
    PushUndo(LAYER_BLOCK);
    d.m_strPath = "data\\vexa\\a.vexa_779";
    d.m_bOpen = d.m_bStageChanged = d.m_bCommonChanged = d.m_bWorldMapChanged = 1;
    d.m_nPaletteMode = d.m_nPrevPaletteMode = 2;
    d.m_nPen = d.m_nPenMode = d.m_nRClickMode = 1;
    d.m_vPenBlocks.resize(4);
    d.m_vPenBlocks[0].m_sGraphic = 3;
    d.m_vPenCharas.clear();
    d.m_nEditContext = EDIT_COMMON_PALETTE;
    cEdBlock block;
    d.m_pEditBlock = &block;
    d.m_vClipConds.resize(2);
    d.m_nSelPalette = 1;
    d.m_nSelEntry = -1;
    d.m_nPickX = d.m_nPickY = 4;
    d.m_nPenW = d.m_nPenH = 3;
    d.m_bDragging = 1;
    d.m_nLineX = 7;
    d.m_PenMemory[1] = cStageDoc::cPenMemory{5, 2, 2};
    d.m_spClipChara = std::make_shared<cEdChara>();
    d.Reset();
    EXPECT_TRUE(d.m_strPath.empty());
    EXPECT_EQ(d.m_bOpen + d.m_bStageChanged + d.m_bCommonChanged + d.m_bWorldMapChanged, 0);
    EXPECT_EQ(d.m_nPaletteMode + d.m_nPrevPaletteMode + d.m_nPen + d.m_nPenMode + d.m_nRClickMode, 0);
    ASSERT_EQ(d.m_vPenBlocks.size(), 1u);
    EXPECT_EQ(d.m_vPenBlocks[0].m_sGraphic, 0);
    EXPECT_EQ(d.m_vPenCharas.size(), 1u);
    EXPECT_EQ(d.m_vPenItems.size(), 1u);
    EXPECT_EQ(d.m_pEditBlock, nullptr);
    EXPECT_FALSE(d.m_spClipChara);
    EXPECT_EQ(d.m_nSelPalette, 0);
    EXPECT_EQ(d.m_nSelEntry, 0);
    EXPECT_EQ(d.m_nPickX, -1);
    EXPECT_EQ(d.m_nPickY, -1);
    EXPECT_EQ(d.m_nPenW, 1);
    EXPECT_EQ(d.m_nPenH, 1);
    EXPECT_EQ(d.m_bDragging, 0);
    // Unchanged by a reset.
    EXPECT_EQ(d.m_nEditContext, EDIT_COMMON_PALETTE);
    EXPECT_EQ(d.m_vClipConds.size(), 2u);
    EXPECT_EQ(d.m_nLineX, 7);
    EXPECT_EQ(d.m_PenMemory[1].m_nSelEntry, 5);
    EXPECT_EQ(d.m_nUndoCount, 1);
    EXPECT_EQ(d.HistoryDepth(), 3);
}

TEST(MapCursor, ResetLeavesOneZeroCell)
{
    cMapCursor cursor;
    cursor.m_vCells.resize(4, cMapCursor::cCell{1, 2, 3, 4});
    cursor.m_pCur = &cursor.m_vCells[3];
    cursor.m_nCount = 7;
    cursor.Reset();
    ASSERT_EQ(cursor.m_vCells.size(), 1u);
    EXPECT_EQ(cursor.m_pCur, &cursor.m_vCells[0]);
    EXPECT_EQ(cursor.m_pCur->m_nX + cursor.m_pCur->m_nY + cursor.m_pCur->m_nViewX + cursor.m_pCur->m_nViewY,
              0);
    EXPECT_EQ(cursor.m_nCount, 0);
}

} // namespace
