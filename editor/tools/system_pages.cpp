// Pages 3 to 8 of the system settings sheet.
#include "editor/tools/system_sheet.h"

#include "common/file_dialogs.h"
#include "common/message_box.h"
#include "common/music.h"
#include "common/path_helpers.h"
#include "editor/commands/db_name_list.h"
#include "editor/shell/editor_records.h"
#include "project/database.h"
#include "project/system_data.h"
#include "vocab/settings_tables.h"

#include <string>

namespace
{

// ---- page 3 ---------------------------------------------------------------------------------

constexpr int kStockChecks[SYS_HERO_PROPERTIES] = {1327, 1328, 1329, 1330, 1331, 1332, 1333, 1334, 1335,
                                                   1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344,
                                                   1345, 1346, 1347, 1348, 1408, 1416, 1417};
// Reset check of property i is 1457 + i, while the stock checks need the table above: property 24
// pairs stock check 1417 with reset check 1481.
constexpr int kResetCheckFirst = 1457;

// Control ids count within one dialog template: 1358 is a sound edit here and a status check on
// page 4, so an id must be looked up on its own page.
struct cSoundRow
{
    int m_nEdit, m_nBrowse, m_nPlay;
};
constexpr cSoundRow kSoundRows[SYS_SOUNDS] = {
    {1355, 1356, 1357}, {1358, 1359, 1360}, {1361, 1362, 1363}, {1364, 1365, 1366}, {1367, 1368, 1369},
    {1370, 1371, 1372}, {1373, 1374, 1375}, {1376, 1377, 1378}, {1379, 1380, 1381}, {1382, 1383, 1384},
    {1385, 1386, 1387}, {1388, 1389, 1390}, {1391, 1392, 1393}, {1394, 1395, 1396}, {1397, 1398, 1399},
    {1400, 1401, 1402}, {1405, 1406, 1407},
};

struct cMusicRow
{
    int m_nCombo, m_nPlay, m_nLoop;
};
// The row number is also the index into m_vnBgm and m_bbBgmLoop. Combo and play ids swap order
// after the first row, so neither can be computed from the other.
constexpr cMusicRow kMusicRows[SYS_MUSIC] = {
    {1349, 1350, 1453}, {1352, 1351, 1454}, {1354, 1353, 1455}, {1404, 1403, 1456}};

constexpr int IDC_BMP_FORMAT = 1409;
// The spin of each edit is the next id, 1411, 1413 and 1415; the constructor relies on this when
// it passes kTransEdits[i] + 1.
constexpr int kTransEdits[3] = {1410, 1412, 1414};

// ---- page 4 ---------------------------------------------------------------------------------

struct cStatusRow
{
    // An id of 0 means the row has no such control, and the constructor then skips the binding.
    // m_nMaxDigits is not an id but the upper limit of the digits edit.
    int m_nShow, m_nSymbol, m_nText, m_nDigits, m_nDigitsSpin, m_nMaxDigits, m_nShowNumber;
};
constexpr cStatusRow kStatusRows[SYS_STATUS_ITEMS] = {
    {1358, 1359, 1002, 1360, 1373, 9, 0}, {1361, 1362, 1003, 1363, 1323, 9, 0},
    {1364, 1365, 1004, 0, 0, 0, 1369},    {1367, 1368, 1005, 0, 0, 0, 1391},
    {1370, 1371, 1006, 1372, 1326, 2, 0},
};

struct cMenuRow
{
    int m_nCheck, m_nEdit;
};
constexpr cMenuRow kTitleMenu[SYS_TITLE_MENU] = {{1374, 1007}, {1375, 1008}, {1376, 1009}, {1377, 1010},
                                                 {1378, 1011}, {1379, 1012}, {1383, 1016}};
constexpr cMenuRow kMapMenu[SYS_MAP_MENU] = {{1380, 1013}, {1381, 1014}, {1382, 1015}, {1390, 1023}};
constexpr cMenuRow kOptionMenu[SYS_OPTION_MENU] = {{1384, 1017}, {1385, 1018}, {1386, 1019},
                                                   {1387, 1020}, {1388, 1021}, {1389, 1022}};
// The same id as the check in the fourth row of kOptionMenu. Both must change together, or the
// ranking kinds would follow the wrong check.
constexpr int IDC_RANKING_ENTRY = 1387;
constexpr int kRankKindFirst = 1024;

// The unit combos of the bar limits: the value itself (two spaces) or percent.
const char* const kBarUnits[] = {"  ", "％", ""};

// ---- page 5 ---------------------------------------------------------------------------------

constexpr int kTermFirst = 1375;
// Length limit handed to AddText for term nIndex. The test for 16 has to come before the one for
// 25, which would otherwise give it 12. So 9 gives 8, 10 gives 12, 16 gives 24, 24 gives 12 and 25
// gives 16.
int TermLimit(int nIndex)
{
    if (nIndex < 10)
        return 8;
    if (nIndex == 16)
        return 24;
    return nIndex < 25 ? 12 : 16;
}

// ---- page 6 ---------------------------------------------------------------------------------

struct cIniRow
{
    // m_nDefault names one control that is bound as a number or as a text, depending on the
    // entry's kind. m_nSpin is used for the number alone, and 0 stands for no spin.
    int m_nKey, m_nDefault, m_nSpin;
};
constexpr cIniRow kIniRows[INIKEY_COUNT] = {
    {1418, 1423, 1424}, {1419, 1426, 1427}, {1420, 1428, 1429}, {1421, 1430, 1431}, {1422, 1425, 1434},
    {1432, 1433, 1437}, {1435, 1436, 1440}, {1438, 1439, 1443}, {1441, 1442, 0},    {1444, 1445, 1446},
};

// Row i of the table is bound to command i of the menu, so the order of the rows must match the
// order of the commands in the system data.
void AddMenu(cSysPage& page, cVector<cCmd>& menu, const cMenuRow* pRows, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        cCmd& cmd = *SysElement(menu, i);
        AddCheck(page.m_vChecks, pRows[i].m_nCheck, &cmd.m_nEnabled);
        AddText(page.m_vTexts, pRows[i].m_nEdit, &cmd.m_strText, 8, 1);
    }
}

// Greys the text of each entry whose check is off. It reads the check on the screen, so it follows
// a click before anything is applied.
void EnableMenu(cSysPage& page, const cMenuRow* pRows, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        page.EnableId(pRows[i].m_nEdit, page.IsChecked(pRows[i].m_nCheck));
}

} // namespace

// ---- cSysPage3 --------------------------------------------------------------------------------

cSysPage3::cSysPage3(cDlg* pParent, cWindowList* pRegistry) : cSysPageOf(IDD_SYS_PAGE3, pParent, pRegistry, 0)
{
    cSystemData& d = g_SystemData;
    for (int i = 0; i < SYS_HERO_PROPERTIES; ++i)
    {
        AddCheck(m_vByteChecks, kStockChecks[i], SysElement(d.m_bbStock, i));
        AddCheck(m_vByteChecks, kResetCheckFirst + i, SysElement(d.m_bbResetAfterDeath, i));
    }
    for (int i = 0; i < SYS_SOUNDS; ++i)
    {
        AddText(m_vTexts, kSoundRows[i].m_nEdit, SysElement(d.m_vstrSound, i), 260, 0);
        // Browse and play buttons carry no data, so they are bound by id alone; their clicks
        // arrive in OnButton.
        for (int nId : {kSoundRows[i].m_nBrowse, kSoundRows[i].m_nPlay})
        {
            m_vButtons.emplace_back();
            m_vButtons.back().m_Bind.SetId(nId);
        }
    }
    // The combos show this member list, headed by the "none" entry. PlayMusic uses a combo's
    // position directly as an index into g_Database.m_vBgm, so the list has to keep the database's
    // order.
    FillDbNameList(m_vBgmTexts, g_Database.m_vBgm, "なし", 0, 3, 0);
    for (int i = 0; i < SYS_MUSIC; ++i)
    {
        m_vCombos.emplace_back();
        m_vCombos.back().m_Bind.Set(kMusicRows[i].m_nCombo, SysElement(d.m_vnBgm, i), &m_vBgmTexts, 0);
        AddCheck(m_vByteChecks, kMusicRows[i].m_nLoop, SysElement(d.m_bbBgmLoop, i));
        m_vButtons.emplace_back();
        m_vButtons.back().m_Bind.SetId(kMusicRows[i].m_nPlay);
    }
    m_vCombos.emplace_back();
    m_vCombos.back().m_Bind.Set(IDC_BMP_FORMAT, &d.m_nBmpFormat, g_BmpFormatTable.Data(), 0);
    unsigned char* apTrans[3] = {&d.m_cTransR, &d.m_cTransG, &d.m_cTransB};
    // The template argument is spelled out because the literals 0 and 255 are int and would clash
    // with the unsigned char pointer when the type is deduced. The limits are the full range of
    // the byte behind each edit.
    for (int i = 0; i < 3; ++i)
        AddValue<unsigned char>(m_vByteValues, kTransEdits[i], kTransEdits[i] + 1, apTrans[i], 0, 255);
}

void cSysPage3::UpdateEnables()
{
    if (!m_hWnd)
        return;
    // A reset flag can be edited only while its property is in stock: unticking 1328 greys 1458.
    // The greyed check keeps its tick, since nothing here clears it.
    for (int i = 0; i < SYS_HERO_PROPERTIES; ++i)
        EnableId(kResetCheckFirst + i, IsChecked(kStockChecks[i]));
    // Asks the combo and not g_SystemData, which still holds the old format until the sheet is
    // applied. The three edits are open at position 1 and greyed at any other.
    const bool b24 = FindCtrlById(m_vCombos, IDC_BMP_FORMAT)->m_Ctrl.GetData() == 1;
    for (int nId : kTransEdits)
        EnableId(nId, b24);
}

// Check boxes report BN_CLICKED as well, so ids from outside both tables arrive here and match no
// row.
void cSysPage3::OnButton(WORD wId)
{
    for (int i = 0; i < SYS_SOUNDS; ++i)
    {
        if (wId == kSoundRows[i].m_nBrowse)
            BrowseSound(i);
        else if (wId == kSoundRows[i].m_nPlay)
            PlaySound(i);
    }
    for (int i = 0; i < SYS_MUSIC; ++i)
        if (wId == kMusicRows[i].m_nPlay)
            PlayMusic(i);
}

void cSysPage3::BrowseSound(int nRow)
{
    char szPath[260] = "";
    // The filter is a list of name and pattern pairs, each ended by a zero and the whole by an
    // empty string, hence the embedded and doubled zeros. Cancelling leaves the edit as it was.
    if (!ChooseOpenFiles(m_hWnd, szPath, sizeof szPath, "wave\\", "効果音の選択",
                         "WaveFile ( *.wav )\0*.wav\0\0", "wav", false, nullptr))
        return;
    // The path is rewritten in place. If it cannot be made relative, the choice is dropped and the
    // edit keeps its text.
    if (!MakeRelativePath(szPath))
        return;
    // Into the edit: OK or Apply stores it.
    FindCtrlById(m_vTexts, kSoundRows[nRow].m_nEdit)->m_Ctrl.SetText(szPath);
}

// Plays what the edit shows now, applied or not. An empty edit is no error and stays silent; a
// file that fails to play brings up the box.
void cSysPage3::PlaySound(int nRow)
{
    std::string strText;
    FindCtrlById(m_vTexts, kSoundRows[nRow].m_nEdit)->m_Ctrl.GetText(strText);
    if (strText.empty())
        return;
    // The player may rewrite the extension of the path it is given: a copy of the edit's text.
    std::string strPath = strText;
    if (!g_Mci.PlayFile(m_hWnd, 0, strPath.data(), 0))
        ErrorBox("読み込み失敗！");
}

void cSysPage3::PlayMusic(int nRow)
{
    const int nIndex = FindCtrlById(m_vCombos, kMusicRows[nRow].m_nCombo)->m_Ctrl.GetData();
    const cVector<cEdBgm>& vBgm = g_Database.m_vBgm;
    // Position 0 is the "none" entry, and a position at or past the end has no song in the
    // database. Both return without a message; with 5 entries, 1 to 4 can play.
    if (nIndex < 1 || nIndex >= vBgm.Count())
        return;
    // Looping, as every other music preview of the editor: the sheet's close stops it.
    if (!g_Music.SetSong(0, vBgm.At(nIndex).m_strPath.c_str()) || !g_Music.Play(0, 0, 1, 0, 1))
        ErrorBox("読み込み失敗！");
}

// ---- cSysPage4 --------------------------------------------------------------------------------

cSysPage4::cSysPage4(cDlg* pParent, cWindowList* pRegistry) : cSysPageOf(IDD_SYS_PAGE4, pParent, pRegistry, 0)
{
    cSystemData& d = g_SystemData;
    for (int i = 0; i < SYS_STATUS_ITEMS; ++i)
    {
        const cStatusRow& row = kStatusRows[i];
        cSysStatusItem& item = *SysElement(d.m_vStatus, i);
        AddCheck(m_vChecks, row.m_nShow, &item.m_nShow);
        AddCheck(m_vChecks, row.m_nSymbol, &item.m_nSymbol);
        AddText(m_vTexts, row.m_nText, &item.m_strText, 5, 1);
        // The first two items take 1 to 9 digits and the last takes 1 or 2. The two items between
        // have id 0 here and offer a show-number check instead.
        if (row.m_nDigits)
            AddValue(m_vValues, row.m_nDigits, row.m_nDigitsSpin, &item.m_nMaxDigits, 1, row.m_nMaxDigits);
        if (row.m_nShowNumber)
            AddCheck(m_vChecks, row.m_nShowNumber, &item.m_nShowNumber);
    }
    // Items 2 and 3 are the two with a bar, so their limits and units are bound outside the loop.
    // The fixed indices must follow kStatusRows if its rows are ever reordered.
    cSysStatusItem& hp = *SysElement(d.m_vStatus, 2);
    cSysStatusItem& sp = *SysElement(d.m_vStatus, 3);
    AddValue(m_vValues, 1392, 1327, &hp.m_nBarThreshold, 0, 999999);
    AddValue(m_vValues, 1393, 1328, &sp.m_nBarThreshold, 0, 999999);
    m_vCombos.resize(2);
    // The stored unit is the position in kBarUnits: 0 for the plain value, 1 for percent.
    // Reordering that list would change the meaning of saved files.
    m_vCombos[0].m_Bind.Set(1463, &hp.m_nThresholdUnit, kBarUnits, 0);
    m_vCombos[1].m_Bind.Set(1464, &sp.m_nThresholdUnit, kBarUnits, 0);
    AddMenu(*this, d.m_vTitleMenu, kTitleMenu, SYS_TITLE_MENU);
    AddMenu(*this, d.m_vMapMenu, kMapMenu, SYS_MAP_MENU);
    AddMenu(*this, d.m_vOptionMenu, kOptionMenu, SYS_OPTION_MENU);
    for (int i = 0; i < SYS_RANKING_KINDS; ++i)
        AddText(m_vTexts, kRankKindFirst + i, SysElement(d.m_vstrRankingKind, i), 16, 1);
    AddCheck(m_vChecks, 1366, &d.m_nTitlePicture);
}

void cSysPage4::UpdateEnables()
{
    if (!m_hWnd)
        return;
    for (const cStatusRow& row : kStatusRows)
    {
        const bool bShow = IsChecked(row.m_nShow);
        EnableId(row.m_nSymbol, bShow);
        // The text gives way to the symbol: with show and symbol both ticked, the symbol check
        // stays open and the text is greyed. Without show, both are greyed.
        EnableId(row.m_nText, bShow && !IsChecked(row.m_nSymbol));
        if (row.m_nDigits)
            EnableId(row.m_nDigits, bShow);
    }
    EnableMenu(*this, kTitleMenu, SYS_TITLE_MENU);
    EnableMenu(*this, kMapMenu, SYS_MAP_MENU);
    EnableMenu(*this, kOptionMenu, SYS_OPTION_MENU);
    // This check is also an option menu row, so one click switches its own text 1020, through
    // EnableMenu, and the edits of the ranking kinds from 1024 up.
    const bool bRanking = IsChecked(IDC_RANKING_ENTRY);
    for (int i = 0; i < SYS_RANKING_KINDS; ++i)
        EnableId(kRankKindFirst + i, bRanking);
}

// ---- cSysPage5 --------------------------------------------------------------------------------

cSysPage5::cSysPage5(cDlg* pParent, cWindowList* pRegistry) : cSysPageOf(IDD_SYS_PAGE5, pParent, pRegistry, 0)
{
    // Edit ids run on from 1375 in term order: term 16 is edit 1391 with a limit of 24. A term
    // inserted in the middle would shift both the edits and the limits.
    for (int i = 0; i < SYS_TERMS; ++i)
        AddText(m_vTexts, kTermFirst + i, SysElement(g_SystemData.m_vstrTerm, i), TermLimit(i), 1);
}

// ---- cSysPage6 --------------------------------------------------------------------------------

cSysPage6::cSysPage6(cDlg* pParent, cWindowList* pRegistry) : cSysPageOf(IDD_SYS_PAGE6, pParent, pRegistry, 0)
{
    cSystemData& d = g_SystemData;
    for (int i = 0; i < INIKEY_COUNT; ++i)
    {
        const cIniRow& row = kIniRows[i];
        cIniEntry& entry = *SysElement(d.m_vIni, i);
        AddText(m_vTexts, row.m_nKey, &entry.m_strKey, 64, 1);
        // The kind the file gave decides the default's control; an unknown kind gets none.
        if (entry.m_nKind == cIniEntry::KIND_INT)
            AddValue(m_vValues, row.m_nDefault, row.m_nSpin, &entry.m_nIntDefault, 0, 99);
        else if (entry.m_nKind == cIniEntry::KIND_TEXT)
            AddText(m_vTexts, row.m_nDefault, &entry.m_strTextDefault, 260, 0);
    }
    m_vCombos.resize(2);
    m_vCombos[0].m_Bind.Set(1466, &d.m_nD3DDepth, g_D3DDepthTable.Data(), 0);
    m_vCombos[1].m_Bind.Set(1467, &d.m_nDDDepth, g_DDDepthTable.Data(), 0);
}

// ---- cSysPage7, cSysPage8 ---------------------------------------------------------------------

cSysPage7::cSysPage7(cDlg* pParent, cWindowList* pRegistry) : cSysPageOf(IDD_SYS_PAGE7, pParent, pRegistry, 1)
{
    cSystemData& d = g_SystemData;
    // The ids jump from 1359 to 1364, so each switch is paired with its id by hand and not by
    // counting up from a first one.
    const std::pair<int, int*> aChecks[] = {
        {1358, &d.m_nCompat212},       {1359, &d.m_nCompat260},     {1364, &d.m_nCompat523},
        {1365, &d.m_nCompat554},       {1366, &d.m_nCompat616},     {1367, &d.m_nCompat668},
        {1368, &d.m_nCompat676},       {1369, &d.m_nCompat694},     {1370, &d.m_nCompat696},
        {1371, &d.m_nCompat720},       {1372, &d.m_nCompat722},     {1373, &d.m_nCompat732},
        {1374, &d.m_nCompat734},       {1375, &d.m_nCompat747},     {1376, &d.m_nCompat751},
        {1377, &d.m_nCompat759Damage}, {1378, &d.m_nCompat759Shot},
    };
    for (const auto& check : aChecks)
        AddCheck(m_vChecks, check.first, check.second);
}

// Owns the apply like page 7, so a press of OK reaches ApplyAll even through this page, and its
// closing restores the editor.
cSysPage8::cSysPage8(cDlg* pParent, cWindowList* pRegistry) : cSysPageOf(IDD_SYS_PAGE8, pParent, pRegistry, 1)
{
    AddCheck(m_vChecks, 1485, &g_SystemData.m_nCompat759Move);
    AddCheck(m_vChecks, 1486, &g_SystemData.m_nCompat772);
}
