// The stage editor window in a scratch project folder on the null host, for the tests of its
// commands, files and test play: the folders a project has, the tool bar pictures, a parent that
// stands for the application window and keeps the requests posted to it, and answers to the boxes
// and file dialogs that the window opens, given as steps run inside their modal loops.
#pragma once

#include "common/bmp_writer.h"
#include "common/window_list.h"
#include "common/wnd_base.h"
#include "editor/shell/app_wnd.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/common_palette.h"
#include "project/edit_config.h"
#include "project/prj_option.h"
#include "project/stage.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/temp_folder.h"

#include <commdlg.h>
#include <gtest/gtest.h>
#include <testhost.h>
#include <testhost_window.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stagetest
{

inline std::string Text(HWND h)
{
    char buf[2048] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

// What a box or dialog showed: its caption and its text (a message box's) or its file name edit (a
// file dialog's).
struct cShown
{
    std::string m_strCaption;
    std::string m_strText;
};

// Waits for the box with the caption, reads it into the list and ends it with the answer.
inline cScript::cStep Answer(std::vector<cShown>& shown, const std::string& strCaption, int nAnswer)
{
    return dlgtest::BoxStep(strCaption,
                            [&shown, nAnswer](HWND hBox)
                            {
                                shown.push_back(cShown{Text(hBox), Text(GetDlgItem(hBox, 0xFFFF))});
                                EndDialog(hBox, nAnswer);
                            });
}

// Waits for the file dialog with the caption, reads it into the list, replaces its file name with
// the text (when one is given) and presses Enter, or Escape for a null text.
inline cScript::cStep ChooseFile(std::vector<cShown>& shown, const std::string& strCaption,
                                 const char* pszName)
{
    return dlgtest::BoxStep(strCaption,
                            [&shown, pszName](HWND hDlg)
                            {
                                HWND hEdit = GetDlgItem(hDlg, edt1);
                                shown.push_back(cShown{Text(hDlg), Text(hEdit)});
                                if (!pszName)
                                {
                                    PlatformTest_TypeKey(VK_ESCAPE);
                                    return;
                                }
                                if (*pszName)
                                {
                                    SetWindowTextA(hEdit, "");
                                    PlatformTest_CompositionResult(pszName);
                                }
                                PlatformTest_TypeKey(VK_RETURN);
                            });
}

// The parent keeps every WM_USER request posted to it.
inline std::vector<WPARAM>& Requests()
{
    static std::vector<WPARAM> v;
    return v;
}

inline LRESULT CALLBACK ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_USER)
        Requests().push_back(wParam);
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

inline void WriteToolBarImages(const char* lpPath, int nImages)
{
    const int nWidth = 16 * nImages;
    std::vector<BYTE> pixels(static_cast<size_t>(nWidth) * 15 * 3, 0x80);
    cBmpImage image;
    image.m_nWidth = nWidth;
    image.m_nHeight = 15;
    image.m_nBpp = 24;
    image.m_pPixels = pixels.data();
    ASSERT_TRUE(WriteBmpFile(lpPath, image));
}

class cStageWndTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        cDlg::SetScrollBarIds(1008, 1009);
        for (const char* pszFolder : {"data", "data/vexa", "data/work", "data/jorp", "e_data", "e_bmp"})
            MakeFolder(pszFolder);
        WriteToolBarImages("e_bmp\\ToolBar_Palette.bmp", 3);
        WriteToolBarImages("e_bmp\\ToolBar_TestPlay.bmp", 2);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "MgStageFilesParent";
        RegisterClassA(&wc);
        m_Parent.m_hWnd = CreateWindowExA(0, "MgStageFilesParent", "", WS_POPUP | WS_VISIBLE, 9999, 9999, 1,
                                          1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Parent.m_hWnd, nullptr);
        Requests().clear();
        // The project's notices and the loaders' errors reach the user as in the editor.
        InstallEditorRoutes();
        g_EditConfig.SetDefault();
        g_PrjOption.SetDefault();
        g_CommonPalette.SetDefault();
        g_CommonPalette.EnsureDefaults();
        g_StageDoc.Reset();
        g_StageDoc.ClearHistory();
        g_bTestPlayRunning = 0;
        g_Stage.Reset();
        g_Stage.SetSize(32, 32, 0, 0);
        g_Stage.m_nUndoSteps = 10;
        g_Stage.Validate();
        g_StageDoc.InitUndo(g_Stage.m_nUndoSteps, g_Stage.m_nPitch, g_Stage.m_nHeight, 1ull << 32);
    }
    void TearDown() override
    {
        PlatformTest_ClearWriteFaults();
        m_pWnd.reset();
        if (IsWindow(m_Parent.m_hWnd))
            DestroyWindow(m_Parent.m_hWnd);
        m_Parent.m_hWnd = nullptr;
        PumpMessages();
        g_pMainWnd = nullptr;
        g_StageDoc.Reset();
        g_StageDoc.ClearHistory();
        g_bTestPlayRunning = 0;
        cTempFolderTest::TearDown();
    }

    cStageEditWnd& Open()
    {
        m_pWnd = std::make_unique<cStageEditWnd>(104, &m_Parent, 1, &m_List);
        m_pWnd->CreateModeless(0, true);
        g_pMainWnd = m_pWnd.get();
        PumpMessages();
        return *m_pWnd;
    }
    HWND Wnd() const { return m_pWnd->m_hWnd; }

    // A command as the menu sends it, with the steps answering what it opens: each names the
    // dialog or box it waits for, and what is left unanswered fails the test.
    void Command(int nId, std::vector<cScript::cStep> steps = {})
    {
        if (steps.empty())
        {
            SendMessageA(Wnd(), WM_COMMAND, static_cast<WPARAM>(nId), 0);
            return;
        }
        dlgtest::cDialogSteps(std::move(steps))
            .Run([&] { SendMessageA(Wnd(), WM_COMMAND, static_cast<WPARAM>(nId), 0); });
    }

    static void PlaceHero(int x, int y, short sGraphic = 1)
    {
        cEdChara hero;
        hero.m_sGraphic = sGraphic;
        hero.m_cControl = 0;
        g_Stage.PlaceCharaAt(x, y, hero);
    }
    static void PlaceBlock(int x, int y, short sGraphic)
    {
        g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(x, y))].m_sGraphic = sGraphic;
    }
    static short BlockAt(int x, int y)
    {
        return g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(x, y))].m_sGraphic;
    }
    static int CountBlocks()
    {
        int n = 0;
        for (const cEdBlock& b : g_Stage.m_vBlock)
            n += !b.IsEmpty();
        return n;
    }
    // A stage with a hero and a block, saved to the path as the current version, open in the
    // document and unchanged.
    void MakeOpenStage(const char* pszPath)
    {
        PlaceHero(2, 3);
        PlaceBlock(4, 5, 7);
        ASSERT_TRUE(g_Stage.Save(pszPath));
        g_StageDoc.m_bOpen = 1;
        g_StageDoc.m_strPath = pszPath;
        g_StageDoc.m_bStageChanged = 0;
    }
    // The Windows form of a path below the project folder.
    static std::string WinPath(const char* pszRelative)
    {
        char buf[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, buf);
        return std::string(buf) + "\\" + pszRelative;
    }

    cTopWnd m_Parent;
    cWindowList m_List;
    std::unique_ptr<cStageEditWnd> m_pWnd;
    std::vector<cShown> m_vShown;
};

} // namespace stagetest
