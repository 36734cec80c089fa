// The stage editor window's file operations: opening and saving the stage, the save question of its
// close, the stage palette files, the common palette, and the refresh entry points that other
// windows call after they changed project data.
#include "common/file_dialogs.h"
#include "common/logs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "common/window_list.h"
#include "editor/shell/app_wnd.h"
#include "editor/shell/input_dlgs.h"
#include "editor/shell/new_stage_dlg.h"
#include "editor/shell/palette_wnd.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/common_palette.h"
#include "project/default_inherit.h"
#include "project/prj_option.h"
#include "project/project_paths.h"
#include "project/stage.h"
#include "project/stage_file.h"

#include <windows.h>

#include <memory>
#include <string>

namespace
{

constexpr char kWarning[] = "警告";
constexpr char kSaveQuestionCaption[] = "保存確認";
constexpr char kSaving[] = "ステージを保存しています...";
constexpr char kSaveCaption[] = "ステージの保存";
constexpr char kOtherDrive[] =
    "モスグローブ本体が存在するドライブとステージファイルが存在するドライブとが異なります！\n"
    "モスグローブにおける全てのデータファイルは同一ドライブに保存することを推奨します。";
constexpr char kPaletteFilter[] = "StagePaletteFile ( *.jorp )\0*.jorp\0";

// A filter of one pair, "name\0pattern\0" and the closing zero byte.
std::string Filter(const std::string& strName, const std::string& strPattern)
{
    std::string strFilter = strName;
    strFilter += '\0';
    strFilter += strPattern;
    strFilter += '\0';
    strFilter += '\0';
    return strFilter;
}

// A relative path as two stage paths are compared: without a leading ".\", which the relative form
// of a chosen file has and a stored one may lack.
std::string WithoutDotFolder(std::string strPath)
{
    if (strPath.compare(0, 2, ".\\") == 0)
        strPath.erase(0, 2);
    return strPath;
}

std::string WithoutExtension(std::string strPath)
{
    StripExtensionStr(strPath);
    return WithoutDotFolder(strPath);
}

bool FileExists(const std::string& strPath)
{
    return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// "data\vexa\old_ver\" followed by the file name of the path.
std::string OldVersionPath(const std::string& strPath)
{
    std::string strName = strPath;
    StripFolderStr(strName);
    return std::string(g_lpszPath[PATH_OLD_VER_STAGE]) + strName;
}

// What the project option says of the file of the stage's previous version once it was saved
// under the current one.
void HandleOlderFile(const std::string& strOld)
{
    switch (g_PrjOption.m_nOldVerStage)
    {
        case 0:
        {
            std::string strFolder = g_lpszPath[PATH_OLD_VER_STAGE];
            strFolder.pop_back();
            CreateDirectoryA(strFolder.c_str(), nullptr);
            MoveFileExA(strOld.c_str(), OldVersionPath(strOld).c_str(), MOVEFILE_COPY_ALLOWED);
            break;
        }
        case 2:
            DeleteFileA(strOld.c_str());
            break;
        default:
            break;
    }
}

} // namespace

int cStageEditWnd::SaveCommonPalette()
{
    const char* pszPath = g_lpszPath[PATH_COMMON_PALETTE];
    if (!g_CommonPalette.Save(pszPath))
    {
        ErrorBox("%s の保存に失敗しました！", pszPath);
        return 0;
    }
    g_StageDoc.m_bCommonChanged = 0;
    return 1;
}

int cStageEditWnd::OpenStage()
{
    // A stage that a stopped save of an older build left only in its backup is offered again.
    RestoreMissingStages();
    char szPath[MAX_PATH] = "";
    const std::string strFilter = Filter("StageFile ( *.vexa_ )", "*.vexa_*");
    if (!ChooseOpenFiles(m_hWnd, szPath, sizeof szPath, "data\\vexa", "読み込むファイルの選択",
                         strFilter.c_str(), "vexa_*", false, nullptr))
    {
        CheckStageFileName();
        return 0;
    }
    ShowMessageWnd(this, m_pRegistry, "ステージを読み込んでいます...", "ステージの読み込み", this, 1, 1);
    std::string strPath = szPath;
    if (!MakeRelativePathStr(strPath))
        ErrorBox("%s", kOtherDrive);
    // Loaded aside: a file that cannot be read leaves the open stage, its path, its marks and its
    // history as they were, and the loader has told the user why.
    auto spLoaded = std::make_unique<cStage>(cStage::cForRead{});
    const int bLoaded = spLoaded->LoadThreaded(strPath.c_str(), 0, nullptr);
    CloseMessageWnd();
    if (!bLoaded)
        return 0;
    ClearUndo();
    AdoptStage(g_Stage, *spLoaded);
    // The figures derived from the hit level are no stored members.
    g_Stage.SetHitLevel(g_Stage.m_nHitLevel);
    g_StageDoc.m_bOpen = 1;
    g_StageDoc.m_strPath = strPath;
    return 1;
}

int cStageEditWnd::SaveStage(int bOverwrite)
{
    int nX = 0, nY = 0;
    if (!g_Stage.GetPlayerPos(nX, nY))
        ShowMessageOwned(m_hWnd, "まだプレイヤーが配置されていないので遊ぶことはできません！", kWarning,
                         MB_OK | MB_ICONWARNING);
    g_Stage.KeepOnePlayer();
    const std::string strExt = StageFileExtension();
    std::string& strPath = g_StageDoc.m_strPath;

    if (bOverwrite && !strPath.empty() && HasExtension(strPath.c_str(), strExt.c_str()))
    {
        if (!g_StageDoc.m_bStageChanged)
            return 1;
        ShowMessageWnd(this, m_pRegistry, kSaving, kSaveCaption, this, 1, 1);
        // The old file stays in its place, whole, until the new one replaces it whole; its copy in
        // "data\work\" lasts only as long as the save.
        const int bSaved = SaveStageFile(g_Stage, strPath.c_str());
        CloseMessageWnd();
        if (!bSaved)
        {
            ErrorBox("ステージファイル %s の保存に失敗しました！", strPath.c_str());
            return 0;
        }
        g_StageDoc.m_bStageChanged = 0;
        return 1;
    }

    char szPath[MAX_PATH] = "";
    if (bOverwrite && !strPath.empty())
        ChangeExtension(szPath, strPath.c_str(), strExt.c_str());
    const std::string strFilter = Filter("StageFile ( *." + strExt + " )", "*." + strExt);
    if (!ChooseSaveFile(m_hWnd, szPath, "data\\vexa\\", "保存先のファイルの選択", strFilter.c_str(),
                        strExt.c_str(), szPath[0] != '\0'))
    {
        CheckStageFileName();
        return 0;
    }
    ShowMessageWnd(this, m_pRegistry, kSaving, kSaveCaption, this, 1, 1);
    const int bSaved = g_Stage.Save(szPath);
    CloseMessageWnd();
    if (!bSaved)
    {
        ErrorBox("ステージファイル %s の保存に失敗しました！", szPath);
        return 0;
    }
    const std::string strOld = strPath;
    std::string strNew = szPath;
    if (!MakeRelativePathStr(strNew))
        ErrorBox("%s", kOtherDrive);
    strPath = strNew;
    if (!strOld.empty() && bOverwrite)
    {
        // The file just written is never the older one, whatever the option says.
        if (WithoutExtension(strOld) == WithoutExtension(strNew) &&
            lstrcmpiA(WithoutDotFolder(strOld).c_str(), WithoutDotFolder(strNew).c_str()) != 0 &&
            FileExists(strOld))
            HandleOlderFile(strOld);
    }
    g_StageDoc.m_bStageChanged = 0;
    return 1;
}

int cStageEditWnd::ConfirmSave()
{
    if (g_StageDoc.m_bOpen && g_StageDoc.m_bStageChanged)
    {
        const int nAnswer = ShowMessageOwned(m_hWnd, "ステージが変更された可能性があります。\n保存しますか？",
                                             kSaveQuestionCaption, MB_YESNOCANCEL);
        if (nAnswer == IDCANCEL)
            return 0;
        if (nAnswer == IDYES)
        {
            // A save that failed or whose dialog was cancelled keeps the editor open.
            if (!SaveStage(1))
                return 0;
            g_StageDoc.m_bStageChanged = 0;
            UpdateTitle();
        }
    }
    if (g_StageDoc.m_bCommonChanged)
    {
        const int nAnswer =
            ShowMessageOwned(m_hWnd, "コモンパレットが変更された可能性があります。\n保存しますか？",
                             kSaveQuestionCaption, MB_YESNOCANCEL);
        if (nAnswer == IDCANCEL)
            return 0;
        if (nAnswer == IDYES && !SaveCommonPalette())
            return 0;
    }
    return 1;
}

void cStageEditWnd::CheckStageFileName()
{
    const std::string& strPath = g_StageDoc.m_strPath;
    if (strPath.empty() || FileExists(strPath))
        return;
    ShowMessageOwned(
        m_hWnd,
        "現在編集中のステージのファイル名が変更された可能性があります。\n"
        "ステージファイルを開き直さないとデータの上書き保存やテストプレイに失敗する可能性があります。",
        kWarning, MB_OK | MB_ICONWARNING);
}

int cStageEditWnd::LoadStagePalette()
{
    char szPath[MAX_PATH] = "";
    if (!ChooseOpenFiles(m_hWnd, szPath, sizeof szPath, "data\\jorp", "読み込むファイルの選択",
                         kPaletteFilter, "jorp", false, nullptr))
        return 0;
    // The loader reads into palettes of its own: a file it cannot read leaves the stage's as they
    // were, and the editor goes on.
    if (!g_Stage.LoadPaletteFile(szPath, 0))
    {
        ErrorBox("ステージパレットファイル %s の読み込みに失敗しました！", szPath);
        return 0;
    }
    g_StageDoc.m_bStageChanged = 0;
    return 1;
}

int cStageEditWnd::SaveStagePalette()
{
    char szPath[MAX_PATH] = "";
    if (!ChooseSaveFile(m_hWnd, szPath, "data\\jorp\\", "保存先のファイルの選択", kPaletteFilter, "jorp",
                        false))
        return 0;
    if (!g_Stage.SavePaletteFile(szPath))
    {
        ErrorBox("ステージパレットファイル %s の保存に失敗しました！", szPath);
        return 0;
    }
    return 1;
}

void cStageEditWnd::RefreshAfterEdit()
{
    g_CommonPalette.EnsureDefaults();
    g_Stage.Validate();
    ShowPalettes();
    EnableRegistered();
    RedrawPalettes();
}

void cStageEditWnd::RefreshAfterSystemEdit()
{
    RefreshAfterEdit();
}

void cStageEditWnd::AfterProjectOptions()
{
    g_Stage.Validate();
    ShowPalettes();
    EnableRegistered();
    RedrawPalettes();
}

void cStageEditWnd::AfterStageSettings()
{
    g_Stage.Validate();
    if (m_hWnd)
        SendMessageA(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
    for (cDlg* pPalette : m_pPaletteWnd)
        if (pPalette)
            static_cast<cPaletteWnd*>(pPalette)->Relayout();
    RedrawPalettes();
    g_StageDoc.InitUndo(g_Stage.m_nUndoSteps, g_Stage.m_nPitch, g_Stage.m_nHeight);
    UpdateUndoButtons();
    UpdateUndoMenu();
    g_AppWnd.m_nMode = 0;
    ShowPalettes();
    EnableRegistered();
}

void cStageEditWnd::AfterWorldMap()
{
    g_AppWnd.m_nMode = 0;
    ShowPalettes();
    EnableRegistered();
}

void cStageEditWnd::AfterBlockEdit()
{
    if (g_StageDoc.m_nPrevPaletteMode != g_StageDoc.m_nPaletteMode)
        g_StageDoc.SetPaletteMode(g_StageDoc.m_nPrevPaletteMode);
    AfterEntryEdit(PALETTE_BLOCK);
}

void cStageEditWnd::AfterCharaEdit()
{
    AfterEntryEdit(PALETTE_CHARA);
}

void cStageEditWnd::AfterItemEdit()
{
    AfterEntryEdit(PALETTE_ITEM);
}

void cStageEditWnd::AfterEntryEdit(int nKind)
{
    EnableRegistered();
    const int nSource = g_StageDoc.m_nEditContext;
    if (nSource == EDIT_DEFAULT_ENTRY)
        return;
    ShowPalettes();
    RedrawPalettes();
    if (nSource == EDIT_PLACED)
    {
        if (m_hWnd)
            SetActiveWindow(m_hWnd);
    }
    else if (nSource == EDIT_STAGE_PALETTE || nSource == EDIT_COMMON_PALETTE)
    {
        const bool bStage = nSource == EDIT_STAGE_PALETTE;
        cDlg* pPalette = m_pPaletteWnd[(bStage ? PAL_STAGE_BLOCK : PAL_COMMON_BLOCK) + nKind];
        if (pPalette && pPalette->m_hWnd)
            SetActiveWindow(pPalette->m_hWnd);
        // The pen's first entry becomes the edited entry again, with the inheritance the project
        // gives entries placed from that palette.
        const int nCase = bStage ? cPrjOption::CASE_STAGE_PLACE : cPrjOption::CASE_COMMON_PLACE;
        const int nEntry = g_StageDoc.m_nSelEntry;
        const int nInherit = g_PrjOption.m_nDefInheritSource[nCase][nKind];
        const cVector<unsigned char>& flags = g_PrjOption.m_bbDefInheritCheck[nCase][nKind];
        const short sEntry = static_cast<short>(nEntry);
        switch (nKind)
        {
            case PALETTE_BLOCK:
            {
                const cVector<cEdBlock>& list = bStage ? g_Stage.m_vBlockPalette : g_CommonPalette.m_vBlock;
                if (nEntry >= 0 && nEntry < list.Count() && !g_StageDoc.m_vPenBlocks.empty())
                {
                    g_StageDoc.m_vPenBlocks[0] = list[static_cast<size_t>(nEntry)];
                    SetDefaultInheritBlock(g_StageDoc.m_vPenBlocks[0], nKind, nInherit, sEntry, flags);
                }
                break;
            }
            case PALETTE_CHARA:
            {
                const cVector<cEdChara>& list = bStage ? g_Stage.m_vCharaPalette : g_CommonPalette.m_vChara;
                if (nEntry >= 0 && nEntry < list.Count() && !g_StageDoc.m_vPenCharas.empty())
                {
                    g_StageDoc.m_vPenCharas[0] = list[static_cast<size_t>(nEntry)];
                    SetDefaultInheritChara(g_StageDoc.m_vPenCharas[0], nKind, nInherit, sEntry, flags);
                }
                break;
            }
            default:
            {
                const cVector<cEdItem>& list = bStage ? g_Stage.m_vItemPalette : g_CommonPalette.m_vItem;
                if (nEntry >= 0 && nEntry < list.Count() && !g_StageDoc.m_vPenItems.empty())
                {
                    g_StageDoc.m_vPenItems[0] = list[static_cast<size_t>(nEntry)];
                    SetDefaultInheritItem(g_StageDoc.m_vPenItems[0], nKind, nInherit, sEntry, flags);
                }
                break;
            }
        }
    }
    if (g_StageDoc.m_nPrevPaletteMode != g_StageDoc.m_nPaletteMode)
        g_StageDoc.SetPaletteMode(g_StageDoc.m_nPrevPaletteMode);
}
