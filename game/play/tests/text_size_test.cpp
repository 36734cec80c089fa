// The message windows' measurement of a multi-line text on a fixed grid: lines longer than the
// 511 bytes that are looked at are cut there, without writing past any buffer.
#include "game/draw/font.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(TextSize, LinesAreMeasuredUpTo511BytesEach)
{
    cFont font;
    font.m_nPitch = 8;
    font.m_nLinePitch = 16;
    const std::string strLong(600, 'a');
    struct cCase
    {
        std::string m_strText;
        LONG m_cx, m_cy;
    } cases[] = {
        {strLong, 511 * 8, 16},
        {std::string(511, 'b') + "\n" + strLong + "\nc", 511 * 8, 48},
        {"ab\n" + std::string(300, 'x'), 300 * 8, 32},
        // A double-byte character cut in half by the limit counts as one more character.
        {std::string(510, 'd') + "あい", 511 * 8, 16},
        {std::string(508, 'e') + "あい", 510 * 8, 16},
    };
    for (const cCase& c : cases)
    {
        const SIZE size = font.MeasureFixed(c.m_strText.c_str());
        EXPECT_EQ(size.cx, c.m_cx) << c.m_strText.size();
        EXPECT_EQ(size.cy, c.m_cy) << c.m_strText.size();
    }
}

} // namespace
