// The fixture of the database window's tests: a copy of the default project (its "default" data as
// the project's data) loaded into the database, the stage editor window with the editor's windows
// installed, and the database window opened as the editor's command opens it; the database is
// restored afterwards.
#pragma once

#include "editor/database/database_wnd.h"
#include "editor/palette/window_install.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/tests/stage_wnd_fixture.h"
#include "editor/shell/window_openers.h"
#include "project/database.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/dialog_script.h"

#include <testhost.h>
#include <testhost_window.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dbtest
{

using namespace dlgtest;
using namespace stagetest;

class cDatabaseWndTest : public cStageWndTest
{
protected:
    void SetUp() override
    {
        cStageWndTest::SetUp();
        std::filesystem::copy(MG_DEFAULT_PROJECT_DIR, Folder(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(Folder() / "default", Folder() / "data",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        m_Saved = g_Database;
        ASSERT_TRUE(g_Database.Load());
        InstallEditorWindows();
        Open();
        PumpMessages();
    }
    void TearDown() override
    {
        if (m_pWnd && m_pWnd->m_pDatabaseWnd)
            DestroyHeldSheet(m_pWnd->m_pDatabaseWnd);
        Loop();
        ClearWindowOpeners();
        g_Music.Stop();
        cStageWndTest::TearDown();
        g_Database = m_Saved;
    }
    void Loop()
    {
        if (m_pWnd && m_pWnd->m_hWnd)
            PostMessageA(Wnd(), WM_NULL, 0, 0);
        RunLoop(&m_List);
    }
    cDatabaseWnd* Db() const
    {
        return m_pWnd ? dynamic_cast<cDatabaseWnd*>(m_pWnd->m_pDatabaseWnd) : nullptr;
    }
    HWND Sheet() const { return Db() ? Db()->m_hSheet : nullptr; }
    void OpenDb()
    {
        SendMessageA(Wnd(), WM_COMMAND, IDM_DATABASE, 0);
        Loop();
        ASSERT_NE(Db(), nullptr);
        ASSERT_TRUE(IsWindow(Sheet()));
    }
    void Tab(int nTab)
    {
        SendMessageA(Sheet(), PSM_SETCURSEL, static_cast<WPARAM>(nTab), 0);
        Loop();
    }
    HWND Page() const { return reinterpret_cast<HWND>(SendMessageA(Sheet(), PSM_GETCURRENTPAGEHWND, 0, 0)); }
    // A line of a list of several selectable lines chosen alone, as a click chooses it.
    static void SelectLine(HWND hPage, int nId, int nLine)
    {
        const HWND hList = GetDlgItem(hPage, nId);
        SendMessageA(hList, LB_SETSEL, FALSE, -1);
        SendMessageA(hList, LB_SETSEL, TRUE, nLine);
        SendMessageA(hList, LB_SETCARETINDEX, static_cast<WPARAM>(nLine), 0);
        SendMessageA(hPage, WM_COMMAND, static_cast<WPARAM>(nId | (LBN_SELCHANGE << 16)),
                     reinterpret_cast<LPARAM>(hList));
    }
    void Finish(int nButton)
    {
        PlatformTest_Click(GetDlgItem(Sheet(), nButton), 2, 2, VK_LBUTTON);
        Loop();
        Loop();
    }
    // A file by the path the project names it with (the layer finds it whatever its case); "" when
    // there is none.
    static std::string ReadProjectFile(const char* pszPath)
    {
        HANDLE hFile =
            CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return "";
        std::string strBytes(GetFileSize(hFile, nullptr), '\0');
        DWORD dwRead = 0;
        if (!strBytes.empty())
            ReadFile(hFile, strBytes.data(), static_cast<DWORD>(strBytes.size()), &dwRead, nullptr);
        CloseHandle(hFile);
        strBytes.resize(dwRead);
        return strBytes;
    }
    static void WriteProjectFile(const char* pszPath, const std::string& strBytes)
    {
        HANDLE hFile = CreateFileA(pszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
        DWORD dwWritten = 0;
        WriteFile(hFile, strBytes.data(), static_cast<DWORD>(strBytes.size()), &dwWritten, nullptr);
        CloseHandle(hFile);
    }
    // The ten files as the database writes them now.
    static std::vector<std::string> Files()
    {
        std::vector<std::string> files;
        for (int i = 0; i < DBFILE_COUNT; ++i)
            files.push_back(ReadProjectFile(DatabaseFilePath(i)));
        return files;
    }
    static std::vector<std::string> FilesOfPlainSave()
    {
        const std::vector<std::string> before = Files();
        EXPECT_TRUE(g_Database.Save());
        std::vector<std::string> files = Files();
        for (int i = 0; i < DBFILE_COUNT; ++i)
            WriteProjectFile(DatabaseFilePath(i), before[static_cast<size_t>(i)]);
        return files;
    }
    static void RemoveFiles()
    {
        for (int i = 0; i < DBFILE_COUNT; ++i)
            DeleteFileA(DatabaseFilePath(i));
    }

    cDatabase m_Saved;
};

} // namespace dbtest
