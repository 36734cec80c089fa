/*
 * Checks how the checked vector and list behave at and beyond their bounds. The fixture keeps a
 * log capture alive during each test, so a bad index is judged by the element it yields and also
 * by the report lines and close requests it leaves behind. Bad reads through At report and request
 * a close, while InsertAt, EraseAt and PtrAt take a bad index quietly, which shows as a close
 * count of 0. The last test clears the closer and the main window to reach the default closer.
 */
#include "common/checked_list.h"
#include "common/checked_vector.h"

#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <stdexcept>

namespace
{

struct cItem76
{
    int m_nValue = 0;
    char m_cPad[72] = {};
};
// The expected report texts contain 76 as the element size, so a changed layout has to fail here
// and not in the string comparisons.
static_assert(sizeof(cItem76) == 76);

// The elements carry 10, 11 and 12, so a value tells which index was read.
cVector<cItem76> ThreeItems()
{
    cVector<cItem76> v(3);
    for (int i = 0; i < 3; ++i)
        v[static_cast<size_t>(i)].m_nValue = 10 + i;
    return v;
}

class CheckedContainers : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        // Created after the temp folder and dropped before it in TearDown, so the capture lives
        // wholly within the folder's lifetime.
        m_capture = std::make_unique<cLogCapture>();
    }
    void TearDown() override
    {
        m_capture.reset();
        cTempFolderTest::TearDown();
    }
    std::unique_ptr<cLogCapture> m_capture;
};

} // namespace

TEST_F(CheckedContainers, VectorAtWithBadIndexReportsClosesAndYieldsElementZero)
{
    cVector<cItem76> v = ThreeItems();
    const cVector<cItem76>& cv = v;
    // Comparing addresses proves that At yields the element itself and not a copy.
    EXPECT_EQ(&v.At(-1), &v[0]);
    EXPECT_EQ(&cv.At(3), &v[0]);
    EXPECT_EQ(v.At(2).m_nValue, 12);

    // A report holds the index, then the element count and the element size in bytes.
    const std::vector<std::string> expected = {"err V[-1] ( 3 , 76 )", "err V[3] ( 3 , 76 )"};
    EXPECT_EQ(cLogCapture::ReportLines(), expected);
    EXPECT_EQ(cLogCapture::ErrorLogLines(), expected);
    EXPECT_EQ(cLogCapture::CloseRequests(), 2);
    EXPECT_EQ(cLogCapture::ClosedWindow(), cLogCapture::FakeMainWindow());
}

TEST_F(CheckedContainers, VectorAtOnEmptyVectorReportsThenThrows)
{
    cVector<cItem76> v;
    try
    {
        // With no element zero to fall back on, At still reports and requests the close before it
        // throws.
        v.At(0);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
    }
    EXPECT_EQ(cLogCapture::ReportLines(), std::vector<std::string>{"err V[0] ( 0 , 76 )"});
    EXPECT_EQ(cLogCapture::CloseRequests(), 1);
}

TEST_F(CheckedContainers, VectorInsertAtAppendsPastTheEndAndInsertsBefore)
{
    // Index 3 equals the size and 7 lies past it; both append, and so does -1.
    struct
    {
        int nIndex;
        std::vector<int> expected;
    } cases[] = {
        {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {3, {1, 2, 3, 9}}, {7, {1, 2, 3, 9}}, {-1, {1, 2, 3, 9}},
    };
    for (const auto& c : cases)
    {
        cVector<int> v{1, 2, 3};
        v.InsertAt(c.nIndex, 9);
        EXPECT_EQ(std::vector<int>(v), c.expected) << "index " << c.nIndex;
    }
    // The value may be one of the vector's own elements.
    cVector<int> v{1, 2, 3};
    // v[2] refers into the storage that the insertion shifts or reallocates, yet its value 3 must
    // arrive in front.
    v.InsertAt(0, v[2]);
    EXPECT_EQ(std::vector<int>(v), (std::vector<int>{3, 1, 2, 3}));
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
}

TEST_F(CheckedContainers, VectorEraseAtStopsAtTheEnd)
{
    // {3, 5} runs past the end: 4 and 5 are removed, but the result is 0. A count of 0 removes
    // nothing and still returns 1.
    struct
    {
        int nIndex;
        int nCount;
        int nResult;
        std::vector<int> expected;
    } cases[] = {
        {1, 2, 1, {1, 4, 5}},        {3, 5, 0, {1, 2, 3}},       {5, 1, 0, {1, 2, 3, 4, 5}},
        {-1, 1, 0, {1, 2, 3, 4, 5}}, {0, 0, 1, {1, 2, 3, 4, 5}}, {0, 5, 1, {}},
    };
    for (const auto& c : cases)
    {
        cVector<int> v{1, 2, 3, 4, 5};
        EXPECT_EQ(v.EraseAt(c.nIndex, c.nCount), c.nResult) << c.nIndex << "," << c.nCount;
        EXPECT_EQ(std::vector<int>(v), c.expected) << c.nIndex << "," << c.nCount;
    }
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
}

TEST_F(CheckedContainers, VectorEraseAtOneAndPtrAtStayInsideTheElements)
{
    cVector<int> v{1, 2, 3};
    EXPECT_EQ(v.EraseAt(3), 0);
    EXPECT_EQ(v.EraseAt(-1), 0);
    EXPECT_EQ(v.EraseAt(1), 1);
    EXPECT_EQ(std::vector<int>(v), (std::vector<int>{1, 3}));
    // A walk may start at any element or at the end; past it there is nothing to point at.
    EXPECT_EQ(v.PtrAt(0), v.data());
    EXPECT_EQ(v.PtrAt(1), v.data() + 1);
    EXPECT_EQ(v.PtrAt(2), v.data() + 2);
    EXPECT_EQ(v.PtrAt(3), nullptr);
    EXPECT_EQ(v.PtrAt(-1), nullptr);
    const cVector<int> empty;
    EXPECT_EQ(empty.PtrAt(1), nullptr);
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
}

TEST_F(CheckedContainers, ListAtWalksAndYieldsOneSharedDefaultOnBadIndex)
{
    cList<cItem76> list(2);
    list.back().m_nValue = 7;
    EXPECT_EQ(list.At(1).m_nValue, 7);

    cItem76& first = list.At(5);
    cList<cItem76> other;
    cItem76& second = other.At(-1);
    // Two different lists hand out the same object, so whatever is written to it through one is
    // seen through the other.
    EXPECT_EQ(&first, &second);
    EXPECT_NE(&first, &list.front());
    EXPECT_NE(&first, &list.back());

    const std::vector<std::string> expected = {"err L[5] ( 2 , 76 )", "err L[-1] ( 0 , 76 )"};
    EXPECT_EQ(cLogCapture::ReportLines(), expected);
    EXPECT_EQ(cLogCapture::ErrorLogLines(), expected);
    EXPECT_EQ(cLogCapture::CloseRequests(), 2);
}

TEST_F(CheckedContainers, DefaultCloserWithoutMainWindowDoesNothing)
{
    // Before the program has a main window the closing request has nothing to close; the post must
    // not land in the calling thread's own queue.
    SetMainWindowCloser(nullptr);
    SetMainWindow(nullptr);
    cVector<int> v{1};
    EXPECT_EQ(v.At(4), 1);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(cLogCapture::ReportLines(), std::vector<std::string>{"err V[4] ( 1 , 4 )"});
}
