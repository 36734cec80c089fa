/*
 * Supplies the texts of the stage and system settings choices and wraps each list in a constant
 * table. A setting is known by its position in the list, and the wording shown to the user can
 * differ from the number that position stands for.
 */
#include "vocab/settings_tables.h"

namespace
{

constexpr const char* s_ResizeX[] = {"右方向へ拡張（または右を削除）", "左方向へ拡張（または左を削除）", ""};
constexpr const char* s_ResizeY[] = {"下方向へ拡張（または下を削除）", "上方向へ拡張（または上を削除）", ""};
// Levels 11 to 19 are the fast ones: the speed limit stays at 600 while the sub-steps start again.
constexpr const char* s_HitLevel[] = {
    "レベル1 (速度制限=60)",  "レベル2 (速度制限=120)",  "レベル3 (速度制限=180)", "レベル4 (速度制限=240)",
    "レベル5 (速度制限=300)", "レベル6 (速度制限=360)",  "レベル7 (速度制限=420)", "レベル8 (速度制限=480)",
    "レベル9 (速度制限=540)", "レベル10 (速度制限=600)", "レベル1 (速度制限=600)", "レベル2 (速度制限=600)",
    "レベル3 (速度制限=600)", "レベル4 (速度制限=600)",  "レベル5 (速度制限=600)", "レベル6 (速度制限=600)",
    "レベル7 (速度制限=600)", "レベル8 (速度制限=600)",  "レベル9 (速度制限=600)", "",
};
// Position 0 follows the stage's hit-test level. Positions 1 to 5 cover speeds up to 60 times the
// position, so 3 reaches 180.
constexpr const char* s_ShotHitPrecision[] = {
    "最大 (当たり判定レベルと同じ)",
    "1 (対応速度=60)",
    "2 (対応速度=最大120)",
    "3 (対応速度=最大180)",
    "4 (対応速度=最大240)",
    "5 (対応速度=最大300)",
    "",
};
constexpr const char* s_HitPos[] = {"中央", "下", ""};
// Must keep the order of s_HitPos, since both name the same setting.
constexpr const char* s_HitPosShort[] = {"中", "下", ""};
constexpr const char* s_HitShow[] = {"表示しない", "表示する", "枠のみ表示", ""};
constexpr const char* s_HitColour[] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};
constexpr const char* s_BmpFormat[] = {"256色(8bit) カラーパレットあり", "1677万色(24bit) カラーパレットなし",
                                       ""};
constexpr const char* s_D3DDepth[] = {"32bit(1677万色)", "16bit(32768色)", ""};
// The first two depths match s_D3DDepth; 8 bits is added at the end, so the shared positions
// agree.
constexpr const char* s_DDDepth[] = {"32bit(1677万色)", "16bit(32768色)", "8bit(256色)", ""};

} // namespace

constinit const cTextTable g_ResizeXTable(s_ResizeX);
constinit const cTextTable g_ResizeYTable(s_ResizeY);
// The printed level is not the stored one past position 9: position 10 is level 11 but reads "レベル1
// (速度制限=600)".
constinit const cTextTable g_HitLevelTable(s_HitLevel);
constinit const cTextTable g_ShotHitPrecisionTable(s_ShotHitPrecision);
constinit const cTextTable g_HitPosTable(s_HitPos);
constinit const cTextTable g_HitPosShortTable(s_HitPosShort);
constinit const cTextTable g_HitShowTable(s_HitShow);
constinit const cTextTable g_HitColourTable(s_HitColour);
constinit const cTextTable g_BmpFormatTable(s_BmpFormat);
constinit const cTextTable g_D3DDepthTable(s_D3DDepth);
constinit const cTextTable g_DDDepthTable(s_DDDepth);
