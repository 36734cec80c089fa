// The command lines over every type and branch, byte for byte, against a small database, both
// palettes and the variable names; the estimates, the held animation total, and damaged references,
// which print empty names, never a read outside a list.
#include "editor/commands/cmd_text.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "vocab/status_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Gives every test the same small world in the global database, palettes and variable names, and
// puts the former contents back afterwards. The formatters take only the command, so the names
// they print come from these globals. The records are few, so a case knows which index exists and
// which lies past the end.
class CmdTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scroll cases of type 23 expect their axis names from this table, so it is filled
        // before a line is built.
        InitScrollAxisTable(g_ScrollAxisTable);
        // The copies must be taken before the first assignment below; taken later, they would hold
        // the test data and TearDown would restore that.
        m_SavedDb = g_Database;
        m_vSavedCommonBlock = g_CommonPalette.m_vBlock;
        m_vSavedCommonChara = g_CommonPalette.m_vChara;
        m_vSavedCommonItem = g_CommonPalette.m_vItem;
        m_vSavedStageBlock = g_Stage.m_vBlockPalette;
        m_vSavedStageChara = g_Stage.m_vCharaPalette;
        m_vSavedStageItem = g_Stage.m_vItemPalette;
        m_vSavedCommonVars = g_vVarName;
        m_vSavedStageVars = g_Stage.m_vVarName;

        // Starting from an empty database leaves only the records named here, so an index such as
        // 50 or 200 is surely past the end.
        g_Database = cDatabase();
        // Index 0 is a record with an empty name in each list, and the named ones start at 1. A
        // text such as "なし" for character effect 0 therefore cannot come from a record.
        Names(g_Database.m_vAnimeSet, {"", "基本セット"});
        Names(g_Database.m_vAnime, {"", "歩き", "長い"});
        Frames(g_Database.m_vAnime[1], {20, 30});
        // The sum is 6000 + 6000 + 10 = 12010, above the 9999 at which the line holds an
        // animation's total.
        Frames(g_Database.m_vAnime[2], {6000, 6000, 10});
        Names(g_Database.m_vSwordType, {"", "剣"});
        Names(g_Database.m_vEffect, {"", "爆発", "大波"});
        Frames(g_Database.m_vEffect[1], {10, 25});
        // The sum 40000 does not fit a signed 16-bit number: 40000 - 65536 = -25536, which the
        // effect case expects.
        Frames(g_Database.m_vEffect[2], {30000, 10000});
        Names(g_Database.m_vCharaEffect, {"", "揺れ", "長揺れ"});
        g_Database.m_vCharaEffect[1].m_nParam[0] = 12;
        // Cut to 16 bits this length reads 70000 - 65536 = 4464.
        g_Database.m_vCharaEffect[2].m_nParam[0] = 70000;
        Names(g_Database.m_vScrEffect, {"", "暗転"});
        g_Database.m_vScrEffect[1].m_nParam[0] = 8;
        Names(g_Database.m_vPicture, {"", "絵"});
        Names(g_Database.m_vSound, {"", "ドン"});
        Names(g_Database.m_vBgm, {"", "曲"});

        Names(g_CommonPalette.m_vBlock, {"", "岩"});
        // The stage has one block more than the common palette. Entry 2 with the common palette
        // chosen must print an empty name, not fall back to this one.
        Names(g_Stage.m_vBlockPalette, {"", "土", "面岩"});
        Names(g_CommonPalette.m_vChara, {"", "敵"});
        Names(g_Stage.m_vCharaPalette, {"", "面敵"});
        Names(g_CommonPalette.m_vItem, {"", "コイン"});
        Names(g_Stage.m_vItemPalette, {"", "鍵"});

        g_vVarName.assign(kCommonVarCount, cVarName());
        g_vVarName[7].m_strName = "扉";
        // With 1000 entries index 12 is valid and 1200, used by the damaged case, is past the end.
        g_Stage.m_vVarName.assign(1000, cVarName());
        g_Stage.m_vVarName[12].m_strName = "面変数";
    }
    void TearDown() override
    {
        // Google Test runs this after a failed expectation too, so later tests find the globals as
        // they were.
        g_Database = m_SavedDb;
        g_CommonPalette.m_vBlock = m_vSavedCommonBlock;
        g_CommonPalette.m_vChara = m_vSavedCommonChara;
        g_CommonPalette.m_vItem = m_vSavedCommonItem;
        g_Stage.m_vBlockPalette = m_vSavedStageBlock;
        g_Stage.m_vCharaPalette = m_vSavedStageChara;
        g_Stage.m_vItemPalette = m_vSavedStageItem;
        g_vVarName = m_vSavedCommonVars;
        g_Stage.m_vVarName = m_vSavedStageVars;
    }

    // Replaces the list with fresh records, one for each name in order, so a record's index is its
    // place in the braces and all but the name keeps its default.
    template <class R> static void Names(cVector<R>& vRecords, std::initializer_list<const char*> names)
    {
        vRecords.assign(names.size(), R());
        size_t i = 0;
        for (const char* pszName : names)
            vRecords[i++].m_strName = pszName;
    }
    // Gives the record one frame for each time. The length in a command's line is the sum of
    // these, so {20, 30} reads 50.
    template <class R> static void Frames(R& record, std::initializer_list<int> times)
    {
        record.m_vFrame.clear();
        for (int nTime : times)
        {
            record.m_vFrame.emplace_back();
            record.m_vFrame.back().m_nTime = nTime;
        }
    }

    // A further global list that SetUp replaces needs its own copy here and its own line in
    // TearDown, or its test data stays behind.
    cDatabase m_SavedDb;
    cVector<cEdBlock> m_vSavedCommonBlock, m_vSavedStageBlock;
    cVector<cEdChara> m_vSavedCommonChara, m_vSavedStageChara;
    cVector<cEdItem> m_vSavedCommonItem, m_vSavedStageItem;
    cVector<cVarName> m_vSavedCommonVars, m_vSavedStageVars;
};

// A command of a type with its parameter list, its move and its shot; Set changes what the case
// needs.
cEdCmd MakeCmd(int nFamily, int nType)
{
    cEdCmd cmd;
    cmd.m_cFamily = static_cast<unsigned char>(nFamily);
    cmd.m_cType = static_cast<unsigned char>(nType);
    // All parameters start at zero, so a case names only those that differ.
    cmd.m_vnParam.assign(static_cast<size_t>(CmdParamCount(nFamily, nType)), 0);
    // Every type gets a move and a shot, needed or not, so a case can write through Move() and
    // Shot() at once. A condition list is not made here: a case that wants one calls NewCondList
    // first.
    cmd.NewMove();
    cmd.NewShot();
    return cmd;
}

// Takes pairs of index and value: {{0, 1}, {2, 6}} sets parameter 0 to 1 and parameter 2 to 6. It
// does not lengthen the list, so the index must lie within the count that MakeCmd gave the type.
void P(cEdCmd& cmd, std::initializer_list<std::pair<int, int>> values)
{
    for (const auto& [nIndex, nValue] : values)
        cmd.m_vnParam.At(nIndex) = nValue;
}

// One row of a test: the label printed on failure, the command type, the changes to a fresh
// command and the exact line expected.
struct cLineCase
{
    const char* m_pszName;
    int m_nType;
    std::function<void(cEdCmd&)> m_Set;
    const char* m_pszText;
};

std::string CharaLine(const cEdCmd& cmd)
{
    // The leftover text proves that the callback empties the string before it appends.
    std::string str = "old";
    CharaCmdLineText(str, 0, &cmd);
    return str;
}

// The rows follow the type numbers and show which parameter value selects which text. The time
// comes first: "P-" marks a parallel command, "?" a length that is unknown or only estimated, and
// brackets hold the length of what the command starts.
TEST_F(CmdTextTest, EveryCharacterTypeAndBranchReadsExactly)
{
    const std::vector<cLineCase> cases = {
        {"wait", 1, [](cEdCmd& c) { c.m_sTime = 10; }, "10 ◆ ウエイト ◆"},
        {"parallel wait", 1,
         [](cEdCmd& c)
         {
             c.m_sTime = 10;
             c.m_bParallel = 1;
         },
         "P-10 ◆ ウエイト ◆"},
        {"straight by direction with angle, time and speed", 2,
         [](cEdCmd& c)
         {
             c.m_sTime = 20;
             c.Move()->m_cDir = 3;
             // The angle follows the direction's name with its own sign and no space, giving
             // "右-45".
             c.Move()->m_sAngle = -45;
             c.Move()->m_cSpeedSetType = 0;
             c.Move()->m_sSpeed = 15;
         },
         "20 ◆ 直線移動 ◆ 右-45 時20 速15"},
        {"straight by target, time and distance in dots", 2,
         [](cEdCmd& c)
         {
             c.m_sTime = 8;
             c.Move()->m_cSetType = 1;
             c.Move()->m_sTargetX = 3;
             c.Move()->m_sTargetY = -2;
             // Speed set type 1 prints time and distance; the move's speed, 10 when fresh, must
             // not appear.
             c.Move()->m_cSpeedSetType = 1;
             c.Move()->m_sDistance = 40;
             c.Move()->m_cDistUnit = 1;
         },
         "8 ◆ 直線移動 ◆ 目標(3,-2) 時8 距40dot"},
        {"straight to X only, speed and distance estimated", 2,
         [](cEdCmd& c)
         {
             c.Move()->m_cSetType = 1;
             // A cleared use flag prints "-" in place of that coordinate. The row above shows that
             // both flags are on in a fresh move.
             c.Move()->m_bUseTargetY = 0;
             c.Move()->m_sTargetX = 5;
             // Speed set type 2 leaves the time open, so the line estimates it. The expected 21.3
             // equals 4 × 16 / (5 × 0.6): without the dot unit the distance counts 16-fold.
             c.Move()->m_cSpeedSetType = 2;
             c.Move()->m_sSpeed = 5;
             c.Move()->m_sDistance = 4;
         },
         "21.3? ◆ 直線移動 ◆ 目標(5,-) 速5 距4"},
        {"straight to Y only, parallel estimate at speed 0", 2,
         [](cEdCmd& c)
         {
             c.m_bParallel = 1;
             c.Move()->m_cSetType = 1;
             c.Move()->m_bUseTargetX = 0;
             c.Move()->m_sTargetY = 7;
             c.Move()->m_cSpeedSetType = 2;
             // A speed of 0 cannot be divided by, so the estimate must read 0.0.
             c.Move()->m_sSpeed = 0;
             c.Move()->m_sDistance = 32;
             c.Move()->m_cDistUnit = 1;
         },
         "P-0.0? ◆ 直線移動 ◆ 目標(-,7) 速0 距32dot"},
        {"straight to no axis, unknown amounts", 2,
         [](cEdCmd& c)
         {
             c.Move()->m_cSetType = 1;
             c.Move()->m_bUseTargetX = 0;
             c.Move()->m_bUseTargetY = 0;
             // A speed set type past the three known ones prints no amounts, and the line ends
             // without a trailing space.
             c.Move()->m_cSpeedSetType = 3;
         },
         "0 ◆ 直線移動 ◆ 目標(-,-)"},
        {"ground turn estimated in dots", 3,
         [](cEdCmd& c)
         {
             c.Move()->m_cSpeedSetType = 2;
             c.Move()->m_sSpeed = 20;
             c.Move()->m_sDistance = 48;
             // The distance is already in dots, so the factor 16 drops out: 48 / (20 × 0.6) = 4.0.
             c.Move()->m_cDistUnit = 1;
         },
         "4.0? ◆ 地上折り返し移動 ◆ 速20 距48dot"},
        {"circle by speed", 4,
         [](cEdCmd& c)
         {
             // The circle numbers its choices differently from the straight move: 1 is by speed
             // and 0 by time. The estimate is 360 / (10 × 0.6) = 60.0.
             c.Move()->m_cSpeedSetType = 1;
             c.Move()->m_sSpeed = 10;
             c.Move()->m_sAngle = 0;
             c.Move()->m_sDistance = 360;
         },
         "60.0? ◆ 円移動 ◆ 速10 角0～360"},
        {"circle by time", 4,
         [](cEdCmd& c)
         {
             c.m_sTime = 30;
             c.Move()->m_cSpeedSetType = 0;
             c.Move()->m_sAngle = 90;
             // For a circle this member is the end angle and prints as stored. It is not added to
             // the start: 90 and -90 read "90～-90", not "90～0".
             c.Move()->m_sDistance = -90;
         },
         "30 ◆ 円移動 ◆ 時30 角90～-90"},
        {"circle by speed 0", 4,
         [](cEdCmd& c)
         {
             c.Move()->m_cSpeedSetType = 1;
             c.Move()->m_sSpeed = 0;
         },
         "0.0? ◆ 円移動 ◆ 速0 角0～0"},
        {"charge", 5,
         [](cEdCmd& c)
         {
             c.m_sTime = 5;
             // The move counts its targets from 0, so 2 prints ターゲット3. The parameters of types 16
             // and 22 differ: there 0 is 自分 and 2 would be ターゲット2.
             c.Move()->m_cTarget = 2;
         },
         "5 ◆ 突撃移動 ◆ ターゲット3 時5 速10"},
        {"guided", 6, [](cEdCmd& c) { c.Move()->m_cTarget = 0; }, "0 ◆ 誘導移動 ◆ ターゲット1 時0 速10"},
        {"avoid by direction", 7, [](cEdCmd& c) { c.Move()->m_cDir = 8; },
         "0 ◆ 画面外回避移動 ◆ 左上 時0 速10"},
        {"avoid by target ignores the use flags", 7,
         [](cEdCmd& c)
         {
             c.Move()->m_cSetType = 1;
             // Unlike the straight move, this type prints both coordinates whatever the flags say.
             c.Move()->m_bUseTargetX = 0;
             c.Move()->m_sTargetX = 1;
             c.Move()->m_sTargetY = 2;
         },
         "0 ◆ 画面外回避移動 ◆ 目標(1,2) 時0 速10"},
        {"stop move", 8, [](cEdCmd& c) { c.m_sTime = 3; }, "3 ◆ 移動の無効化 ◆"},
        {"turn", 9,
         [](cEdCmd& c) {
             P(c, {{0, 1}});
         },
         "0 ◆ 向き変更 ◆ 右を向く"},
        {"jump fixed height", 10,
         [](cEdCmd& c) {
             // Parameter 0 chooses the kind of jump, and kind 1 prints the height in parameter 2.
             // No length is worked out, so the time is a bare "?".
             P(c, {{0, 1}, {2, 6}});
         },
         "? ◆ ジャンプ ◆ 高さ6"},
        {"jump random height, parallel", 10,
         [](cEdCmd& c)
         {
             c.m_bParallel = 1;
             // Parameter 4 is the low end and parameter 2 the high end, so the order in the text
             // is the reverse of the order in the list.
             P(c, {{0, 2}, {2, 9}, {4, 3}});
         },
         "P-? ◆ ジャンプ ◆ 高さ3～9"},
        {"jump other mode", 10,
         [](cEdCmd& c) {
             P(c, {{0, 3}});
         },
         "? ◆ ジャンプ ◆"},
        {"shot", 11,
         [](cEdCmd& c)
         {
             c.m_sTime = 2;
             c.Shot()->m_cFormation = 2;
             c.Shot()->m_cCount = 5;
             c.Shot()->m_cClones = 1;
             c.Shot()->m_cDir = 0;
             c.Shot()->m_sAngle = 30;
             c.Shot()->m_sSpeed = 40;
             c.Shot()->m_nPower = 3;
             c.Shot()->m_cMoveType = 1;
         },
         "2 ◆ ショット ◆ 拡散 数5(1) 前30 速40 威3 主人公を狙う"},
        {"sword", 12,
         [](cEdCmd& c)
         {
             // For a sword this member is an index into the sword types, not a way of moving: 1
             // finds 剣.
             c.Shot()->m_cMoveType = 1;
             c.Shot()->m_nPower = 7;
         },
         "0 ◆ ソード ◆ 剣 威7"},
        {"block summon from the stage", 13,
         [](cEdCmd& c)
         {
             c.Shot()->m_cSummonPalette = 1;
             c.Shot()->m_sSummonEntry = 2;
         },
         "0 ◆ ブロック召喚 ◆ 「002 面岩」"},
        {"block toggle from the common palette", 13,
         [](cEdCmd& c)
         {
             // Mode 2 prints the entry just as mode 0 does; mode 1 prints the erase text instead,
             // and mode 3 prints nothing.
             c.Shot()->m_cSummonMode = 2;
             c.Shot()->m_sSummonEntry = 1;
         },
         "0 ◆ ブロック召喚 ◆ 「001 岩」"},
        {"block erase", 13, [](cEdCmd& c) { c.Shot()->m_cSummonMode = 1; },
         "0 ◆ ブロック召喚 ◆ ブロックを消す"},
        {"block other mode", 13, [](cEdCmd& c) { c.Shot()->m_cSummonMode = 3; }, "0 ◆ ブロック召喚 ◆"},
        {"block past the common palette", 13, [](cEdCmd& c) { c.Shot()->m_sSummonEntry = 2; },
         "0 ◆ ブロック召喚 ◆ 「002 」"},
        {"chara summon", 14, [](cEdCmd& c) { c.Shot()->m_sSummonEntry = 1; }, "0 ◆ キャラ召喚 ◆ 「001 敵」"},
        {"chara summon from no palette", 14,
         [](cEdCmd& c)
         {
             // Palette 2 is neither common (0) nor stage (1). The number still prints but the name
             // stays empty, although both palettes have an entry 1.
             c.Shot()->m_cSummonPalette = 2;
             c.Shot()->m_sSummonEntry = 1;
         },
         "0 ◆ キャラ召喚 ◆ 「001 」"},
        {"item summon from the stage", 15,
         [](cEdCmd& c)
         {
             c.Shot()->m_cSummonPalette = 1;
             c.Shot()->m_sSummonEntry = 1;
         },
         "0 ◆ アイテム召喚 ◆ 「001 鍵」"},
        {"flow operation", 16,
         [](cEdCmd& c) {
             // Parameter 0 is the operation, 1 says which flows and 3 whose: 2, 1 and 4 read 一時停止,
             // このフロー以外全て and ターゲット4.
             P(c, {{0, 2}, {1, 1}, {3, 4}});
         },
         "0 ◆ フローの操作 ◆ ターゲット4 の このフロー以外全て を 一時停止"},
        {"flow operation by ID with conditions", 16,
         [](cEdCmd& c)
         {
             c.m_bParallel = 1;
             P(c, {{1, 2}, {2, 3}});
             c.NewCondList();
             // The mark needs an enabled list. The next row has a list just created, not enabled,
             // and must show no mark.
             c.CondList()->m_bEnabled = 1;
         },
         "P-0 ◆ フローの操作 ◆ 自分 の 指定IDのフロー を 開始 (ID:C)  ★条件あり★"},
        {"flow operation with conditions off", 16, [](cEdCmd& c) { c.NewCondList(); },
         "0 ◆ フローの操作 ◆ 自分 の このフロー を 開始"},
        {"stage clear", 17, [](cEdCmd&) {}, "0 ◆ ステージクリア ◆"},
        {"game wait", 18,
         [](cEdCmd& c) {
             P(c, {{0, 25}});
         },
         "25 ◆ ゲームウエイト ◆"},
        {"message until erased", 19, [](cEdCmd& c) { c.m_strText = "こんにちは"; },
         "? ◆ メッセージ ◆ こんにちは"},
        {"message for ever, parallel", 19,
         [](cEdCmd& c)
         {
             c.m_bParallel = 1;
             c.m_strText = "やあ";
             // Parameter 6 is the time mode: 0 prints "?", 1 prints ∞ and 2 the time in parameter
             // 7. Another value prints no time at all, so that line begins with the separator's
             // space.
             P(c, {{6, 1}});
         },
         "P-0(∞) ◆ メッセージ ◆ やあ"},
        {"message for a time", 19,
         [](cEdCmd& c)
         {
             c.m_strText = "a";
             P(c, {{6, 2}, {7, 40}});
         },
         "0(40) ◆ メッセージ ◆ a"},
        {"message for a time, parallel", 19,
         [](cEdCmd& c)
         {
             c.m_bParallel = 1;
             c.m_strText = "a";
             P(c, {{6, 2}, {7, 40}});
         },
         "P-0(40) ◆ メッセージ ◆ a"},
        {"message other time mode", 19,
         [](cEdCmd& c)
         {
             c.m_strText = "a";
             P(c, {{6, 3}});
         },
         " ◆ メッセージ ◆ a"},
        {"message erase", 19,
         [](cEdCmd& c)
         {
             c.m_strText = "残り";
             // Parameter 15 turns the command into an erase: its text and time mode are ignored,
             // and "P-" appears though m_bParallel is not set.
             P(c, {{6, 2}, {15, 1}});
         },
         "P-0 ◆ メッセージ ◆ メッセージの消去"},
        {"warp by direction", 20,
         [](cEdCmd& c)
         {
             // The set type picks the layout: 2 prints direction and distance, 5 the coordinates,
             // and 6 leaves only the separator and a space.
             c.Move()->m_cSetType = 2;
             c.Move()->m_cDir = 6;
             c.Move()->m_sDistance = 12;
         },
         "0 ◆ ワープ ◆ ターゲット2からの方向と距離で指定 上 距12"},
        {"warp to coordinates", 20,
         [](cEdCmd& c)
         {
             c.Move()->m_cSetType = 5;
             c.Move()->m_cTargetType = 1;
             c.Move()->m_sTargetX = 10;
             c.Move()->m_sTargetY = -3;
         },
         "0 ◆ ワープ ◆ 目標座標で指定 絶対座標 (10,-3)"},
        {"warp other way", 20, [](cEdCmd& c) { c.Move()->m_cSetType = 6; }, "0 ◆ ワープ ◆ "},
        {"target", 21,
         [](cEdCmd& c) {
             P(c, {{0, 1}, {1, 2}});
         },
         "0 ◆ ターゲットの設定 ◆ ターゲット2 を 最も近いキャラ にする"},
        {"status op on a status by a constant", 22,
         [](cEdCmd& c) {
             // With parameter 0 at 0 the left side is a status: 3 is its owner, 4 the status and 5
             // the operator. Operand kind 0, in parameter 6, takes the constant in 7.
             P(c, {{3, 1}, {4, 1}, {5, 1}, {7, 5}});
         },
         "0 ◆ ステータスの操作 ◆ ターゲット1 の HP を ＋ 5"},
        {"status op on a character variable by a range, percent", 22,
         [](cEdCmd& c) {
             // Status 0 means a character variable, whose index is in parameter 2. Their names
             // count from 1, so index 3 reads 4. Operand kind 1 is a range from parameter 8 to 9,
             // and 14 adds the percent sign.
             P(c, {{2, 3}, {6, 1}, {8, -2}, {9, 4}, {14, 1}});
         },
         "0 ◆ ステータスの操作 ◆ 自分 の 「4 キャラ変数-4」を ＝ -2～4%"},
        {"status op on a system status by a status", 22,
         [](cEdCmd& c) {
             // Owner 5 is the system, so no owner is printed before スコア. Operand kind 2 follows
             // the same scheme, with its owner in 12 and its status in 13.
             P(c, {{3, 5}, {4, 3}, {5, 3}, {6, 2}, {12, 2}, {13, 2}});
         },
         "0 ◆ ステータスの操作 ◆ スコア を × ターゲット2 の SP"},
        {"status op by a character variable and a system status", 22,
         [](cEdCmd& c) {
             // The operand's status in 13 stays 0, so parameter 11 picks a character variable:
             // index 7 reads 8.
             P(c, {{3, 0}, {4, 1}, {6, 2}, {11, 7}, {12, 4}});
         },
         "0 ◆ ステータスの操作 ◆ 自分 の HP を ＝ ターゲット4 の 「8 キャラ変数-8」"},
        {"status op by a system operand", 22,
         [](cEdCmd& c) {
             P(c, {{4, 1}, {6, 2}, {12, 5}, {13, 4}});
         },
         "0 ◆ ステータスの操作 ◆ 自分 の HP を ＝ 残り人数"},
        {"status op on a common variable by a stage variable", 22,
         [](cEdCmd& c) {
             // With parameter 0 at 1 the left side is a variable: 1 chooses the list and 2 the
             // index. Operand kind 3 does the same with 10 and 11. These indexes print unchanged
             // in three digits, 7 as 007.
             P(c, {{0, 1}, {1, 0}, {2, 7}, {5, 2}, {6, 3}, {10, 1}, {11, 12}});
         },
         "0 ◆ ステータスの操作 ◆ 「007 扉」を － 「012 面変数」"},
        {"status op other left side, other operand", 22,
         [](cEdCmd& c) {
             // Neither the left side 2 nor the operand kind 4 is known; both print nothing and
             // only the operator remains.
             P(c, {{0, 2}, {6, 4}});
         },
         "0 ◆ ステータスの操作 ◆ ＝"},
        {"state of a character", 23,
         [](cEdCmd& c) {
             P(c, {{0, 2}, {1, 3}, {2, 2}});
         },
         "0 ◆ ステータスの操作2 ◆ ターゲット2 の 飛行 を ON (ブロックに当たる) にする"},
        {"scale state from its lowest value", 23,
         [](cEdCmd& c) {
             P(c, {{1, 5}, {2, 2}});
         },
         "0 ◆ ステータスの操作2 ◆ 自分 の 巨大化 を ×4 にする"},
        {"scroll state of the system", 23,
         [](cEdCmd& c) {
             // For owner 5 parameter 1 picks the scroll axis and 2 its mode. Owner 6, in the next
             // row, prints nothing after the separator.
             P(c, {{0, 5}, {1, 1}, {2, 1}});
         },
         "0 ◆ ステータスの操作2 ◆ 縦スクロール を オートスクロール にする"},
        {"state of another owner", 23,
         [](cEdCmd& c) {
             P(c, {{0, 6}});
         },
         "0 ◆ ステータスの操作2 ◆"},
        {"vanish on screen", 24,
         [](cEdCmd& c) {
             P(c, {{0, 1}, {1, 3}, {2, 0}});
         },
         "0 ◆ 消滅 ◆ ショット 画面内 対象勢力3"},
        {"vanish children", 24,
         [](cEdCmd& c) {
             // Kind 2 prints its name alone: the value 3 in parameter 1, which gave 画面内 in the row
             // above, is ignored.
             P(c, {{0, 2}, {1, 3}});
         },
         "0 ◆ 消滅 ◆ 子以下のキャラ"},
        {"get item from the stage", 25,
         [](cEdCmd& c)
         {
             c.m_sTime = 4;
             P(c, {{0, 1}, {1, 1}});
         },
         "4 ◆ アイテムの取得 ◆ 「001 鍵」"},
        {"get item past its palette", 25,
         [](cEdCmd& c) {
             P(c, {{1, 5}});
         },
         "0 ◆ アイテムの取得 ◆ 「005 」"},
        {"graphic", 26,
         [](cEdCmd& c) {
             P(c, {{0, 1}});
         },
         "0 ◆ グラフィックの変更 ◆"},
        {"anime set", 27,
         [](cEdCmd& c) {
             P(c, {{0, 1}});
         },
         "0 ◆ 基本アニメセットの変更 ◆ 基本セット"},
        {"anime", 28,
         [](cEdCmd& c) {
             // The command's own time, 0, stands outside the brackets and the frames' sum, 20 + 30
             // = 50, inside.
             P(c, {{0, 1}});
         },
         "0(50) ◆ アニメの実行 ◆ 歩き"},
        {"anime held at 9999, parallel", 28,
         [](cEdCmd& c)
         {
             c.m_bParallel = 1;
             P(c, {{0, 2}});
         },
         "P-0(9999) ◆ アニメの実行 ◆ 長い"},
        {"effect", 29,
         [](cEdCmd& c) {
             P(c, {{0, 1}});
         },
         "0(35) ◆ エフェクトの実行 ◆ 爆発"},
        {"effect total past 16 bits", 29,
         [](cEdCmd& c) {
             P(c, {{0, 2}});
         },
         "0(-25536) ◆ エフェクトの実行 ◆ 大波"},
        {"effect erase, parallel", 29, [](cEdCmd& c) { c.m_bParallel = 1; },
         "P-0 ◆ エフェクトの実行 ◆ エフェクトの消去"},
        {"chara effect", 30,
         [](cEdCmd& c) {
             P(c, {{0, 1}});
         },
         "0(12) ◆ キャラエフェクトの実行 ◆ 揺れ"},
        {"chara effect there and back, looped", 30,
         [](cEdCmd& c) {
             // Mode 2 plays there and back and so doubles the length, 12 × 2 = 24. The loop flag
             // in parameter 2 adds its words but leaves the number alone.
             P(c, {{0, 1}, {1, 2}, {2, 1}});
         },
         "0(24) ◆ キャラエフェクトの実行 ◆ 揺れ 往復実行 ループ実行"},
        {"chara effect length as 16 bits", 30,
         [](cEdCmd& c) {
             P(c, {{0, 2}, {1, 1}});
         },
         "0(4464) ◆ キャラエフェクトの実行 ◆ 長揺れ 反転実行"},
        {"chara effect none", 30, [](cEdCmd&) {}, "0(0) ◆ キャラエフェクトの実行 ◆ なし"},
        {"screen effect", 31,
         [](cEdCmd& c) {
             P(c, {{0, 1}, {1, 2}});
         },
         "0(16) ◆ 画面エフェクトの実行 ◆ 暗転 往復実行"},
        {"picture until erased", 32,
         [](cEdCmd& c) {
             P(c, {{0, 1}});
         },
         "? ◆ ピクチャーの表示 ◆ 絵"},
        {"picture for ever", 32,
         [](cEdCmd& c) {
             // A picture shown for ever prints "P-" although this case leaves m_bParallel clear.
             P(c, {{0, 1}, {8, 1}});
         },
         "P-0(∞) ◆ ピクチャーの表示 ◆ 絵"},
        {"picture for a time, parallel", 32,
         [](cEdCmd& c)
         {
             c.m_bParallel = 1;
             P(c, {{0, 1}, {8, 2}, {9, 15}});
         },
         "P-0(15) ◆ ピクチャーの表示 ◆ 絵"},
        {"picture erase", 32,
         [](cEdCmd& c) {
             // Picture 0 means erase. As with the message, the time mode is ignored and "P-"
             // appears without the flag.
             P(c, {{8, 2}});
         },
         "P-0 ◆ ピクチャーの表示 ◆ ピクチャーの消去"},
        {"screen colour", 33,
         [](cEdCmd& c) {
             P(c, {{0, 255}, {1, 0}, {2, 16}, {3, 50}, {5, 20}});
         },
         "0(20) ◆ 画面の色を変更 ◆ R255 G0 B16 50%"},
        {"screen colour flashing", 33,
         [](cEdCmd& c) {
             // Parameter 6 turns flashing on and 7 counts the flashes, so the length is 3 × 4 =
             // 12. Without flashing, as in the row above, parameter 5 is the length by itself.
             P(c, {{3, 100}, {5, 3}, {6, 1}, {7, 4}});
         },
         "0(12) ◆ 画面の色を変更 ◆ R0 G0 B0 100% 瞬間表示 × 4"},
        {"screen colour back", 33,
         [](cEdCmd& c) {
             // Parameter 4 restores the colour: the colour values and the percentage are left out,
             // but the time stays.
             P(c, {{4, 1}, {5, 6}});
         },
         "0(6) ◆ 画面の色を変更 ◆ 元に戻す"},
        {"background", 34,
         [](cEdCmd& c) {
             P(c, {{0, 3}, {1, 2}});
         },
         "0 ◆ 背景の変更 ◆ 3番 を 反転(表示⇔非表示)"},
        {"sound", 35,
         [](cEdCmd& c) {
             P(c, {{0, 1}});
         },
         "0 ◆ 効果音の再生 ◆ ドン"},
        {"music", 36,
         [](cEdCmd& c) {
             P(c, {{0, 1}});
         },
         "0 ◆ BGMの再生 ◆ 曲"},
        {"code", 37, [](cEdCmd& c) { c.m_strText = "$A=1"; }, "0 ◆ コードの実行 ◆ $A=1"},
        {"arrange by a common variable", 38,
         [](cEdCmd& c) {
             // Parameter 0 is the type to arrange, 1 the item of that type, 2 the operator, 3 the
             // kind of source (0 a common variable, 2 a character variable) and 4 its index.
             P(c, {{0, 2}, {1, 4}, {2, 1}, {3, 0}, {4, 7}});
         },
         "0 ◆ アレンジ ◆ 次の 「直線移動」 の 角度 ＋ 「007 扉」"},
        {"arrange by a character variable", 38,
         [](cEdCmd& c) {
             // Here the index prints in front of the name, which has a number of its own: index 1
             // reads "001 2 キャラ変数-2". Type 22 prints the name alone.
             P(c, {{0, 2}, {3, 2}, {4, 1}});
         },
         "0 ◆ アレンジ ◆ 次の 「直線移動」 の 目標X(bl) ＝ 「001 2 キャラ変数-2」"},
        {"arrange by another source", 38,
         [](cEdCmd& c) {
             P(c, {{0, 2}, {3, 3}});
         },
         "0 ◆ アレンジ ◆ 次の 「直線移動」 の 目標X(bl) ＝"},
        {"arrange of a type without items", 38,
         [](cEdCmd& c) {
             // The wait has no items to arrange, so the error text replaces all the details.
             P(c, {{0, 1}});
         },
         "0 ◆ アレンジ ◆ ※不正です。設定を見直して下さい。"},
        {"loop", 39,
         [](cEdCmd& c) {
             // Parameter 0 is the number of rounds and 1 the number of commands; the text names
             // them the other way round.
             P(c, {{0, 3}, {1, 2}});
         },
         "0 ◆ ループ ◆ 後続 2 個のコマンドを 3 回繰り返す"},
    };
    for (const cLineCase& c : cases)
    {
        // Each row gets its own command, so no setting carries over to the next.
        cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, c.m_nType);
        c.m_Set(cmd);
        EXPECT_EQ(CharaLine(cmd), c.m_pszText) << c.m_pszName;
    }
}

TEST_F(CmdTextTest, ItemTypesShareTheFormattersUnderTheItemNames)
{
    cEdCmd flow = MakeCmd(CMD_FAMILY_ITEM, ITEMCMD_CHANGE_FLOW);
    flow.m_bParallel = 1;
    std::string str = "old";
    ItemCmdLineText(str, 0, &flow);
    EXPECT_EQ(str, "P-0 ◆ フローの変更 ◆");

    // Character type 35 becomes item type 35 - 15 = 20. The string still holds the previous line,
    // so this call must clear it too.
    cEdCmd sound = MakeCmd(CMD_FAMILY_ITEM, CMD_SOUND - ITEM_CMD_TYPE_OFFSET);
    P(sound, {{0, 1}});
    ItemCmdLineText(str, 0, &sound);
    EXPECT_EQ(str, "0 ◆ 効果音の再生 ◆ ドン");

    // The slots must hold the same function pointers: 2 pairs with 17 and 24 with 39. Type 1 is
    // left out because it has no twin.
    for (int nType = 2; nType < ITEMCMD_TYPES; ++nType)
        EXPECT_EQ(g_ItemCmdTextSlots[static_cast<size_t>(nType)],
                  g_CharaCmdTextSlots[static_cast<size_t>(nType + ITEM_CMD_TYPE_OFFSET)])
            << nType;
}

// A reference outside its table prints an empty piece while the fixed words, spaces and numbers
// around it stay, hence the doubled spaces in the expected texts.
TEST_F(CmdTextTest, DamagedReferencesPrintEmptyNames)
{
    const std::vector<cLineCase> cases = {
        {"turn past its table", 9,
         [](cEdCmd& c) {
             P(c, {{0, 99}});
         },
         "0 ◆ 向き変更 ◆ "},
        {"sword type past the database", 12,
         [](cEdCmd& c)
         {
             c.Shot()->m_cMoveType = 200;
             c.Shot()->m_nPower = 1;
         },
         "0 ◆ ソード ◆  威1"},
        {"anime past the database", 28,
         [](cEdCmd& c) {
             P(c, {{0, 50}});
         },
         "0(0) ◆ アニメの実行 ◆ "},
        {"negative effect", 29,
         [](cEdCmd& c) {
             // A negative index must not reach the list. It is not taken for the erase either,
             // which belongs to 0 alone.
             P(c, {{0, -1}});
         },
         "0(0) ◆ エフェクトの実行 ◆ "},
        {"screen effect past the database", 31,
         [](cEdCmd& c) {
             P(c, {{0, 9}, {1, 7}});
         },
         "0(0) ◆ 画面エフェクトの実行 ◆  "},
        {"variable past the list", 22,
         [](cEdCmd& c) {
             // Both indexes are past their lists, yet their numbers print, so the user can see
             // which reference is damaged. Operator 40 leaves nothing between its two spaces.
             P(c, {{0, 1}, {2, 5000}, {5, 40}, {6, 3}, {10, 1}, {11, 1200}});
         },
         "0 ◆ ステータスの操作 ◆ 「5000 」を  「1200 」"},
        {"status past its table", 22,
         [](cEdCmd& c) {
             P(c, {{3, 2}, {4, 77}});
         },
         "0 ◆ ステータスの操作 ◆ ターゲット2 の  を ＝ 0"},
        {"state past its table", 23,
         [](cEdCmd& c) {
             P(c, {{1, 9}, {2, 4}});
         },
         "0 ◆ ステータスの操作2 ◆ 自分 の  を  にする"},
        {"scroll axis past the table", 23,
         [](cEdCmd& c) {
             P(c, {{0, 5}, {1, 2}});
         },
         "0 ◆ ステータスの操作2 ◆  を  にする"},
        {"arrange item past the type's items", 38,
         [](cEdCmd& c) {
             // The type is valid, so its name prints even though item 99 does not exist. In the
             // next row the type itself is unknown and the error text replaces everything.
             P(c, {{0, 2}, {1, 99}, {3, 9}});
         },
         "0 ◆ アレンジ ◆ 次の 「直線移動」 の  ＝"},
        {"arrange type past the table", 38,
         [](cEdCmd& c) {
             P(c, {{0, 400}});
         },
         "0 ◆ アレンジ ◆ ※不正です。設定を見直して下さい。"},
        {"flow ID past its table", 16,
         [](cEdCmd& c) {
             P(c, {{0, 9}, {1, 2}, {2, 99}, {3, 9}});
         },
         "0 ◆ フローの操作 ◆  の 指定IDのフロー を  (ID:)"},
    };
    for (const cLineCase& c : cases)
    {
        cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, c.m_nType);
        c.m_Set(cmd);
        EXPECT_EQ(CharaLine(cmd), c.m_pszText) << c.m_pszName;
    }

    // A short parameter list reads as zeros; missing parts add nothing of their own.
    cEdCmd bare;
    // Built without MakeCmd, this command has an empty parameter list, no move and no shot.
    bare.m_cType = CMD_STRAIGHT_MOVE;
    bare.m_sTime = 6;
    EXPECT_EQ(CharaLine(bare), "6 ◆ 直線移動 ◆");
    // The time is still 6 but the line must begin with 0, so this type does not print m_sTime. The
    // missing parameter 0 reads as type 0, which has no items.
    bare.m_cType = CMD_ARRANGE;
    EXPECT_EQ(CharaLine(bare), "0 ◆ アレンジ ◆ ※不正です。設定を見直して下さい。");
}

TEST_F(CmdTextTest, TypesWithoutAFormatterGiveAnEmptyLine)
{
    // These are the empty slot, the first type past the table and two bytes that would be negative
    // as signed characters.
    for (int nType : {0, 40, 200, 255})
    {
        cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, CMD_WAIT);
        // The type is changed after MakeCmd, so CmdParamCount is asked only about a real type.
        cmd.m_cType = static_cast<unsigned char>(nType);
        EXPECT_EQ(CharaLine(cmd), "") << nType;
    }
    cEdCmd item = MakeCmd(CMD_FAMILY_ITEM, 2);
    for (int nType : {0, 25, 130})
    {
        item.m_cType = static_cast<unsigned char>(nType);
        std::string str = "old";
        ItemCmdLineText(str, 0, &item);
        EXPECT_EQ(str, "") << nType;
    }
    // A null command must still clear the old text, or a row would keep showing the line of
    // another command.
    std::string str = "old";
    CharaCmdLineText(str, 0, nullptr);
    EXPECT_EQ(str, "");
}

} // namespace
