/*
 * Runs a modal dialog that gathers bitmap paths and hands them one after another to ConvertBitmap.
 * The option controls are bound directly to g_EditConfig, so a change notification writes the
 * setting at once, and both the enabling of controls and the conversion read the settings, not the
 * controls. Paths arrive by drop or from the file dialog and end in one list without duplicates.
 * Window messages reach the object through a static instance pointer, so one dialog at a time can
 * receive them.
 */
#include "editor/tools/bmp_conv_dlg.h"

#include "editor/controls/dlg_ids.h"
#include "editor/shell/modal_dlg.h"

#include "common/file_dialogs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "common/safe_delete.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/tools/bmp_convert.h"
#include "project/edit_config.h"

#include <shellapi.h>

#include <new>
#include <vector>

namespace
{

// Room for all the names of one multiple selection, which share a single buffer. It is large for a
// stack, so AddFromFileDialog takes it from the heap.
constexpr DWORD kChooseBytes = 260000;

// Gives the list box the text of one line; an entry without a path shows as an empty line.
void ConvFileLine(std::string& str, int, const std::string* pPath)
{
    str = pPath ? *pPath : std::string();
}

// A path whose attributes cannot be read counts as no folder.
bool IsFolder(const std::string& strPath)
{
    const DWORD dwAttr = GetFileAttributesA(strPath.c_str());
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

cBmpConvDlg::cBmpConvDlg(cDlg* pParent, cWindowList* pRegistry) : cDlg(IDD_BMP_CONV, pParent, 1, pRegistry)
{
    // DialogProc is static and finds the object only here, so this must be set before the window
    // is created.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    kListSetupConvFiles.Bind(m_FileList.m_Bind, nullptr, &m_vFiles, nullptr, &ConvFileLine);
    // The controls keep pointers into g_EditConfig, so there is no copy to apply or to cancel when
    // the dialog closes.
    EditConfig& config = g_EditConfig;
    m_Checks[0].m_Bind.Set(IDC_CONV_TRANS, &config.m_nConvTrans);
    m_Checks[1].m_Bind.Set(IDC_CONV_LINE, &config.m_nConvReplaceLine);
    m_Checks[2].m_Bind.Set(IDC_CONV_OVERWRITE, &config.m_nConvOverwrite);
    m_Values[0].m_Bind.Set(IDC_CONV_TRANS_COLOR, &config.m_nConvTransColor, 0, 255, IDC_CONV_TRANS_SPIN, 1);
    m_Values[1].m_Bind.Set(IDC_CONV_LINE_IN, &config.m_nConvLineIn, 0, 255, IDC_CONV_LINE_IN_SPIN, 1);
    m_Values[2].m_Bind.Set(IDC_CONV_LINE_OUT, &config.m_nConvLineOut, 0, 255, IDC_CONV_LINE_OUT_SPIN, 1);
    m_Output.m_Bind.Set(IDC_CONV_OUTPUT, &config.m_strConvOutput, kPathBytes, 0);
}

// The window goes first, while s_pInstance still leads its last messages here. The pointer is
// cleared only if it is still this dialog's own, so a newer dialog keeps its messages.
cBmpConvDlg::~cBmpConvDlg()
{
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cBmpConvDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cBmpConvDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The dialog takes the drops itself: the list box passes none on.
    if (uMsg == WM_DROPFILES)
    {
        // The order matters: OnDropFiles ends with DragFinish, after which the handle in wParam is
        // no longer valid. Returning here keeps ModalDlgProc from seeing the message as well.
        WndProc(hWnd, uMsg, wParam, lParam);
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return TRUE;
    }
    return ModalDlgProc(this, hWnd, uMsg, wParam, lParam);
}

void cBmpConvDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_TOOL_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    AddListCtrl(m_FileList);
    for (auto& check : m_Checks)
        AddCtrl(check);
    for (auto& value : m_Values)
        AddCtrl(value);
    AddCtrl(m_Output);
    // The list box passes no drop on, so the dialog takes the drops made on it.
    DragAcceptFiles(m_hWnd, TRUE);
    // Fills the controls from the settings, so all of them must have been added by now.
    DataToCtrls();
    UpdateEnabling();
    // Set last, because filling the controls can itself send change notifications, and OnCommand
    // would write those back to the settings.
    m_bInitialised = 1;
}

// Reads the settings, so after a change it must run behind CtrlToData. With m_nConvOverwrite at 1,
// for example, the output folder is greyed, since ConvertAll then writes over the inputs.
void cBmpConvDlg::UpdateEnabling()
{
    const EditConfig& config = g_EditConfig;
    m_Values[0].m_Ctrl.Enable(config.m_nConvTrans != 0);
    m_Values[1].m_Ctrl.Enable(config.m_nConvReplaceLine != 0);
    m_Values[2].m_Ctrl.Enable(config.m_nConvReplaceLine != 0);
    m_Output.m_Ctrl.Enable(config.m_nConvOverwrite == 0);
}

void cBmpConvDlg::AddPath(std::string strPath, bool bKeepAbsolute)
{
    if (!MakeRelativePathStr(strPath) && !bKeepAbsolute)
        return;
    m_FileList.m_Ctrl.AddUnique(strPath);
}

void cBmpConvDlg::OnDropFiles(HDROP hDrop)
{
    // The index 0xFFFFFFFF asks for the number of dropped paths instead of a path.
    const UINT nCount = DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nCount; ++i)
    {
        // A name that does not fit the path buffers is skipped: cut, it would name another file.
        const UINT nLength = DragQueryFileA(hDrop, i, nullptr, 0);
        // The length leaves out the closing zero, so the longest name that fits has kPathBytes - 1
        // characters.
        if (nLength == 0 || nLength >= static_cast<UINT>(kPathBytes))
            continue;
        char szPath[kPathBytes];
        if (DragQueryFileA(hDrop, i, szPath, sizeof(szPath)) != nLength)
            continue;
        // A dropped path that cannot be made relative is passed over, whereas AddFromFileDialog
        // keeps such a path.
        if (!MakeRelativePath(szPath))
            continue;
        if (IsFolder(szPath))
        {
            // The extension alone does not make a file: a folder called "a.bmp" could be found
            // too, and IsFolder drops it.
            std::vector<std::string> vFound;
            EnumFiles(vFound, szPath, "bmp");
            for (const std::string& strFound : vFound)
                if (!IsFolder(strFound))
                    m_FileList.m_Ctrl.AddUnique(strFound);
        }
        else if (HasExtension(szPath, "bmp"))
            m_FileList.m_Ctrl.AddUnique(szPath);
    }
    // Frees the memory Windows holds for the drop, so hDrop must not be used after this.
    DragFinish(hDrop);
}

void cBmpConvDlg::AddFromFileDialog()
{
    std::vector<char> buffer(kChooseBytes);
    std::vector<std::string> vChosen;
    if (!ChooseOpenFiles(m_hWnd, buffer.data(), kChooseBytes, "bmp\\", "bmpの選択",
                         "BitmapFile ( *.bmp )\0*.bmp\0\0", "bmp", true, &vChosen))
        return;
    for (const std::string& strChosen : vChosen)
        AddPath(strChosen, true);
}

void cBmpConvDlg::BrowseOutput()
{
    char szFolder[MAX_PATH];
    if (!ChooseFolder(m_hWnd, szFolder, "bmp\\convert\\", "出力先のパス指定"))
        return;
    if (!MakeRelativePath(szFolder))
        return;
    // The setting changes first and the control is then refreshed from it. A cancelled choice, or
    // a folder that cannot be made relative, leaves both as they were.
    g_EditConfig.m_strConvOutput = szFolder;
    m_Output.m_Ctrl.DataToCtrl();
}

bool cBmpConvDlg::ConvertAll()
{
    // Message boxes handle messages while they are open, so a second start could arrive during a
    // run; it is turned away here. Every later return must set m_bBusy back to 0.
    if (m_bBusy)
        return false;
    m_bBusy = 1;
    if (m_vFiles.empty())
    {
        m_bBusy = 0;
        return true;
    }
    const EditConfig& config = g_EditConfig;
    // One output for each input at the same index, all worked out before the first conversion.
    std::vector<std::string> vOutputs;
    for (const std::string& strInput : m_vFiles)
    {
        if (config.m_nConvOverwrite)
        {
            vOutputs.push_back(strInput);
            continue;
        }
        // The input's name (after its last "\" that is no trail byte) in the output folder.
        std::string strName = strInput;
        // With the output folder "bmp\convert", the input "bmp\chip\a.bmp" gives
        // "bmp\convert\a.bmp".
        StripFolderStr(strName);
        vOutputs.push_back(config.m_strConvOutput + "\\" + strName);
    }
    BeginWaitCursor();
    // A file that fails shows its own error box inside ConvertBitmap, and the loop goes on with
    // the next one.
    for (size_t i = 0; i < vOutputs.size(); ++i)
        ConvertBitmap(vOutputs[i].c_str(), m_vFiles[i].c_str());
    EndWaitCursor();
    ShowMessageOwned(m_hWnd, "変換完了", "変換完了！", MB_OK);
    m_bBusy = 0;
    return true;
}

void cBmpConvDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    const WORD wChanged = ChangedCtrlId(wParam);
    const bool bClicked = HIWORD(wParam) == BN_CLICKED;
    switch (LOWORD(wParam))
    {
        case IDC_CONV_ADD:
            if (bClicked)
                AddFromFileDialog();
            break;
        case IDC_CONV_CLEAR:
            if (bClicked)
                m_FileList.m_Ctrl.SetCount(0);
            break;
        case IDC_CONV_FILES:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                m_FileList.m_Ctrl.SaveSel();
            break;
        case IDC_CONV_BROWSE:
            if (bClicked)
                BrowseOutput();
            break;
        case IDC_OK:
            // Returns at once, so nothing below touches the controls of a closing dialog.
            Close(IDOK);
            return;
        case IDC_CONV_RUN:
            if (bClicked)
                ConvertAll();
            break;
        default:
            break;
    }
    // Only the control that sent the change is stored. The file list is left out because it holds
    // the paths and is no option.
    if (wChanged && m_bInitialised)
    {
        // Every option is stored the moment it changes.
        for (cCtrl* pCtrl : m_vCtrls)
            if (pCtrl->m_wId == wChanged && pCtrl != &m_FileList.m_Ctrl)
                pCtrl->CtrlToData();
        UpdateEnabling();
    }
    RestoreListSel();
}

void OpenBmpConvDlg(cDlg* pOwner, cPropSheet*&)
{
    cDlg* pNoHolder = nullptr;
    // The dialog is held in the stage window's member if the owner is one, else in a local pointer
    // that starts out null.
    auto* pStage = dynamic_cast<cStageEditWnd*>(pOwner);
    cDlg*& rpHolder = pStage ? pStage->m_pBmpConvDlg : pNoHolder;
    // A dialog still in the slot is deleted before the new one is made, so its destructor has
    // finished with s_pInstance when the new constructor sets it.
    SafeDelete(rpHolder);
    rpHolder = new (std::nothrow) cBmpConvDlg(pOwner, pOwner ? pOwner->m_pRegistry : nullptr);
    if (!rpHolder)
    {
        OutOfMemory();
        return;
    }
    // Returns only when the dialog has been closed, so it can be deleted right after.
    rpHolder->DoModal(cDlg::kDisableOthers);
    SafeDelete(rpHolder);
}
