// The condition line text over every kind and branch, byte for byte, in a block and a character
// data window's context, and for damaged codes: a code outside its table writes an empty name.
#include "editor/palette/cond_text.h"
#include "editor/shell/stage_doc.h"
#include "project/cond.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "vocab/status_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Feeds hand-built conditions to MakeCondText and compares the returned line with a literal
// string, and checks the subject list from BuildTargetList as well. The fixture fills the global
// variable-name lists with a few known names, and Use() sets the global data-window pointers that
// decide how subjects are named. The table rows start from SetDefault() and change only the fields
// that matter, so a row's text also depends on the defaults. Those names and pointers are shared
// state, so the fixture saves them before each test and puts them back afterwards.
enum eContext
{
    NO_WINDOW,
    BLOCK_WINDOW,
    CHARA_WINDOW
};

// The open data window decides the subject names; only its presence is read, so a stand-in address
// serves.
class CondText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitScrollAxisTable(g_ScrollAxisTable);
        m_vSavedCommon = g_vVarName;
        m_vSavedStage = g_Stage.m_vVarName;
        // Other entries keep a default cVarName, so only numbers 7 and 500 have a name the rows
        // can show. The list must be longer than 500 for the second one.
        g_vVarName.assign(kCommonVarCount, cVarName());
        g_vVarName[7].m_strName = "扉の鍵";
        g_vVarName[500].m_strName = "五百";
        g_Stage.m_vVarName.assign(1000, cVarName());
        g_Stage.m_vVarName[12].m_strName = "面の変数";
        m_pSavedBlock = g_StageDoc.m_pBlockDataWnd;
        m_pSavedChara = g_StageDoc.m_pCharaDataWnd;
        m_pSavedItem = g_StageDoc.m_pItemDataWnd;
    }
    void TearDown() override
    {
        g_vVarName = m_vSavedCommon;
        g_Stage.m_vVarName = m_vSavedStage;
        g_StageDoc.m_pBlockDataWnd = m_pSavedBlock;
        g_StageDoc.m_pCharaDataWnd = m_pSavedChara;
        g_StageDoc.m_pItemDataWnd = m_pSavedItem;
    }
    // Writes all three pointers on each call, so at most one window counts as open and nothing
    // carries over from the previous context.
    void Use(eContext context)
    {
        g_StageDoc.m_pBlockDataWnd =
            context == BLOCK_WINDOW ? reinterpret_cast<cBlockDataWnd*>(&m_nStandIn) : nullptr;
        g_StageDoc.m_pCharaDataWnd =
            context == CHARA_WINDOW ? reinterpret_cast<cCharaDataWnd*>(&m_nStandIn) : nullptr;
        g_StageDoc.m_pItemDataWnd = nullptr;
    }

    int m_nStandIn = 0;
    cVector<cVarName> m_vSavedCommon;
    cVector<cVarName> m_vSavedStage;
    cBlockDataWnd* m_pSavedBlock = nullptr;
    cCharaDataWnd* m_pSavedChara = nullptr;
    cItemDataWnd* m_pSavedItem = nullptr;
};

// One table row. m_Set is applied after SetDefault(), so a field it leaves alone holds its
// default; an unset m_cCompare, for instance, reads as である.
struct cTextCase
{
    const char* m_pszName;
    eContext m_Context;
    std::function<void(cCond&)> m_Set;
    const char* m_pszText;
};

TEST_F(CondText, EveryKindAndBranchReadsExactly)
{
    const std::vector<cTextCase> cases = {
        {"none", BLOCK_WINDOW, [](cCond&) {}, ""},
        {"common variable", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_COMMON_VAR;
             // Common and stage numbers are padded to three digits, so 7 becomes 007 before the
             // name.
             c.m_sLeftVar = 7;
             c.m_nValue = 3;
             c.m_cCompare = 2;
         },
         "コモン変数条件 ： 「007 扉の鍵」 が 3 以上"},
        {"stage variable, negative value", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STAGE_VAR;
             c.m_sLeftVar = 12;
             c.m_nValue = -40;
             c.m_cCompare = 7;
         },
         "ステージ変数条件 ： 「012 面の変数」 が -40 の倍数でない"},
        {"character variable", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_CHARA_VAR;
             // A character variable takes no name from the lists the fixture fills: number 2 gives
             // the unpadded 2 and a name built from it, キャラ変数-2.
             c.m_sLeftVar = 2;
             c.m_nValue = 5;
             c.m_cCompare = 1;
         },
         "キャラ変数条件 ： キャラ変数 「2 キャラ変数-2」が 5 でない"},
        {"status: HP against random, percent", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS;
             c.m_cLeftStatus = 1;
             // Right kind 1 takes the operand from the random range instead of m_nValue, here
             // 10～20, and m_bPercent adds the % after it.
             c.m_cRightKind = 1;
             c.m_nRandMin = 10;
             c.m_nRandMax = 20;
             c.m_bPercent = 1;
             c.m_cCompare = 3;
         },
         "ステータス条件 ： 主人公 の HP が 10～20% 以下"},
        {"status: character variable against a constant", CHARA_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS;
             c.m_cLeftObject = 2;
             // The left status stays at its default, which stands for a character variable, so
             // m_sLeftVar supplies the number 3.
             c.m_sLeftVar = 3;
             c.m_nValue = 9;
         },
         "ステータス条件 ： ターゲット2 の 「3 キャラ変数-3」 が 9 である"},
        {"status: system time against a target's status", CHARA_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS;
             // Subject 5 is the system, which has status names of its own: the default left status
             // reads 時間 here, not a character variable.
             c.m_cLeftObject = 5;
             c.m_cRightKind = 2;
             c.m_cRightObject = 0;
             c.m_cRightStatus = 11;
             c.m_cCompare = 4;
         },
         "ステータス条件 ： 時間 が 自分 の 防御力 より上"},
        {"status: variable against a right character variable", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS;
             // Left kind 1 replaces subject and status with a variable. m_cLeftVarKind 1 looks 12
             // up in the stage names; left at its default, as in the next row, it uses the common
             // names.
             c.m_cLeftKind = 1;
             c.m_cLeftVarKind = 1;
             c.m_sLeftVar = 12;
             c.m_cRightKind = 2;
             c.m_cRightObject = 4;
             c.m_cRightStatus = 0;
             c.m_sRightVar = 8;
         },
         "ステータス条件 ： 「012 面の変数」が ターゲット4 の 「8 キャラ変数-8」 である"},
        {"status: variable against a common variable", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS;
             c.m_cLeftKind = 1;
             c.m_sLeftVar = 500;
             c.m_cRightKind = 3;
             c.m_sRightVar = 7;
             c.m_cCompare = 5;
         },
         "ステータス条件 ： 「500 五百」が 「007 扉の鍵」 より下"},
        {"status: right system status", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS;
             c.m_sLeftVar = 1;
             c.m_cRightKind = 2;
             c.m_cRightObject = 5;
             c.m_cRightStatus = 4;
         },
         "ステータス条件 ： 主人公 の 「1 キャラ変数-1」 が 残り人数 である"},
        {"state: size 1 is its first value", CHARA_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS2;
             c.m_cLeftStatus = 5;
             // For this kind m_sLeftVar carries the state's value, not a variable number.
             c.m_sLeftVar = 1;
         },
         "ステータス条件2 ： 自分 の 巨大化 が しない である"},
        {"state: flying", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS2;
             c.m_cLeftObject = 1;
             c.m_cLeftStatus = 3;
             c.m_sLeftVar = 2;
             c.m_cCompare = 1;
         },
         "ステータス条件2 ： ターゲット1 の 飛行 が ON (ブロックに当たる) でない"},
        {"state: system scroll", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS2;
             c.m_cLeftObject = 5;
             c.m_cLeftStatus = 0;
             c.m_sLeftVar = 1;
         },
         "ステータス条件2 ： 横スクロール が オートスクロール である"},
        {"situation", CHARA_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS3;
             c.m_cLeftObject = 3;
             c.m_cLeftStatus = 2;
             // Here the comparison only chooses the ending: 1 gives でないなら, and 0 gives なら.
             c.m_cCompare = 1;
         },
         "ステータス条件3 ： ターゲット3 が ブロックに乗っている(ブロックキャラも含む) でないなら"},
        {"distance", CHARA_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_DISTANCE;
             // A distance line names subject 0 主人公 even with the character window open, where the
             // status kinds write 自分.
             c.m_cLeftObject = 0;
             c.m_cDistType = 6;
             c.m_nValue = 10;
             c.m_cCompare = 1;
             // Set to a nonzero number to show that it leaves no trace in the distance text.
             c.m_sRightVar = 5;
         },
         "距離条件 ： 主人公 が 円 10 外"},
    };
    for (const cTextCase& c : cases)
    {
        Use(c.m_Context);
        cCond cond;
        cond.SetDefault();
        c.m_Set(cond);
        // Starts with old text so that a call which appends, or returns without writing, fails.
        // The "none" row relies on this, since it expects an empty string.
        std::string str = "old";
        MakeCondText(str, 3, &cond);
        EXPECT_EQ(str, c.m_pszText) << c.m_pszName;
    }
}

// Keeps one condition unchanged and switches only the window, so differences in the text come from
// the context alone.
TEST_F(CondText, SubjectsFollowTheOpenDataWindow)
{
    cCond cond;
    cond.SetDefault();
    cond.m_cKind = COND_STATUS3;
    cond.m_cLeftObject = 0;
    std::string str;
    Use(BLOCK_WINDOW);
    MakeCondText(str, 0, &cond);
    EXPECT_EQ(str, "ステータス条件3 ： 主人公 が 左向き なら");
    Use(CHARA_WINDOW);
    MakeCondText(str, 0, &cond);
    EXPECT_EQ(str, "ステータス条件3 ： 自分 が 左向き なら");
    Use(NO_WINDOW);
    MakeCondText(str, 0, &cond);
    // With no window open the subject is empty but the words around it stay, which leaves two
    // spaces after the colon.
    EXPECT_EQ(str, "ステータス条件3 ：  が 左向き なら");

    cVector<std::string> vNames;
    Use(BLOCK_WINDOW);
    // The second argument adds the system as a last entry: 1 gives six names with システム at index 5,
    // and 0 gives five.
    BuildTargetList(vNames, 1);
    // ASSERT rather than EXPECT, because the next line indexes entry 5 and must not run on a
    // shorter list.
    ASSERT_EQ(vNames.Count(), 6);
    EXPECT_EQ(vNames[5], "システム");
    Use(CHARA_WINDOW);
    BuildTargetList(vNames, 0);
    ASSERT_EQ(vNames.Count(), 5);
    EXPECT_EQ(vNames[0], "自分");
    Use(NO_WINDOW);
    BuildTargetList(vNames, 1);
    // The same vector held five names before this call, so a count of 0 also shows that the list
    // is replaced and not appended to.
    EXPECT_EQ(vNames.Count(), 0);
}

TEST_F(CondText, DamagedCodesWriteEmptyNames)
{
    // Set once for the whole table. The loop below does not read m_Context, so a row for another
    // window would need a Use() call there.
    Use(BLOCK_WINDOW);
    const std::vector<cTextCase> cases = {
        {"kind past the table", BLOCK_WINDOW, [](cCond& c) { c.m_cKind = 200; }, ""},
        {"variable number past the names", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_COMMON_VAR;
             // Three digits is a minimum width, so 4000 is written whole. The unknown comparison
             // 99 adds nothing, which leaves the space after the value at the end of the line.
             c.m_sLeftVar = 4000;
             c.m_cCompare = 99;
         },
         "コモン変数条件 ： 「4000 」 が 0 "},
        {"negative variable number", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STAGE_VAR;
             // The sign does not count toward the padding: -3 becomes -003, with three digits
             // after the minus.
             c.m_sLeftVar = -3;
         },
         "ステージ変数条件 ： 「-003 」 が 0 である"},
        {"character variable 0", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_CHARA_VAR;
             // Character variable 0 loses its number as well as its name, so the brackets stay
             // empty.
             c.m_sLeftVar = 0;
         },
         "キャラ変数条件 ： キャラ変数 「」が 0 である"},
        {"subject, status and operand kind past their tables", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS;
             // An unknown subject drops the whole left side including its の and が, unlike the next
             // row, where the subject is valid and only the status name is empty.
             c.m_cLeftObject = 9;
             c.m_cRightKind = 7;
         },
         "ステータス条件 ： である"},
        {"status past the table", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS;
             c.m_cLeftStatus = 250;
             c.m_cRightKind = 2;
             c.m_cRightObject = 5;
             c.m_cRightStatus = 77;
         },
         "ステータス条件 ： 主人公 の  が  である"},
        {"state and value past their tables", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS2;
             c.m_cLeftStatus = 40;
             c.m_sLeftVar = 3;
         },
         "ステータス条件2 ： 主人公 の  が  である"},
        {"system state past the table", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_STATUS2;
             c.m_cLeftObject = 5;
             c.m_cLeftStatus = 2;
         },
         "ステータス条件2 ：  が  である"},
        {"situation, direction and comparison past their tables", BLOCK_WINDOW,
         [](cCond& c)
         {
             c.m_cKind = COND_DISTANCE;
             c.m_cLeftObject = 8;
             c.m_cDistType = 30;
             // 2 reads 以上 for a variable condition but has no word here: distance has its own
             // comparison words, 外 for 1 among them.
             c.m_cCompare = 2;
         },
         "距離条件 ：  が  0 "},
    };
    for (const cTextCase& c : cases)
    {
        cCond cond;
        cond.SetDefault();
        c.m_Set(cond);
        std::string str;
        MakeCondText(str, 0, &cond);
        EXPECT_EQ(str, c.m_pszText) << c.m_pszName;
    }
}

} // namespace
