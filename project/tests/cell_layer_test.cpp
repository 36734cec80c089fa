#include "project/cell_layer.h"

#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A cell whose empty value is not all zero bytes and which owns memory, counting the live ones.
struct cCountedCell
{
    static int s_nLive;
    // The copies (built or assigned) that succeed before one throws; negative: none throws.
    static int s_nCopiesBeforeThrow;
    int m_nValue = -1;
    std::string m_sName = "empty cell with a name longer than the short string buffer";

    cCountedCell() { ++s_nLive; }
    explicit cCountedCell(int nValue) : m_nValue(nValue) { ++s_nLive; }
    cCountedCell(const cCountedCell& other) : m_nValue(other.m_nValue), m_sName(other.m_sName)
    {
        CountCopy();
        ++s_nLive;
    }
    cCountedCell(cCountedCell&& other) noexcept : m_nValue(other.m_nValue), m_sName(std::move(other.m_sName))
    {
        ++s_nLive;
    }
    cCountedCell& operator=(const cCountedCell& other)
    {
        CountCopy();
        m_nValue = other.m_nValue;
        m_sName = other.m_sName;
        return *this;
    }
    cCountedCell& operator=(cCountedCell&&) = default;
    ~cCountedCell() { --s_nLive; }
    bool IsEmpty() const { return m_nValue == -1 && m_sName == cCountedCell().m_sName; }

    static void CountCopy()
    {
        if (s_nCopiesBeforeThrow == 0)
            throw std::runtime_error("the cell's copy failed");
        if (s_nCopiesBeforeThrow > 0)
            --s_nCopiesBeforeThrow;
    }
};
int cCountedCell::s_nLive = 0;
int cCountedCell::s_nCopiesBeforeThrow = -1;

using cLayer = cCellLayer<cCountedCell>;

// The live cells besides the shared empty one.
int LiveCells()
{
    cLayer::Empty();
    return cCountedCell::s_nLive - 1;
}

std::vector<int> Values(const cLayer& layer)
{
    std::vector<int> values;
    for (const cCountedCell& cell : layer)
        values.push_back(cell.m_nValue);
    return values;
}

class CellLayerTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_nLiveBefore = LiveCells();
    }
    void TearDown() override
    {
        EXPECT_EQ(LiveCells(), m_nLiveBefore) << "a cell was leaked or destroyed twice";
        cTempFolderTest::TearDown();
    }
    int m_nLiveBefore = 0;
};

TEST_F(CellLayerTest, CellsReadAsEmptyAndAreBuiltOnlyByAWrite)
{
    {
        cLayer layer(6);
        const cLayer& view = layer;
        EXPECT_EQ(layer.size(), 6u);
        EXPECT_EQ(LiveCells(), m_nLiveBefore);
        EXPECT_TRUE(view[4].IsEmpty());
        EXPECT_EQ(&view[4], &cLayer::Empty());
        EXPECT_FALSE(layer.IsBuilt(4));

        layer[4].m_nValue = 7;
        layer.At(1);
        EXPECT_TRUE(layer.IsBuilt(4));
        EXPECT_TRUE(layer.IsBuilt(1));
        EXPECT_TRUE(view[1].IsEmpty());
        EXPECT_EQ(LiveCells(), m_nLiveBefore + 2);
        EXPECT_EQ(Values(layer), (std::vector<int>{-1, -1, -1, -1, 7, -1}));
        EXPECT_TRUE(cLayer::Empty().IsEmpty()) << "a write reached the shared empty cell";

        std::vector<std::size_t> built;
        layer.ForEachBuilt(
            [&](std::size_t i, cCountedCell& cell)
            {
                built.push_back(i);
                cell.m_nValue += 100;
            });
        EXPECT_EQ(built, (std::vector<std::size_t>{1, 4}));
        EXPECT_EQ(Values(layer), (std::vector<int>{-1, 99, -1, -1, 107, -1}));
    }
    EXPECT_EQ(LiveCells(), m_nLiveBefore);
}

TEST_F(CellLayerTest, ResizeCopyAndMoveKeepCellsAndEmptiness)
{
    cLayer layer(4);
    layer[0] = cCountedCell(10);
    layer[3] = cCountedCell(13);

    // Growing past the capacity moves the built cells into the new storage; new cells are empty.
    layer.resize(3000);
    ASSERT_EQ(layer.size(), 3000u);
    EXPECT_EQ(layer[0].m_nValue, 10);
    EXPECT_EQ(static_cast<const cLayer&>(layer)[3].m_nValue, 13);
    EXPECT_FALSE(layer.IsBuilt(2999));
    EXPECT_EQ(LiveCells(), m_nLiveBefore + 2);

    // Shrinking drops the built cells beyond; growing again brings them back empty.
    layer.resize(2);
    EXPECT_EQ(LiveCells(), m_nLiveBefore + 1);
    layer.resize(5);
    EXPECT_EQ(Values(layer), (std::vector<int>{10, -1, -1, -1, -1}));

    cLayer copy(layer);
    EXPECT_EQ(Values(copy), Values(layer));
    EXPECT_TRUE(copy.IsBuilt(0));
    EXPECT_FALSE(copy.IsBuilt(1));
    copy[0].m_nValue = 20;
    EXPECT_EQ(layer[0].m_nValue, 10);

    cLayer moved(std::move(copy));
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_EQ(moved[0].m_nValue, 20);
    moved = layer;
    EXPECT_EQ(Values(moved), Values(layer));
    moved.clear();
    EXPECT_TRUE(moved.empty());
    moved.resize(5);
    EXPECT_EQ(Values(moved), (std::vector<int>(5, -1)));
    EXPECT_FALSE(moved.IsBuilt(0));
}

TEST_F(CellLayerTest, ListUseBuildsEveryEntryAndAssignFillsEveryCell)
{
    cLayer list;
    for (int i = 0; i < 20; ++i)
        list.push_back(cCountedCell(i));
    // The value pushed may be one of the list's own entries, also when the list has to grow.
    while (list.size() != list.capacity())
        list.push_back(list[0]);
    list.push_back(list[1]);
    EXPECT_EQ(list.back().m_nValue, 1);
    list.pop_back();
    EXPECT_EQ(list.back().m_nValue, 0);
    list.ForEachBuilt([](const cCountedCell&) {});
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_TRUE(list.IsBuilt(i));

    list.assign(3, list[2]);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(LiveCells(), m_nLiveBefore + 3);
}

// A layer of nCount cells with every nEvery-th cell built, holding nBase plus its index.
cLayer Patterned(std::size_t nCount, std::size_t nEvery, int nBase)
{
    cLayer layer(nCount);
    for (std::size_t i = 0; i < nCount; i += nEvery)
        layer[i].m_nValue = nBase + static_cast<int>(i);
    return layer;
}

std::vector<bool> BuiltFlags(const cLayer& layer)
{
    std::vector<bool> flags;
    for (std::size_t i = 0; i < layer.size(); ++i)
        flags.push_back(layer.IsBuilt(i));
    return flags;
}

// An assignment ends with the source's cells, built where the source's are and nowhere else, in the
// storage the layer had whenever it holds them; only a layer too small for the source takes new.
TEST_F(CellLayerTest, AssignmentBuildsTheSourcesCellsInTheStorageThatHoldsThem)
{
    struct cCase
    {
        std::size_t m_nTarget, m_nSource;
        bool m_bKeepsStorage;
    };
    // Heap storage of the same, a smaller and a larger size, and mapped storage of the same size.
    for (const cCase& c : {cCase{6, 6, true}, cCase{9, 5, true}, cCase{5, 9, false}, cCase{5000, 5000, true}})
    {
        SCOPED_TRACE(std::to_string(c.m_nTarget) + " cells assigned " + std::to_string(c.m_nSource));
        cLayer target = Patterned(c.m_nTarget, 2, 100);
        const cLayer source = Patterned(c.m_nSource, 3, 0);
        const cCountedCell* pStorage = target.data();
        target = source;
        EXPECT_EQ(target.data() == pStorage, c.m_bKeepsStorage);
        EXPECT_EQ(Values(target), Values(source));
        EXPECT_EQ(BuiltFlags(target), BuiltFlags(source));
        EXPECT_EQ(LiveCells(), m_nLiveBefore + 2 * static_cast<int>((c.m_nSource + 2) / 3));
        // Cells the assignment left beyond the new size come back empty and unbuilt.
        target.resize(c.m_nTarget);
        EXPECT_FALSE(target.IsBuilt(c.m_nTarget - 1));
        EXPECT_TRUE(static_cast<const cLayer&>(target)[c.m_nTarget - 1].IsEmpty());
    }
}

// A copy that throws while cells are assigned in place leaves every cell a whole entry (the old one
// or the source's) and none leaked; one that throws while a larger copy is made leaves the layer as
// it was.
TEST_F(CellLayerTest, AssignmentThatThrowsLeavesTheLayerWhole)
{
    cLayer target = Patterned(8, 2, 100);
    const cLayer source = Patterned(8, 1, 0);
    cCountedCell::s_nCopiesBeforeThrow = 3;
    EXPECT_THROW(target = source, std::runtime_error);
    cCountedCell::s_nCopiesBeforeThrow = -1;
    ASSERT_EQ(target.size(), 8u);
    EXPECT_EQ(Values(target), (std::vector<int>{0, 1, 2, -1, 104, -1, 106, -1}));

    const cLayer larger = Patterned(12, 1, 0);
    const std::vector<int> before = Values(target);
    cCountedCell::s_nCopiesBeforeThrow = 5;
    EXPECT_THROW(target = larger, std::runtime_error);
    cCountedCell::s_nCopiesBeforeThrow = -1;
    EXPECT_EQ(Values(target), before);
}

// A layer's storage from a mapping of its own holds the same cells as one from the heap.
TEST_F(CellLayerTest, MappedStorageReadsEmptyAndGrowsFromHeapStorage)
{
    cCellLayer<int> layer(100);
    EXPECT_FALSE(cell_layer::IsMapped<int>(layer.capacity()));
    layer[99] = 5;
    layer.resize(1 << 20);
    ASSERT_TRUE(cell_layer::IsMapped<int>(layer.capacity()));
    EXPECT_EQ(layer[99], 5);
    const cCellLayer<int>& view = layer;
    EXPECT_EQ(view[(1 << 20) - 1], 0);
    layer[(1 << 20) - 1] = 9;
    cCellLayer<int> copy(layer);
    int nBuilt = 0;
    copy.ForEachBuilt([&](int) { ++nBuilt; });
    EXPECT_EQ(nBuilt, 2);
    EXPECT_EQ(copy[(1 << 20) - 1], 9);
}

// Mapped storage on small pages moves to large ones, with its built cells, only for a fill of a
// large page's worth; heap storage and storage already on large pages stay.
TEST_F(CellLayerTest, AFillOfALargePagesWorthTakesStorageOnLargePages)
{
    // Cells for a fill well past half a megabyte, in storage short of a megabyte.
    const std::size_t nCells = (std::size_t{800} << 10) / sizeof(cCountedCell);
    struct cCase
    {
        std::size_t m_nCells, m_nFill;
        bool m_bLargeBefore, m_bLargeAfter;
    };
    for (const cCase& c : {cCase{nCells, nCells, false, true}, cCase{nCells, nCells / 4, false, false},
                           cCase{100, 100, false, false}, cCase{nCells * 2, nCells / 4, true, true}})
    {
        SCOPED_TRACE(std::to_string(c.m_nCells) + " cells, a fill of " + std::to_string(c.m_nFill));
        cLayer layer = Patterned(c.m_nCells, 7, 0);
        EXPECT_EQ(layer.HasLargePages(), c.m_bLargeBefore);
        const std::vector<int> before = Values(layer);
        const cCountedCell* pStorage = layer.data();
        layer.PrepareFill(c.m_nFill);
        EXPECT_EQ(layer.HasLargePages(), c.m_bLargeAfter);
        EXPECT_EQ(layer.data() != pStorage, c.m_bLargeAfter && !c.m_bLargeBefore);
        EXPECT_EQ(Values(layer), before);
        EXPECT_EQ(BuiltFlags(layer), BuiltFlags(Patterned(c.m_nCells, 7, 0)));
        // The storage takes its kind with it in a swap.
        cLayer other;
        other.swap(layer);
        EXPECT_EQ(other.HasLargePages(), c.m_bLargeAfter);
        EXPECT_FALSE(layer.HasLargePages());
    }
}

TEST_F(CellLayerTest, CheckedAccessReportsABadIndexLikeAVector)
{
    cLogCapture capture;
    cLayer layer(3);
    layer[0].m_nValue = 4;
    EXPECT_EQ(&layer.At(3), &layer[0]);
    EXPECT_EQ(static_cast<const cLayer&>(layer).At(-1).m_nValue, 4);
    const std::string size = std::to_string(sizeof(cCountedCell));
    EXPECT_EQ(cLogCapture::ReportLines(),
              (std::vector<std::string>{"err V[3] ( 3 , " + size + " )", "err V[-1] ( 3 , " + size + " )"}));

    cLayer none;
    EXPECT_THROW(none.At(0), std::out_of_range);
}

} // namespace
