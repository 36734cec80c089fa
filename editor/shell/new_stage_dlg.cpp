/*
 * Builds a replacement stage from the editor settings and puts it in place of the global one,
 * driven by a modal dialog whose controls are bound to those same settings. OK runs CreateStage,
 * which stores the controls' values, lets BuildNewStage fill a separate cStage and passes that to
 * AdoptStage only after success. Template and palette source are independent steps: the template
 * or the defaults come first, then the palettes are kept or replaced, then the whole is validated.
 * The static dialog procedure finds its object through s_pInstance, so it serves one dialog at a
 * time.
 */
#include "editor/shell/new_stage_dlg.h"

#include "common/file_dialogs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "common/record.h"
#include "common/safe_delete.h"
#include "common/strings.h"
#include "editor/controls/dlg_ids.h"
#include "editor/shell/input_dlgs.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/common_palette.h"
#include "project/default_inherit.h"
#include "project/edit_config.h"
#include "project/palette_context.h"
#include "project/prj_option.h"
#include "project/project_paths.h"
#include "project/stage.h"
#include "project/stage_file.h"

#include <memory>
#include <new>
#include <utility>

// The position in this list is the value stored in the settings, so the order has to follow the
// NEWPAL_ constants: position 2 is NEWPAL_COMMON.
const char* const g_NewStagePaletteTexts[] = {
    "上記ステージのパレットをそのまま使用", "データなし", "コモンパレットをコピー",
    "ステージパレットファイルからコピー",   "",
};

namespace
{

bool StageFileExists(const std::string& strPath)
{
    const DWORD dwAttr = GetFileAttributesA(strPath.c_str());
    // The failure value has to be tested for itself, as its bits are no real attributes. A
    // directory of that name counts as missing.
    return dwAttr != INVALID_FILE_ATTRIBUTES && !(dwAttr & FILE_ATTRIBUTE_DIRECTORY);
}

// The common palette's list of a kind, entry 0 the kind's empty entry and every other entry given the
// project's default inheritance for a new stage palette entry, from the common entry of its own index.
template <class T, class F>
void CopyCommonList(cVector<T>& vStage, const cVector<T>& vCommon, int nKind, F pfnSetInherit,
                    const cEntryContext& context)
{
    vStage = vCommon;
    // An empty common list stays empty, since there is no entry 0 to reset.
    if (vStage.empty())
        return;
    vStage[0] = T();
    const int nSource = g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE][nKind];
    const cVector<unsigned char>& bbFlags = g_PrjOption.m_bbDefInheritCheck[cPrjOption::CASE_STAGE][nKind];
    for (int i = 1; i < vStage.Count(); ++i)
        pfnSetInherit(vStage[i], nKind, nSource, static_cast<short>(i), bbFlags, context);
}

// The newest file of the template's name, read whole: a file that ends early (no end mark, or a read
// that ran out) is no template.
bool LoadTemplate(cStage& stage, const std::string& strTemplate)
{
    std::string strFound;
    // The end mark is checked before anything is read, so a file cut short is refused without
    // touching the stage.
    if (!FindLatestNumberedStr(strFound, strTemplate, "vexa") || !HasStageEndMark(strFound.c_str()))
        return false;
    FILE* fp = OpenRecordFile(strFound.c_str());
    if (!fp)
        return false;
    stage.Read(fp);
    // The damage state belongs to the open file, so it is asked for before the file is closed.
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    return !bDamaged;
}

} // namespace

int BuildNewStage(cStage& stage, std::string& strError)
{
    // Everything the stage reads and checks refers to its own palettes.
    const cEntryContext context = CurrentEntryContext().WithStage(&stage);
    // Lives until the function returns, so the template, the palettes and the checks are all
    // handled with the new stage as context, not the open one.
    cEntryContextScope scope(context);

    const std::string& strTemplate = g_EditConfig.m_strNewStageTemplate;
    if (!strTemplate.empty())
    {
        if (!LoadTemplate(stage, strTemplate))
        {
            FormatString(strError, "ステージファイル %s が見つかりません！", strTemplate.c_str());
            return 0;
        }
    }
    else
    {
        stage.Reset();
        stage.Validate(context);
    }

    const std::string& strPalette = g_EditConfig.m_strNewStagePaletteFile;
    switch (g_EditConfig.m_nNewStagePalette)
    {
        case NEWPAL_EMPTY:
            // One default entry rather than none, because entry 0 of a palette is its empty entry.
            stage.m_vBlockPalette.assign(1, cEdBlock());
            stage.m_vCharaPalette.assign(1, cEdChara());
            stage.m_vItemPalette.assign(1, cEdItem());
            break;
        case NEWPAL_COMMON:
            CopyCommonList(stage.m_vBlockPalette, g_CommonPalette.m_vBlock, PALETTE_BLOCK,
                           &SetDefaultInheritBlock, context);
            CopyCommonList(stage.m_vCharaPalette, g_CommonPalette.m_vChara, PALETTE_CHARA,
                           &SetDefaultInheritChara, context);
            CopyCommonList(stage.m_vItemPalette, g_CommonPalette.m_vItem, PALETTE_ITEM,
                           &SetDefaultInheritItem, context);
            break;
        case NEWPAL_FILE:
            if (!stage.LoadPaletteFile(strPalette.c_str(), g_bStripCR ? 1 : 0))
            {
                FormatString(strError, "ステージパレットファイル %s の読み込みに失敗しました！",
                             strPalette.c_str());
                return 0;
            }
            break;
        // Covers NEWPAL_TEMPLATE and any value outside the list: the palettes stay as the template
        // or the defaults made them.
        default:
            break;
    }
    // The switch may have replaced the palettes, so the stage is validated against the lists it
    // has now.
    stage.Validate(context);
    return 1;
}

void AdoptStage(cStage& target, cStage& built)
{
    target.CopySettingsFrom(built, 1);
    // Swapping avoids copying the lists and leaves the target's old ones in built. The old
    // placement layers are cleared below; the old palettes go when the caller destroys built.
    target.m_vBlock.swap(built.m_vBlock);
    target.m_vChara.swap(built.m_vChara);
    target.m_vItem.swap(built.m_vItem);
    target.m_vBlockPalette.swap(built.m_vBlockPalette);
    target.m_vCharaPalette.swap(built.m_vCharaPalette);
    target.m_vItemPalette.swap(built.m_vItemPalette);
    target.m_nWheelDir = built.m_nWheelDir;
    built.m_vBlock.clear();
    built.m_vChara.clear();
    built.m_vItem.clear();
}

cNewStageDlg::cNewStageDlg(cDlg* pParent, cWindowList* pRegistry) : cDlg(IDD_NEW_STAGE, pParent, 1, pRegistry)
{
    // Set before any window exists, so the dialog's first messages already find their object.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    m_Template.m_Bind.Set(IDC_NEW_TEMPLATE, &g_EditConfig.m_strNewStageTemplate, kPathBytes, 0);
    m_TemplateBrowse.m_Bind.SetId(IDC_NEW_TEMPLATE_BROWSE);
    m_Source.m_Bind.Set(IDC_NEW_PALETTE_SOURCE, &g_EditConfig.m_nNewStagePalette, g_NewStagePaletteTexts, 0);
    m_PaletteFile.m_Bind.Set(IDC_NEW_PALETTE_FILE, &g_EditConfig.m_strNewStagePaletteFile, kPathBytes, 0);
    m_PaletteBrowse.m_Bind.SetId(IDC_NEW_PALETTE_BROWSE);
}

cNewStageDlg::~cNewStageDlg()
{
    // The window goes first, while s_pInstance still routes its closing messages here. The pointer
    // is then cleared only if no later dialog has taken it over.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cNewStageDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cNewStageDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            Close(0);
            OnPaint();
            return TRUE;
        default:
            return nResult;
    }
}

void cNewStageDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    AddCtrl(m_Template);
    AddCtrl(m_TemplateBrowse);
    AddCtrl(m_Source);
    AddCtrl(m_PaletteFile);
    AddCtrl(m_PaletteBrowse);
    // The controls must have been added before the settings can be shown in them. The enabling
    // below reads the setting, which the combo now mirrors.
    DataToCtrls();
    const bool bFile = g_EditConfig.m_nNewStagePalette == NEWPAL_FILE;
    m_PaletteFile.m_Ctrl.Enable(bFile);
    m_PaletteBrowse.m_Ctrl.Enable(bFile);
}

void cNewStageDlg::UpdateEnabling()
{
    if (!m_Source.m_Ctrl.m_hWnd || SendMessageA(m_Source.m_Ctrl.m_hWnd, CB_GETCURSEL, 0, 0) == CB_ERR)
        return;
    const bool bFile = m_Source.m_Ctrl.GetData() == NEWPAL_FILE;
    m_PaletteFile.m_Ctrl.Enable(bFile);
    m_PaletteBrowse.m_Ctrl.Enable(bFile);
}

void cNewStageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
        case IDC_OK:
            // The result of CreateStage closes the dialog in any case: a declined question or a
            // failed build ends it with 0 as well.
            Close(CreateStage());
            return;
        case IDC_CANCEL:
            Close(0);
            return;
        case IDC_NEW_TEMPLATE_BROWSE:
        case IDC_NEW_PALETTE_BROWSE:
            if (HIWORD(wParam) == BN_CLICKED)
                Browse(LOWORD(wParam));
            break;
        default:
            cDlg::OnCommand(wParam, lParam);
            break;
    }
    // Reached by control notifications too, so a new choice in the combo switches the palette file
    // controls at once.
    UpdateEnabling();
}

void cNewStageDlg::Browse(int nId)
{
    const bool bTemplate = nId == IDC_NEW_TEMPLATE_BROWSE;
    // The file dialog expects pairs of text and pattern ended by an empty string; the written \0
    // and the literal's own terminator together form that end.
    static const char kStageFilter[] = "StageFile ( *.vexa_* )\0*.vexa_*\0";
    static const char kPaletteFilter[] = "PaletteFile ( *.jorp )\0*.jorp\0";
    char szPath[kPathBytes] = "";
    if (!ChooseOpenFiles(m_hWnd, szPath, sizeof szPath, bTemplate ? "data\\vexa\\" : "data\\jorp\\",
                         bTemplate ? "ステージの選択" : "ステージパレットの選択",
                         bTemplate ? kStageFilter : kPaletteFilter, bTemplate ? "vexa_*" : "jorp", false,
                         nullptr))
        return;
    if (!MakeRelativePath(szPath))
        return;
    // Into the edit only: OK takes it into the settings, Cancel forgets it.
    (bTemplate ? m_Template : m_PaletteFile).m_Ctrl.SetText(szPath);
}

int cNewStageDlg::CreateStage()
{
    // Asked before CtrlsToData, so answering no leaves the settings as they were.
    if (g_StageDoc.m_bOpen && ShowMessageOwned(m_hWnd, "現在のステージは破棄されます。\n新規作成しますか？\n",
                                               "新規作成の確認", MB_YESNO) != IDYES)
        return 0;
    CtrlsToData();
    ShowMessageWnd(g_pMainWnd, m_pRegistry, "ステージを作成しています...", "ステージの新規作成", g_pMainWnd,
                   1, 1);

    // The message window is open from here on, so each return below closes it before it shows an
    // error.
    if (g_EditConfig.m_nNewStagePalette == NEWPAL_FILE &&
        !StageFileExists(g_EditConfig.m_strNewStagePaletteFile))
    {
        CloseMessageWnd();
        ErrorBox("ステージパレットファイル %s が見つかりません！",
                 g_EditConfig.m_strNewStagePaletteFile.c_str());
        return 0;
    }

    std::unique_ptr<cStage> spBuilt;
    std::string strError;
    int bBuilt = 0;
    try
    {
        // Both the stage itself and the lists read into it may run out of memory; the open stage
        // has not been touched at this point.
        spBuilt = std::make_unique<cStage>();
        bBuilt = BuildNewStage(*spBuilt, strError);
    }
    catch (const std::bad_alloc&)
    {
        CloseMessageWnd();
        OutOfMemory();
        return 0;
    }
    if (!bBuilt)
    {
        CloseMessageWnd();
        ErrorBox("%s", strError.c_str());
        return 0;
    }

    // Only now is the open stage given up, with the history of its edits.
    g_StageDoc.ClearHistory();
    AdoptStage(g_Stage, *spBuilt);
    spBuilt.reset();
    // Validated again in its final place, because BuildNewStage checked it with the separate stage
    // as context.
    g_Stage.Validate();
    g_StageDoc.m_bOpen = 1;
    g_StageDoc.m_strPath.clear();
    // The settings are written to disk only after success; a failed build keeps the changed
    // choices in memory alone.
    g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
    CloseMessageWnd();
    return 1;
}

int RunNewStageDlg(cDlg*& pHolder, cDlg* pParent, cWindowList* pRegistry)
{
    // The holder keeps a finished dialog until the next run or until its owner deletes it, so the
    // previous one is removed first.
    SafeDelete(pHolder);
    auto* pDlg = new (std::nothrow) cNewStageDlg(pParent, pRegistry);
    if (!pDlg)
    {
        OutOfMemory();
        return 0;
    }
    pHolder = pDlg;
    return pDlg->DoModal(0);
}
