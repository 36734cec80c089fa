#include "fuzz/fuzz_support.h"

#include "common/main_window.h"
#include "common/message_box.h"
#include "game/draw/draw.h"
#include "game/draw/font.h"
#include "game/files/globals.h"
#include "game/records/save_record.h"
#include "game/shell/rankings.h"
#include "game/shell/world_map_rules.h"
#include "project/build_settings.h"
#include "project/project_notice.h"
#include "project/stage.h"
#include "project/world_map.h"

#include <windows.h>
#include <wincrt.h>

#include <atomic>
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

namespace
{
std::atomic<int> g_nCloseRequests{0};

void CountClose(HWND /*hWnd*/)
{
    ++g_nCloseRequests;
}
} // namespace

cCloseCount::cCloseCount() : m_nStart(g_nCloseRequests.load()), m_pfnOld(SetMainWindowCloser(&CountClose)) {}

cCloseCount::~cCloseCount()
{
    SetMainWindowCloser(m_pfnOld);
}

int cCloseCount::Requests() const
{
    return g_nCloseRequests.load() - m_nStart;
}

bool UseGameDisplay()
{
    static const bool s_bStarted = []
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "MgFuzzDisplay";
        RegisterClassA(&wc);
        RECT rc{0, 0, 640, 480};
        AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
        HWND hWnd = CreateWindowExA(0, "MgFuzzDisplay", "fuzz", WS_OVERLAPPEDWINDOW, 0, 0, rc.right - rc.left,
                                    rc.bottom - rc.top, nullptr, nullptr, nullptr, nullptr);
        const bool bStarted = hWnd != nullptr &&
                              DDInit(0, hWnd, 640, 480, 32, 0, 1, 1, 60, 0, g_Surfaces, g_GraphicTable,
                                     GRAPHIC_SLOT_COUNT) != 0 &&
                              CreateFonts(g_Fonts, g_FontDescs, GAME_FONT_COUNT);
        if (!bStarted)
            std::fprintf(stderr, "fuzz set-up: the drawing layer did not start\n");
        // Released before the static objects end, as the game's shutdown releases them: a font
        // leaves the list of fonts, which ends before the game's font table does.
        std::atexit(
            []
            {
                for (int i = 0; i < GAME_FONT_COUNT; ++i)
                    g_Fonts[i].Release();
            });
        return bStarted;
    }();
    return s_bStarted;
}

namespace
{
// Pages at the ends of every range a world-map file can give them: world numbers, cleared-world and
// variable conditions of every comparison, and a score condition.
cWorldMap MakeRangeMap()
{
    cWorldMap map;
    const int anWorld[] = {0, 1, 499, WORLDMAP_MAX_WORLD_NO};
    const int anVar[] = {0, 1, WORLDMAP_MAX_COND_VAR};
    int x = 0;
    for (int nWorld : anWorld)
        for (int nVar : anVar)
            for (int nCmp = 0; nCmp < 9; ++nCmp)
            {
                cWorldMapEvent event;
                cWorldMapEventData& page = event.m_cgPageList.At(0);
                page.m_nType = WMEVENT_WORLD;
                page.m_nWorldNo = nWorld;
                page.m_nCondWorld = nWorld;
                page.m_nCondVar = nVar;
                page.m_nCondCmp = nCmp;
                page.m_nCondValue = nCmp - 2;
                page.m_nCondScore = nCmp == 8 ? 1 : 0;
                event.m_cgPageList.push_back(page);
                event.m_cgPageList.back().m_nCondWorld = 0;
                event.m_nX = x % map.m_nWidth;
                event.m_nY = x / map.m_nWidth % map.m_nHeight;
                map.m_cgEventList.push_back(event);
                ++x;
            }
    return map;
}
} // namespace

void UseProgress(cSaveRecord& progress)
{
    static cWorldMap s_Map = MakeRangeMap();
    cCloseCount closes;
    int nCleared = 0;
    for (cWorldMapEvent& event : s_Map.m_cgEventList)
    {
        const cWorldMapEventData* pPage = ActivePage(&event, progress);
        nCleared += IsCleared(pPage, progress) ? 1 : 0;
    }
    (void)nCleared;
    progress.RecalcTotalScore(s_Map);
    progress.FindWorldScore(progress.m_strStageName);
    progress.AddStageScore();
    for (int nMode = 0; nMode < 4; ++nMode)
        for (int nSteps : {0, 1, -1, 7})
            progress.StepRankKind(nMode, nSteps);
    if (UseGameDisplay())
    {
        const cRankTableList ranking;
        DrawRankTable(ranking, &g_BackBufferSD, 0, 0, progress.m_nResultIndex, -1);
    }
    // A stage started with the stock and ended with it kept, a miss between.
    {
        cStage stage;
        cEdChara entry;
        progress.SnapshotStageStart();
        progress.ApplyCarryOver(0, entry, stage);
        int nHp = 10, nSp = 10;
        progress.ApplyCarryOverHpSp(0, nHp, nSp);
        progress.ResetCarryOverOnMiss();
        progress.RestoreStageStart(0);
        progress.StoreCarryOver(0, entry, nHp, nSp, 0, 0, 0, 100, progress.m_nLives, 0);
        progress.RestoreStageStart(1);
    }
    // The stage select lists the worlds reached and the stage end enters the result of the world
    // played, one of them.
    FuzzCheck(progress.m_nOpenStage >= 0 && progress.m_nOpenStage <= progress.m_vStageResult.Count(),
              "the challenge's worlds reached are more than its results");
    FuzzCheck(closes.Requests() == 0, "a use of the progress read indexed outside a list");
}
