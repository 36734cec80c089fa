/*
 * Holds the constant rows that say which settings of a character command can be arranged, and
 * serves them in two forms. A switch picks the rows for a command type; InitArrangeTable copies
 * them into a table held for the whole run, while ArrangeItemDefs and FindArrangeField go straight
 * to the constants. So the two lookups work before start-up has built the table, but readers of
 * ArrangeItemTable find it empty until then. Both forms keep the row order, which makes an item
 * number mean the same setting in either.
 */
#include "vocab/arrange_table.h"

namespace
{

using F = eArrangeField;

// Upper bound of the formation and move-type rows in the shot and summon lists. Clamping to
// 0..2147483647 changes only negative values, which become 0.
constexpr int INT_MAX32 = 2147483647;

// Short form for a row that stands for an element of m_vnParam: P(13) gives {F::Param, 13}, for
// which Record() answers Param and Width() 4. Rows such as {F::MoveAngle} leave m_nIndex at its
// default 0, since the index matters only for array fields.
constexpr cArrangeField P(int nParam)
{
    return {F::Param, nParam};
}

// 直線移動 and 突撃移動.
constexpr cArrangeItemDef s_LineMove[] = {
    {"目標X(bl)", -640, 640, {F::MoveTargetXBl}}, {"目標X(dot)", -640, 640, {F::MoveTargetXDot}},
    {"目標Y(bl)", -640, 640, {F::MoveTargetYBl}}, {"目標Y(dot)", -640, 640, {F::MoveTargetYDot}},
    {"角度", -7200, 7200, {F::MoveAngle}},        {"分身値による増加角度", -7200, 7200, {F::MoveAngleClone}},
};

// 誘導移動.
constexpr cArrangeItemDef s_GuidedMove[] = {
    {"誘導性能の悪さ", 0, 10, {F::MoveRadius}},
    {"分身値による増加誘導性能の悪さ", 0, 10, {F::MoveRadiusClone}},
    {"目標X(bl)", -640, 640, {F::MoveTargetXBl}},
    {"目標X(dot)", -640, 640, {F::MoveTargetXDot}},
    {"目標Y(bl)", -640, 640, {F::MoveTargetYBl}},
    {"目標Y(dot)", -640, 640, {F::MoveTargetYDot}},
};

// ショット. The formation and move-type items reach the largest 32-bit value: their real bounds
// depend on the command's formation and guidance kind and are looked up when the arrangement is
// applied.
constexpr cArrangeItemDef s_Shot[] = {
    {"グラフィック", 1, 120, {F::ShotGraphic}},
    {"Z座標", 0, 7, {F::ShotZ}},
    {"フォーメーション固有1", 0, INT_MAX32, {F::ShotFormParam, 0}},
    {"フォーメーション固有2", 0, INT_MAX32, {F::ShotFormParam, 1}},
    {"フォーメーション固有3", 0, INT_MAX32, {F::ShotFormParam, 2}},
    {"発射数", 1, 127, {F::ShotShotNum}},
    {"発射数に対する分身数", 0, 20, {F::ShotCloneNum}},
    {"角度のズレ", -7200, 7200, {F::ShotAngle}},
    {"分身値による角度のズレ", -7200, 7200, {F::ShotAngleClone}},
    {"分散角度", 0, 180, {F::ShotSpread}},
    {"発射位置のズレX(dot)", -640, 640, {F::ShotPosX}},
    {"分身値による発射位置のズレX(dot)", -640, 640, {F::ShotPosXClone}},
    {"発射位置のズレY(dot)", -640, 640, {F::ShotPosY}},
    {"分身値による発射位置のズレY(dot)", -640, 640, {F::ShotPosYClone}},
    {"勢力", 0, 7, {F::ShotSide}},
    {"移動タイプ固有1", 0, INT_MAX32, {F::ShotMoveParam, 0}},
    {"移動タイプ固有2", 0, INT_MAX32, {F::ShotMoveParam, 1}},
    {"移動タイプ固有3", 0, INT_MAX32, {F::ShotMoveParam, 2}},
    {"速度", -200, 200, {F::ShotSpeed}},
    {"分身値による増加速度", -200, 200, {F::ShotSpeedClone}},
    {"加速度", -200, 200, {F::ShotAccel}},
    {"分身値による増加加速度", -200, 200, {F::ShotAccelClone}},
    {"飛距離(hbl)", 0, 64, {F::ShotDistance}},
    {"分身値による増加飛距離", -40, 40, {F::ShotDistanceClone}},
    {"存在時間(1/10s)", 1, 999, {F::ShotLifeTime}},
    {"分身値よる増加存在時間", -99, 99, {F::ShotLifeTimeClone}},
    {"消滅値", 1, 9, {F::ShotVanishValue}},
    {"威力", -999999, 999999, {F::ShotPower}},
    {"衝撃", -20, 20, {F::ShotImpact}},
};

// ソード.
constexpr cArrangeItemDef s_Sword[] = {
    {"勢力", 0, 7, {F::ShotSide}},
    {"Z座標", 0, 7, {F::ShotZ}},
    {"威力", -999999, 999999, {F::ShotPower}},
    {"衝撃", -20, 20, {F::ShotImpact}},
};

// ブロック召喚.
constexpr cArrangeItemDef s_BlockSummon[] = {
    {"フォーメーション固有1", 0, INT_MAX32, {F::ShotFormParam, 0}},
    {"フォーメーション固有2", 0, INT_MAX32, {F::ShotFormParam, 1}},
    {"フォーメーション固有3", 0, INT_MAX32, {F::ShotFormParam, 2}},
    {"数", 1, 127, {F::ShotShotNum}},
    {"召喚位置のズレX(dot)", -640, 640, {F::ShotPosX}},
    {"召喚位置のズレY(dot)", -640, 640, {F::ShotPosY}},
};

// キャラ召喚. A summon keeps its lifetime in the shot record's distance field.
constexpr cArrangeItemDef s_CharaSummon[] = {
    {"存在時間(1/10s)", 1, 9999, {F::ShotDistance}},
    {"勢力", 0, 7, {F::ShotSide}},
    {"フォーメーション固有1", 0, INT_MAX32, {F::ShotFormParam, 0}},
    {"フォーメーション固有2", 0, INT_MAX32, {F::ShotFormParam, 1}},
    {"フォーメーション固有3", 0, INT_MAX32, {F::ShotFormParam, 2}},
    {"数", 1, 127, {F::ShotShotNum}},
    {"召喚位置のズレX(dot)", -640, 640, {F::ShotPosX}},
    {"召喚位置のズレY(dot)", -640, 640, {F::ShotPosY}},
};

// アイテム召喚.
constexpr cArrangeItemDef s_ItemSummon[] = {
    {"存在時間(1/10s)", 1, 9999, {F::ShotDistance}},
    {"フォーメーション固有1", 0, INT_MAX32, {F::ShotFormParam, 0}},
    {"フォーメーション固有2", 0, INT_MAX32, {F::ShotFormParam, 1}},
    {"フォーメーション固有3", 0, INT_MAX32, {F::ShotFormParam, 2}},
    {"数", 1, 127, {F::ShotShotNum}},
    {"召喚位置のズレX(dot)", -640, 640, {F::ShotPosX}},
    {"召喚位置のズレY(dot)", -640, 640, {F::ShotPosY}},
};

// ステージクリア.
constexpr cArrangeItemDef s_StageClear[] = {
    {"次のステージの番号", 1, 99, P(1)},
    {"次のステージの初期位置X(bl)", 0, 999, P(6)},
    {"次のステージの初期位置Y(bl)", 0, 999, P(7)},
    {"クリア後のワールドマップの位置X", 0, 999, P(3)},
    {"クリア後のワールドマップの位置Y", 0, 999, P(4)},
};

// メッセージ.
constexpr cArrangeItemDef s_Message[] = {
    {"メッセージID", 0, 999, P(13)},
    {"座標X(bl)", 0, 20, P(1)},
    {"座標Y(bl)", 0, 15, P(2)},
    {"表示位置のズレX(dot)", -999, 999, P(3)},
    {"表示位置のズレY(dot)", -999, 999, P(4)},
};

// ワープ.
constexpr cArrangeItemDef s_Warp[] = {
    {"距離(hbl)", 0, 64, {F::MoveDistance}},
    {"分身値による増加距離(hbl)", -40, 40, {F::MoveDistanceClone}},
    {"目標X(bl)", -640, 640, {F::MoveTargetXBl}},
    {"目標Y(bl)", -640, 640, {F::MoveTargetYBl}},
    {"目標Xのズレ(dot)", -640, 640, {F::MoveTargetXDot}},
    {"目標Yのズレ(dot)", -640, 640, {F::MoveTargetYDot}},
};

// ターゲットの設定.
constexpr cArrangeItemDef s_Target[] = {
    {"対象勢力", 0, 7, P(2)},
    {"対象キャラID", 0, 99, P(10)},
    {"キャラ変数と比較する数値", -999999, 999999, P(13)},
};

// ステータスの操作.
constexpr cArrangeItemDef s_Status[] = {
    {"乱数の最小値", -999999, 999999, P(8)},
    {"乱数の最大値", -999999, 999999, P(9)},
};

// 消滅.
constexpr cArrangeItemDef s_Vanish[] = {
    {"対象勢力", 0, 7, P(1)},
};

// グラフィックの変更.
constexpr cArrangeItemDef s_Graphic[] = {
    {"グラフィック", 1, 119, P(1)},
    {"ズレ", -999, 999, P(2)},
};

// エフェクトの実行.
constexpr cArrangeItemDef s_Effect[] = {
    {"座標X(bl)", 0, 511, P(2)},
    {"座標Y(bl)", 0, 511, P(3)},
    {"表示位置のズレX(dot)", -999, 999, P(4)},
    {"表示位置のズレY(dot)", -999, 999, P(5)},
    {"表示倍率(%)", 1, 1000, P(6)},
};

// ピクチャーの表示. The picture command keeps its picture ID in parameter 13, as the message
// command keeps its message ID, so the ID item is arranged there too.
constexpr cArrangeItemDef s_Picture[] = {
    {"ピクチャーID", 0, 999, P(13)},
    {"座標X(bl)", 0, 511, P(2)},
    {"座標Y(bl)", 0, 511, P(3)},
    {"表示位置のズレX(dot)", -999, 999, P(4)},
    {"表示位置のズレY(dot)", -999, 999, P(5)},
    {"表示倍率(%)", 1, 1000, P(7)},
};

// 画面の色を変更.
constexpr cArrangeItemDef s_ScreenColour[] = {
    {"R", 0, 255, P(0)},
    {"G", 0, 255, P(1)},
    {"B", 0, 255, P(2)},
    {"%", 0, 100, P(3)},
};

// 背景の変更.
constexpr cArrangeItemDef s_Background[] = {
    {"背景番号", 1, 8, P(0)},
};

// The items of each command type; the types not listed have none.
constexpr std::span<const cArrangeItemDef> ItemsOfType(int nType)
{
    // Each array turns into a span that carries its own length, so a row added to an array needs
    // no count changed elsewhere. The arrays have static storage, so a returned span stays valid
    // for the whole run.
    switch (nType)
    {
        // Types 2 and 5 share one list, so a change to its rows affects both.
        case 2:
        case 5:
            return s_LineMove;
        case 6:
            return s_GuidedMove;
        case 11:
            return s_Shot;
        case 12:
            return s_Sword;
        case 13:
            return s_BlockSummon;
        case 14:
            return s_CharaSummon;
        case 15:
            return s_ItemSummon;
        case 17:
            return s_StageClear;
        case 19:
            return s_Message;
        case 20:
            return s_Warp;
        case 21:
            return s_Target;
        case 22:
            return s_Status;
        case 24:
            return s_Vanish;
        case 26:
            return s_Graphic;
        case 29:
            return s_Effect;
        case 32:
            return s_Picture;
        case 33:
            return s_ScreenColour;
        case 34:
            return s_Background;
        default:
            // The empty span also answers for negative numbers and for 40 and above, so callers
            // need no range check of their own before asking.
            return {};
    }
}

// Only code in this unnamed namespace's file can get the table for writing; others receive it
// const through ArrangeItemTable.
cArrangeTable& MutableArrangeTable()
{
    // Constructed on the first call, which lets initialisers of other static objects ask for the
    // table whatever order they run in.
    static cArrangeTable s_Table;
    return s_Table;
}

} // namespace

// The reference itself stays good across a rebuild, because the table object is never replaced.
// The lists and items inside it are, so they should be looked up again after InitArrangeTable.
const cArrangeTable& ArrangeItemTable()
{
    return MutableArrangeTable();
}

// Copies the constant rows type by type. Nothing may be reading the table while this runs, since
// the old lists are dropped first and the new ones appear one after another.
void InitArrangeTable()
{
    cArrangeTable& table = MutableArrangeTable();
    table.clear();
    // All 40 lists must exist before the loop reaches them through At. A type without items keeps
    // its empty list, so that the index into the table is always the command type itself.
    table.resize(ARRANGE_TYPE_COUNT);
    for (int nType = 0; nType < ARRANGE_TYPE_COUNT; ++nType)
    {
        const std::span<const cArrangeItemDef> defs = ItemsOfType(nType);
        cVector<cArrangeItem>& items = table.At(nType);
        // Sized once from the row count, so that the loop below can assign by index; for type 0,
        // which has no rows, this gives 0 and the loop does nothing.
        items.resize(defs.size());
        for (size_t i = 0; i < defs.size(); ++i)
        {
            // The name is copied into a std::string owned by the item, whereas the constant row
            // only points at a literal.
            items[i].m_strName = defs[i].m_pszName;
            items[i].m_nLowest = defs[i].m_nLowest;
            items[i].m_nHighest = defs[i].m_nHighest;
            items[i].m_Field = defs[i].m_Field;
        }
    }
}

// Reads the constants, not the built table, so the result does not depend on whether
// InitArrangeTable has run.
std::span<const cArrangeItemDef> ArrangeItemDefs(int nType)
{
    return ItemsOfType(nType);
}

// Takes the row at position nItem, counted from 0. For type 17, item 1 is the second stage-clear
// row and gives P(6), while item 5 gives null because that list has five rows.
const cArrangeField* FindArrangeField(int nType, int nItem)
{
    const std::span<const cArrangeItemDef> defs = ItemsOfType(nType);
    // The sign is tested before the cast to size_t, so the second comparison sees only real
    // positions. For a type without items the size is 0 and every nItem is refused.
    if (nItem < 0 || static_cast<size_t>(nItem) >= defs.size())
        return nullptr;
    // Points into constant static data, so the caller may keep the pointer but must not free it.
    return &defs[nItem].m_Field;
}
