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
    int m_nValue = -1;
    std::string m_sName = "empty cell with a name longer than the short string buffer";

    cCountedCell() { ++s_nLive; }
    explicit cCountedCell(int nValue) : m_nValue(nValue) { ++s_nLive; }
    cCountedCell(const cCountedCell& other) : m_nValue(other.m_nValue), m_sName(other.m_sName) { ++s_nLive; }
    cCountedCell(cCountedCell&& other) noexcept : m_nValue(other.m_nValue), m_sName(std::move(other.m_sName))
    {
        ++s_nLive;
    }
    cCountedCell& operator=(const cCountedCell&) = default;
    cCountedCell& operator=(cCountedCell&&) = default;
    ~cCountedCell() { --s_nLive; }
    bool IsEmpty() const { return m_nValue == -1 && m_sName == cCountedCell().m_sName; }
};
int cCountedCell::s_nLive = 0;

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
