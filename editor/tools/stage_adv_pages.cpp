// The two advanced pages of the stage settings sheet and the background layer dialog.
#include "editor/shell/modal_dlg.h"
#include "editor/tools/stage_sheet.h"

#include "common/file_dialogs.h"
#include "common/path_helpers.h"
#include "editor/shell/project_load.h"
#include "project/stage.h"
#include "vocab/settings_tables.h"

#include <commctrl.h>

namespace
{

// One hit box row of page 242: width and height edits with their up-downs, the range of both, and
// the position combo (0: none) with its member.
struct cHitBoxRow
{
    int m_nLabelId;
    int m_nWidthId, m_nHeightId;
    int m_nWidthSpin, m_nHeightSpin;
    // Upper limit of both width and height; the page's constructor sets the lower one to 1.
    int m_nMax;
    // Points at two neighbouring ints inside the stage, so the row may be thrown away once the
    // controls are bound.
    int* m_pBox; // width, height
    int m_nPosId;
    // Null in rows whose m_nPosId is 0; the id is tested before this is used.
    int* m_pPos;
    // The defaults the label shows.
    int m_nDefWidth, m_nDefHeight, m_nDefPos;
};

// The rows in the order of the template's labels; the members as the stage keeps them (the block
// boxes walking then flying in one array, the character boxes' positions walking then flying).
std::vector<cHitBoxRow> HitBoxRows(cStage& s)
{
    // Each row reads label, width edit, height edit, width up-down, height up-down, maximum, box,
    // position combo, position, defaults. In the first, edit 1312 goes with up-down 1313 and edit
    // 11232 with 11177. A box at element 2 is the flying pair, elements 2 and 3 of the array.
    return {
        {12862, 1312, 11232, 1313, 11177, 32, &s.m_nHeroBlockBox[0], 1314, &s.m_nHeroBlockBoxPos[0], 16, 24,
         1},
        {12863, 1315, 11237, 1316, 11182, 32, &s.m_nHeroBlockBox[2], 1317, &s.m_nHeroBlockBoxPos[1], 16, 16,
         0},
        {12860, 1270, 11224, 1271, 11169, 32, s.m_nHeroCharaBox, 1286, &s.m_nHeroCharaBoxPos[0], 16, 24, 1},
        {12861, 1304, 11230, 1305, 11175, 32, s.m_nHeroFlyCharaBox, 1306, &s.m_nHeroCharaBoxPos[1], 16, 16,
         0},
        {1287, 1272, 11225, 1273, 11170, 32, s.m_nHeroItemBox, 0, nullptr, 16, 16, -1},
        {1290, 1276, 11226, 1277, 11171, 32, s.m_nHeroShotBox, 0, nullptr, 12, 8, -1},
        {1326, 1320, 11238, 1321, 11183, 32, &s.m_nEnemyBlockBox[0], 1322, &s.m_nEnemyBlockBoxPos[0], 16, 24,
         1},
        {1327, 1323, 11239, 1324, 11184, 32, &s.m_nEnemyBlockBox[2], 1325, &s.m_nEnemyBlockBoxPos[1], 16, 16,
         0},
        {1291, 1280, 11227, 1281, 11172, 32, s.m_nEnemyCharaBox, 1310, &s.m_nEnemyCharaBoxPos[0], 12, 24, 1},
        {1308, 1307, 11231, 1309, 11176, 32, s.m_nEnemyFlyCharaBox, 1311, &s.m_nEnemyCharaBoxPos[1], 12, 16,
         0},
        {1292, 1288, 11229, 1289, 11174, 32, s.m_nEnemyShotBox, 0, nullptr, 30, 30, -1},
        {1293, 1282, 11228, 1283, 11173, 32, s.m_nItemCharaBox, 0, nullptr, 28, 28, -1},
        {1300, 1284, 11233, 1285, 11178, 16, s.m_nHeroShotCharaBox, 0, nullptr, 16, 16, -1},
        {1301, 1294, 11234, 1295, 11179, 16, s.m_nHeroShotShotBox, 0, nullptr, 16, 16, -1},
        {1302, 1296, 11235, 1297, 11180, 16, s.m_nEnemyShotCharaBox, 0, nullptr, 16, 16, -1},
        {1303, 1298, 11236, 1299, 11181, 16, s.m_nEnemyShotShotBox, 0, nullptr, 16, 16, -1},
    };
}

// The display and colour combos of the hero's boxes, with the box each describes.
struct cHitShowRow
{
    int m_nShowId;
    int m_nColourId;
    // Index into both m_nHeroShowBox and m_nHeroBoxColor.
    int m_nBox;
};
constexpr cHitShowRow kHitShowRows[] = {
    {1318, 1319, cStage::BOX_BLOCK},
    {1268, 1269, cStage::BOX_CHARA},
    {1274, 1275, cStage::BOX_ITEM},
    {1278, 1279, cStage::BOX_SHOT},
};

constexpr int kVanishRows =
    static_cast<int>(cStage::SUBREC_COUNT) * static_cast<int>(cStageSubRec::SIDE_COUNT);
// Turns a control's place within its group into the side code that indexes m_nOn and m_nMargin, so
// the order of the controls need not follow the enum's values.
constexpr int kSides[cStageSubRec::SIDE_COUNT] = {cStageSubRec::SIDE_LEFT, cStageSubRec::SIDE_RIGHT,
                                                  cStageSubRec::SIDE_TOP, cStageSubRec::SIDE_BOTTOM};

} // namespace

// ---- cStagePage -----------------------------------------------------------------------------

int cStagePage::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_NOTIFY:
            // PSN_SETACTIVE is an unsigned constant that wraps round from -200; the cast brings it
            // back to the negative number.
            if (SheetNotifyCode(lParam) == static_cast<int>(PSN_SETACTIVE))
            {
                OnActivate();
                return TRUE;
            }
            return nResult;
        default:
            return nResult;
    }
}

// A refresh marked as pending is carried out when the page comes up, and the mark is cleared so
// that it runs once. The enabled states follow it, since the refreshed data may have changed the
// boxes they depend on.
void cStagePage::OnActivate()
{
    if (m_bRefreshPending)
    {
        Refresh(0);
        m_bRefreshPending = 0;
    }
    UpdateEnables();
}

void cStagePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    // Filling the controls can itself send change notices, so these are passed over until
    // OnInitDialog has finished.
    if (m_bInitialised && ChangedCtrlId(wParam))
        UpdateEnables();
    TellStageSheetChanged(this);
}

// ---- cStageAdvPage --------------------------------------------------------------------------

cStageAdvPage::cStageAdvPage(cDlg* pParent, cWindowList* pRegistry)
    : cStagePage(IDD_STAGE_ADV, pParent, cWndBase::kKindPage, pRegistry)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    cStage& stage = g_Stage;
    // Entry 0 is the frame rate and the vanish rows start at 1; among the checks two fixed ones
    // come first, so there the rows start at 2.
    m_vValues.resize(1 + kVanishRows);
    m_vValues[0].m_Bind.Set(11222, &stage.m_nFrameRate, 30, 120, 11167, 1);
    m_vChecks.resize(2 + kVanishRows);
    m_vChecks[0].m_Bind.Set(1272, &stage.m_nZOrderOn);
    m_vChecks[1].m_Bind.Set(1273, &stage.m_nNoDamageOffScreen);
    // Row i of the vanish table: group i / 4, side i % 4.
    for (int i = 0; i < kVanishRows; ++i)
    {
        // Row 6, for example, is group 6 / 4 = 1 and side kSides[2], the top. Its check and edit
        // are the first ids plus 6, and its up-down is 11168 + 6 = 11174.
        cStageSubRec& rec = stage.m_SubRec[i / cStageSubRec::SIDE_COUNT];
        const int nSide = kSides[i % cStageSubRec::SIDE_COUNT];
        m_vChecks[static_cast<size_t>(2 + i)].m_Bind.Set(IDC_ADV_VANISH_CHECK_FIRST + i, &rec.m_nOn[nSide]);
        m_vValues[static_cast<size_t>(1 + i)].m_Bind.Set(IDC_ADV_VANISH_EDIT_FIRST + i, &rec.m_nMargin[nSide],
                                                         0, 99, 11168 + i, 1);
    }
    m_vCombos.resize(2);
    // The level is stored from 1: line p is level p + 1.
    m_vCombos[0].m_Bind.Set(IDC_ADV_HIT_LEVEL, &stage.m_nHitLevel, g_HitLevelTable.Data(), 1);
    // Stored from 0, unlike the level above: the line number is the value.
    m_vCombos[1].m_Bind.Set(1279, &stage.m_nShotHitPrecision, g_ShotHitPrecisionTable.Data(), 0);
}

cStageAdvPage::~cStageAdvPage()
{
    // Destroyed while s_pInstance is still set, so that the last messages reach this object's
    // DlgProc.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cStageAdvPage::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cStageAdvPage::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    HideStagePagePicture(m_hWnd);
    AddCtrls(m_vValues);
    AddCtrls(m_vCombos);
    AddCtrls(m_vChecks);
    // Runs ahead of DataToCtrls so that a pending refresh is dealt with before the controls are
    // filled.
    OnActivate();
    DataToCtrls();
    // Needed again after OnActivate, because the enabled states are read from the check boxes and
    // DataToCtrls has only now set them.
    UpdateEnables();
    m_bInitialised = 1;
}

void cStageAdvPage::UpdateEnables()
{
    if (!m_hWnd)
        return;
    // Asks the boxes on screen, not the stage, so a margin edit follows its check before anything
    // is stored.
    for (int i = 0; i < kVanishRows; ++i)
        EnableCtrlById(m_vValues, IDC_ADV_VANISH_EDIT_FIRST + i,
                       IsDlgButtonChecked(m_hWnd, IDC_ADV_VANISH_CHECK_FIRST + i) == BST_CHECKED);
}

// ---- cStageAdv2Page -------------------------------------------------------------------------

cStageAdv2Page::cStageAdv2Page(cDlg* pParent, cWindowList* pRegistry)
    : cStagePage(IDD_STAGE_ADV2, pParent, cWndBase::kKindPage, pRegistry)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    cStage& stage = g_Stage;
    const std::vector<cHitBoxRow> vRows = HitBoxRows(stage);
    // Two entries for a row: width at 2 * i, height at 2 * i + 1. The 16 rows give 32.
    m_vValues.resize(2 * vRows.size());
    size_t nCombo = 0;
    for (const cHitBoxRow& row : vRows)
        nCombo += row.m_nPosId ? 1 : 0;
    // Eight rows have a position combo, and the four display rows add two combos each, 16 in all.
    // The counter then starts again at 0 as the place to write to.
    m_vCombos.resize(nCombo + 2 * std::size(kHitShowRows));
    nCombo = 0;
    for (size_t i = 0; i < vRows.size(); ++i)
    {
        const cHitBoxRow& row = vRows[i];
        m_vValues[2 * i].m_Bind.Set(row.m_nWidthId, &row.m_pBox[0], 1, row.m_nMax, row.m_nWidthSpin, 1);
        m_vValues[2 * i + 1].m_Bind.Set(row.m_nHeightId, &row.m_pBox[1], 1, row.m_nMax, row.m_nHeightSpin, 1);
        if (row.m_nPosId)
            m_vCombos[nCombo++].m_Bind.Set(row.m_nPosId, row.m_pPos, g_HitPosTable.Data(), 0);
    }
    for (const cHitShowRow& row : kHitShowRows)
    {
        // The display and colour combos follow the position combos, and nCombo simply runs on.
        m_vCombos[nCombo++].m_Bind.Set(row.m_nShowId, &stage.m_nHeroShowBox[row.m_nBox],
                                       g_HitShowTable.Data(), 0);
        m_vCombos[nCombo++].m_Bind.Set(row.m_nColourId, &stage.m_nHeroBoxColor[row.m_nBox],
                                       g_HitColourTable.Data(), 0);
    }
}

cStageAdv2Page::~cStageAdv2Page()
{
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cStageAdv2Page::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cStageAdv2Page::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    HideStagePagePicture(m_hWnd);
    AddCtrls(m_vValues);
    AddCtrls(m_vCombos);
    OnActivate();
    DataToCtrls();
    UpdateEnables();
    // One control object is attached to each label in turn. The defaults are appended to the
    // template's own text, as in " (16,24)", so this may run just once for each window made.
    cCtrl label;
    for (const cHitBoxRow& row : HitBoxRows(g_Stage))
    {
        label.Attach(this, row.m_nLabelId);
        if (row.m_nPosId)
            label.AppendTextF(" (%d,%d,%s)", row.m_nDefWidth, row.m_nDefHeight,
                              g_HitPosShortTable.At(row.m_nDefPos));
        else
            label.AppendTextF(" (%d,%d)", row.m_nDefWidth, row.m_nDefHeight);
    }
    m_bInitialised = 1;
}

void cStageAdv2Page::UpdateEnables()
{
    if (!m_hWnd)
        return;
    // A display value of 0 disables the colour combo of the same box; a row whose display combo is
    // not found is skipped.
    for (const cHitShowRow& row : kHitShowRows)
        if (cCtrlEntry<cCtrlCombo<int>>* pShow = FindCtrlById(m_vCombos, row.m_nShowId))
            EnableCtrlById(m_vCombos, row.m_nColourId, pShow->m_Ctrl.GetData() != 0);
}

// ---- cBackDlg -------------------------------------------------------------------------------

cBackDlg::cBackDlg(cDlg* pParent, cWindowList* pRegistry, cScrollLayer* pLayer)
    : cDlg(IDD_BACK_LAYER, pParent, 1, pRegistry), m_pLayer(pLayer)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    // The bindings keep addresses inside this layer, so pLayer must not be null and the layer must
    // outlive the dialog.
    cScrollLayer& layer = *pLayer;
    m_File.m_Bind.Set(IDC_BACK_FILE, &layer.m_strPicture, 260, 0);
    // The edit is limited to colours 16 to 207. DrawPreview allows a wider range, because it reads
    // text that is still being typed.
    m_Colour.m_Bind.Set(IDC_BACK_COLOUR, &layer.m_nColor, 16, 207, 1252, 1);
    m_Speed[0].m_Bind.Set(IDC_BACK_SPEED_X, &layer.m_dSpeedX, -640.0, 640.0, 1257, 0.01);
    m_Speed[1].m_Bind.Set(IDC_BACK_SPEED_Y, &layer.m_dSpeedY, -480.0, 480.0, 1260, 0.01);
    // Pairs each check box with the field it sets; the vector takes its size and order from this
    // table.
    const std::pair<int, int*> aChecks[] = {
        {IDC_BACK_SHOW, &layer.m_nShowAtStart},   {IDC_BACK_BY_COLOUR, &layer.m_nColorOnly},
        {IDC_BACK_FRONT, &layer.m_nFront},        {IDC_BACK_AUTO_X, &layer.m_nAutoScrollX},
        {IDC_BACK_AUTO_Y, &layer.m_nAutoScrollY},
    };
    m_vChecks.resize(std::size(aChecks));
    for (size_t i = 0; i < std::size(aChecks); ++i)
        m_vChecks[i].m_Bind.Set(aChecks[i].first, aChecks[i].second);
    m_Browse.m_Bind.SetId(IDC_BACK_BROWSE);
    m_Preview.m_Bind.Set(IDC_BACK_PREVIEW, 32, 32);
}

cBackDlg::~cBackDlg()
{
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cBackDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cBackDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = ModalDlgProc(this, hWnd, uMsg, wParam, lParam);
    // Drawn after every message once set up, which lets the preview follow the colour as it is
    // typed. The handle is tested because the message just handled may have closed the window.
    if (m_bInitialised && m_hWnd)
        DrawPreview();
    return nResult;
}

void cBackDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    HideStagePagePicture(m_hWnd);
    AddCtrl(m_File);
    AddCtrl(m_Colour);
    for (auto& speed : m_Speed)
        AddCtrl(speed);
    AddCtrls(m_vChecks);
    AddCtrl(m_Browse);
    AddCtrl(m_Preview);
    DataToCtrls();
    UpdateEnables();
    // Comes last, as both DlgProc and OnCommand wait for it before they use the controls.
    m_bInitialised = 1;
}

void cBackDlg::UpdateEnables()
{
    if (!m_hWnd)
        return;
    // A layer is either a plain colour or a picture. With the box checked only the colour edit is
    // usable among the two groups; the file, its browse button, the speeds and both automatic
    // scrolls are disabled.
    const bool bByColour = IsDlgButtonChecked(m_hWnd, IDC_BACK_BY_COLOUR) == BST_CHECKED;
    m_Colour.m_Ctrl.Enable(bByColour);
    m_File.m_Ctrl.Enable(!bByColour);
    m_Browse.m_Ctrl.Enable(!bByColour);
    for (auto& speed : m_Speed)
        speed.m_Ctrl.Enable(!bByColour);
    EnableCtrlById(m_vChecks, IDC_BACK_AUTO_X, !bByColour);
    EnableCtrlById(m_vChecks, IDC_BACK_AUTO_Y, !bByColour);
}

void cBackDlg::DrawPreview()
{
    cCtrlBitmap& picture = m_Preview.m_Ctrl;
    cBitmap& surface = picture.m_Surface;
    if (!surface.m_hDC)
        return;
    // Taken from the edit's text, not from the layer, so the preview shows a colour that OK has
    // not stored yet.
    int nColour = m_Colour.m_Ctrl.ParseText();
    // Keeps the palette index within 0 to 255 whatever was typed: 300 becomes 255, -5 becomes 0.
    nColour = nColour < 0 ? 0 : (nColour > 255 ? 255 : nColour);
    const RGBQUAD& entry = m_Pal[nColour];
    surface.Fill(RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue));
    if (picture.m_WindowDc.m_hDC)
        BitBlt(picture.m_WindowDc.m_hDC, 0, 0, surface.m_nWidth, surface.m_nHeight, surface.m_hDC, 0, 0,
               SRCCOPY);
}

void cBackDlg::Browse()
{
    char szPath[260] = "";
    // The filter holds pairs of description and pattern, each ended by a null, with one more null
    // to close the list. A cancelled choice leaves the edit as it was.
    if (!ChooseOpenFiles(m_hWnd, szPath, sizeof szPath, "bmp\\back\\", "ビットマップの選択",
                         "BitmapFile ( *.bmp )\0*.bmp\0\0", "bmp", false, nullptr))
        return;
    // A file that has no path relative to the project (another drive) is not taken.
    if (!MakeRelativePath(szPath))
        return;
    // Into the edit only: OK stores it, Cancel forgets it.
    m_File.m_Ctrl.SetText(szPath);
}

void cBackDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    const WORD wCode = HIWORD(wParam);
    switch (LOWORD(wParam))
    {
        case IDOK:
        case 1000:
            // The controls must be read while the window still exists, so this precedes Close. It
            // is the step that changes the layer.
            CtrlsToData();
            Close(IDOK);
            return;
        case IDCANCEL:
        case 1001:
            // Closes with 0 and without CtrlsToData, so the layer keeps its old values. Both
            // closing branches return at once, and the code below does not touch a closed window.
            Close(0);
            return;
        case IDC_BACK_BROWSE:
            if (wCode == BN_CLICKED)
                Browse();
            break;
        default:
            break;
    }
    // Typing in an edit can change what is enabled no less than a click, so any changed control
    // leads here, but not while the dialog is still being filled.
    if (m_bInitialised && ChangedCtrlId(wParam))
        UpdateEnables();
}
