#include "fuzz/fuzz_support.h"

#include "common/main_window.h"
#include "common/message_box.h"
#include "game/files/globals.h"
#include "project/build_settings.h"
#include "project/project_notice.h"

#include <windows.h>
#include <wincrt.h>

#include <cstdlib>

namespace
{
FuzzFailureHandler g_pfnFailure = nullptr;

bool AlwaysFullScreen()
{
    return true;
}

// A question's answer is No, so that nothing a box offers (repair, retry, overwrite) runs on its own.
int AnswerBox(const char* /*lpText*/, const char* /*lpCaption*/, UINT uType)
{
    switch (uType & MB_TYPEMASK)
    {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDNO;
        case MB_OKCANCEL:
        case MB_RETRYCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
    }
}

const cFullScreenBoxRoute g_BoxRoute = {&AlwaysFullScreen, &AnswerBox};

void IgnoreNotice(int /*nKind*/, const char* /*pszCaption*/, const char* /*pszText*/) {}

void MakeFolders(const std::string& strPath)
{
    for (size_t i = strPath.find('\\'); i != std::string::npos; i = strPath.find('\\', i + 1))
        CreateDirectoryA(strPath.substr(0, i).c_str(), nullptr);
}
} // namespace

void FuzzSetUp()
{
    SetFullScreenBoxRoute(&g_BoxRoute);
    SetProjectNoticeProc(&IgnoreNotice);
    SetMainWindowCloser(nullptr);
}

namespace
{
enum eSettings
{
    SETTINGS_NONE,
    SETTINGS_GAME,
    SETTINGS_EDITOR,
};
eSettings g_eSettings = SETTINGS_NONE;
} // namespace

void UseGameSettings()
{
    // The game's start state rebuilds both of its stages: made once while the target keeps to it.
    if (g_eSettings != SETTINGS_GAME)
        SetGameStartState(false);
    g_eSettings = SETTINGS_GAME;
}

void UseEditorSettings()
{
    SetRecordVersion(779, false);
    SetEditorRecordBuild();
    g_eSettings = SETTINGS_EDITOR;
}

FuzzFailureHandler SetFuzzFailureHandler(FuzzFailureHandler pfnHandler)
{
    const FuzzFailureHandler pfnOld = g_pfnFailure;
    g_pfnFailure = pfnHandler;
    return pfnOld;
}

void FuzzFail(const char* pszWhat)
{
    std::fprintf(stderr, "fuzz finding: %s\n", pszWhat);
    if (g_pfnFailure != nullptr)
        g_pfnFailure(pszWhat);
    else
        std::abort();
}

void WriteInputFile(const char* pszPath, const uint8_t* pData, size_t nSize, const void* pTail, size_t nTail)
{
    // The folders are made only when the file cannot be created without them: the targets write the
    // same paths input after input, and a look at each folder would cost every input alike.
    FILE* fp = win_fopen(pszPath, "wb");
    if (fp == nullptr)
    {
        MakeFolders(pszPath);
        fp = win_fopen(pszPath, "wb");
    }
    if (fp == nullptr)
    {
        std::fprintf(stderr, "fuzz set-up: cannot write %s\n", pszPath);
        std::abort();
    }
    // Written in one piece or two, so the stream needs no buffer of its own.
    std::setvbuf(fp, nullptr, _IONBF, 0);
    const bool bWritten = (nSize == 0 || std::fwrite(pData, 1, nSize, fp) == nSize) &&
                          (nTail == 0 || std::fwrite(pTail, 1, nTail, fp) == nTail);
    if (std::fclose(fp) != 0 || !bWritten)
    {
        std::fprintf(stderr, "fuzz set-up: cannot write %s\n", pszPath);
        std::abort();
    }
}

void WriteInputFile(const char* pszPath, const uint8_t* pData, size_t nSize)
{
    WriteInputFile(pszPath, pData, nSize, nullptr, 0);
}

void WriteInputFile(const char* pszPath, const std::string& strBytes)
{
    WriteInputFile(pszPath, reinterpret_cast<const uint8_t*>(strBytes.data()), strBytes.size());
}

std::string ReadFileBytes(const char* pszPath)
{
    std::string strBytes;
    FILE* fp = win_fopen(pszPath, "rb");
    if (fp == nullptr)
        return strBytes;
    // Read straight into the caller's bytes: the stream needs no buffer of its own.
    std::setvbuf(fp, nullptr, _IONBF, 0);
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0)
        strBytes.append(buffer, n);
    std::fclose(fp);
    return strBytes;
}

void RemoveInputFile(const char* pszPath)
{
    win_remove(pszPath);
}

int ReadWholeRecord(cRecord& record, const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (fp == nullptr)
        return 0;
    record.Read(fp);
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    return bDamaged ? 0 : 1;
}
