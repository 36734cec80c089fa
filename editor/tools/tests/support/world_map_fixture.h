// The world-map editor in a copy of the default project on the null host: the stage editor window
// opened as the shell's tests open it, the editor's windows installed, and the world-map window
// opened through the stage editor's command, driven by the pointer, idle steps and commands.
#pragma once

#include "common/message_box.h"
#include "editor/palette/window_install.h"
#include "editor/shell/project_load.h"
#include "editor/shell/tests/stage_wnd_fixture.h"
#include "editor/shell/window_openers.h"
#include "editor/tools/map_palettes.h"
#include "editor/tools/world_map_wnd.h"
#include "project/var_names.h"
#include "project/world_map.h"
#include "project/world_map_doc.h"
#include "testsupport/dialog_driver.h"

#include <gtest/gtest.h>
#include <testhost.h>
#include <testhost_window.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace worldmaptest
{

using stagetest::cShown;

class cWorldMapTest : public stagetest::cStageWndTest
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        stagetest::cStageWndTest::SetUp();
        fs::copy(MG_DEFAULT_PROJECT_DIR, Folder(),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        fs::copy(Folder() / "default", Folder() / "data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        stagetest::WriteToolBarImages("e_bmp\\ToolBar_WorldPalette.bmp", 2);
        {
            cErrorBoxAnswer answer;
            ASSERT_EQ(1, LoadProject());
            PumpMessages();
        }
        g_EditConfig.SetDefault();
        // Placing without questions or numbering unless a test asks for them.
        g_EditConfig.m_nEditIfPlaced = 0;
        g_EditConfig.m_nEditBeforePlace = 0;
        g_EditConfig.m_nAutoWorldNo = 0;
        InstallEditorWindows();
        m_pfnSavedMemory = cWorldMapDoc::SetFreeMemorySource(&Plenty);
        g_AppWnd.m_nMode = 0;
        Open();
    }
    void TearDown() override
    {
        m_pWnd.reset();
        PumpMessages();
        cWorldMapDoc::SetFreeMemorySource(m_pfnSavedMemory);
        ClearWindowOpeners();
        g_AppWnd.m_nMode = 0;
        g_WorldMapDoc.SetView(nullptr);
        g_WorldMapDoc.ClearHistory();
        PlatformTest_SetFreePhysicalMemory(FALSE, 0);
        stagetest::cStageWndTest::TearDown();
    }

    static uint64_t Plenty() { return 1ull << 40; }
    static uint64_t Nothing() { return 0; }

    // The world map opened by the stage editor's command.
    cWorldMapWnd& OpenMap(std::vector<cScript::cStep> steps = {})
    {
        Command(IDM_TOOL_WORLD_MAP, std::move(steps));
        PumpMessages();
        cWorldMapWnd* pWnd = cWorldMapWnd::s_pInstance;
        EXPECT_NE(pWnd, nullptr);
        return *pWnd;
    }
    static cWorldMapWnd& Map() { return *cWorldMapWnd::s_pInstance; }
    static HWND MapWnd() { return cWorldMapWnd::s_pInstance ? cWorldMapWnd::s_pInstance->m_hWnd : nullptr; }
    // A command of the map's menu, with the steps (each naming its dialog or box) answering what it
    // opens.
    static void MapCommand(int nId, std::vector<cScript::cStep> steps = {})
    {
        if (steps.empty())
        {
            SendMessageA(MapWnd(), WM_COMMAND, static_cast<WPARAM>(nId), 0);
            return;
        }
        dlgtest::cDialogSteps(std::move(steps))
            .Run([nId] { SendMessageA(MapWnd(), WM_COMMAND, static_cast<WPARAM>(nId), 0); });
    }

    // The screen point of a view point of a window.
    static POINT Screen(const cWndBase& w, int x, int y)
    {
        POINT pt{w.m_rcView.left + x, w.m_rcView.top + y};
        ClientToScreen(w.m_hWnd, &pt);
        return pt;
    }
    static void MoveTo(const cWndBase& w, int x, int y)
    {
        const POINT pt = Screen(w, x, y);
        PlatformTest_MouseMove(pt.x, pt.y);
        PumpMessages();
    }
    static void MoveToCell(int nX, int nY) { MoveTo(Map(), nX * 32 + 5, nY * 32 + 5); }
    static void Button(int vk, bool bDown)
    {
        PlatformTest_MouseButton(vk, bDown ? TRUE : FALSE);
        PumpMessages();
    }
    static void ClickCell(int nX, int nY, int vk = VK_LBUTTON)
    {
        MoveToCell(nX, nY);
        Button(vk, true);
        Button(vk, false);
    }
    // A click whose move and press are handed over together, as a display with a busy queue hands
    // them over: the button is down already when the move is handled.
    static void ClickCellAtOnce(int nX, int nY)
    {
        const POINT pt = Screen(Map(), nX * 32 + 5, nY * 32 + 5);
        PlatformTest_MouseMove(pt.x, pt.y);
        PlatformTest_MouseButton(VK_LBUTTON, TRUE);
        PumpMessages();
        Button(VK_LBUTTON, false);
    }
    // A click on the map's tool bar button of the command.
    static void ClickToolButton(int nCommand) { dlgtest::ClickToolButton(Map().m_hToolBar, nCommand); }
    // A right-button drag over the view from one cell to another.
    static void PickCells(int x1, int y1, int x2, int y2)
    {
        MoveToCell(x1, y1);
        Button(VK_RBUTTON, true);
        MoveToCell(x2, y2);
        Button(VK_RBUTTON, false);
    }
    // Presses a button of the template's dialog once it is up.
    static cScript::cStep Press(int nTemplateId, int nId)
    {
        return dlgtest::DialogStep(nTemplateId, [nId](HWND hDlg)
                                   { SendMessageA(hDlg, WM_COMMAND, static_cast<WPARAM>(nId), 0); });
    }
    // One idle step of the registered windows.
    void Frame() { m_List.FrameAll(); }

    static COLORREF Pixel(int x, int y) { return GetPixel(Map().m_CtrlPicture.m_Surface.m_hDC, x, y); }
    static std::string StatusText(HWND hStatus)
    {
        char buf[256] = "";
        SendMessageA(hStatus, SB_GETTEXTA, 255, reinterpret_cast<LPARAM>(buf));
        return buf;
    }
    static bool MenuGrey(HMENU hMenu, int nId)
    {
        return (GetMenuState(hMenu, static_cast<UINT>(nId), MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    static bool ButtonEnabled(int nId)
    {
        return (SendMessageA(Map().m_hToolBar, TB_GETSTATE, static_cast<WPARAM>(nId), 0) & TBSTATE_ENABLED) !=
               0;
    }
    static std::string ReadFile(const char* pszPath)
    {
        std::ifstream in(pszPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The bytes the map's own save writes for the map as it is.
    static std::string SavedBytes(cWorldMap map)
    {
        EXPECT_TRUE(map.Save("expected.dat"));
        return ReadFile("expected.dat");
    }

    // An event with one page: a world numbered n (0: a road when bRoad).
    static cWorldMapEvent World(int n, const char* pszName = "w", int nType = 0)
    {
        cWorldMapEvent event;
        event.m_strName = pszName;
        event.m_cgPageList.At(0).m_nType = nType;
        event.m_cgPageList.At(0).m_nWorldNo = n;
        return event;
    }

    FreeMemorySource m_pfnSavedMemory = nullptr;
};

} // namespace worldmaptest
