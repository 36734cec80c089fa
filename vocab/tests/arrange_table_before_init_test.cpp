// The arrange item table before start-up has built it: it exists, whatever order the program's
// objects are built in, and is empty.
#include "vocab/arrange_table.h"

#include <gtest/gtest.h>

namespace
{

// Read while the program's globals are being built, before main.
const int s_nCountBeforeMain = ArrangeItemTable().Count();

TEST(ArrangeTableBeforeInit, ExistsEmptyBeforeMain)
{
    EXPECT_EQ(s_nCountBeforeMain, 0);
    EXPECT_NE(FindArrangeField(11, 0), nullptr);
    InitArrangeTable();
    EXPECT_EQ(ArrangeItemTable().Count(), 40);
}

} // namespace
