/*
 * Saves and loads replay files and links the game thread's wishes with the window's dialogs. A
 * held key or the title menu raises a dialog request; its handler picks a path, saves or loads,
 * and ends the request with 1 or 0 on each way out. A load reads the stage, the replay and the
 * progress into copies and hands them over only once the last part has proved whole. A save writes
 * the same parts in the same order.
 */
#include "game/files/replay_files.h"

#include "common/file_dialogs.h"
#include "common/main_window.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "common/record.h"
#include "common/strings.h"
#include "game/draw/draw.h"
#include "game/play/system_sound.h"
#include "game/records/replay.h"
#include "game/records/save_record.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/variation_suffix.h"

#include <cstring>

namespace
{
// Files up to this version end after the replay: no progress follows it.
constexpr int kLastVersionWithoutProgress = 172;
constexpr int kRefusedSound = 3;
constexpr int kDecideSound = 1;
constexpr const char* kReplayFolder = "user_data\\quib\\";
constexpr int kNumberDigits = 9;

// The pointer is tested before the text is read, so null gives false. The longest path that passes
// has 259 characters, which leaves one byte of MAX_PATH for the terminator.
bool FitsPath(const char* lpPath)
{
    return lpPath && *lpPath && std::strlen(lpPath) < MAX_PATH;
}

// A folder of that name counts as existing too, so its number is passed over.
bool FileExists(const char* lpPath)
{
    return GetFileAttributesA(lpPath) != INVALID_FILE_ATTRIBUTES;
}

// "description\0pattern\0\0" of the file dialogs.
std::string MakeFilter(const char* lpPattern)
{
    // The zeros are pushed one by one because a C format cannot carry them. For "quib_779" the
    // result is "ReplayFile ( *.quib_779 )", a zero, "*.quib_779" and two zeros; the last one ends
    // the list.
    std::string strFilter;
    FormatString(strFilter, "ReplayFile ( *.%s )", lpPattern);
    strFilter.push_back('\0');
    AppendFormat(strFilter, "*.%s", lpPattern);
    strFilter.push_back('\0');
    strFilter.push_back('\0');
    return strFilter;
}

// The file dialogs cannot be seen over the full-screen display: the drawing layer steps aside while
// one is open.
class cDialogModeScope
{
public:
    // The destructor switches the mode off on every way out of the scope. Copying is barred
    // because a second destructor would switch it off while the dialog is still open.
    cDialogModeScope() { DDSetDialogMode(1); }
    ~cDialogModeScope() { DDSetDialogMode(0); }
    cDialogModeScope(const cDialogModeScope&) = delete;
    cDialogModeScope& operator=(const cDialogModeScope&) = delete;
};
} // namespace

std::string ReplayFileExtension()
{
    std::string strVersion, strExt;
    // Three digits at least: version 7 would give "quib_007".
    FormatString(strVersion, "%03d", g_nCurrentVersion);
    FormatString(strExt, "quib_%s", strVersion.c_str());
    return strExt;
}

int SaveReplayFile(cReplay& replay, const char* lpPath, cReplayStagePart& stage, cSaveRecord& snapshot)
{
    if (!FitsPath(lpPath))
        return 0;
    FILE* fp = BeginSaveRecordFile(lpPath);
    if (!fp)
        return 0;
    // The parts have no directory, so this order is the format: LoadReplayFile must read them in
    // the same one.
    stage.Write(fp);
    replay.Write(fp);
    snapshot.Write(fp);
    return EndSaveRecordFile(fp, lpPath);
}

int LoadReplayFile(cReplay& replay, const char* lpPath, cReplayStagePart& stage, cSaveRecord& progress)
{
    if (!FitsPath(lpPath))
        return 0;
    FILE* fp = OpenRecordFile(lpPath);
    if (!fp)
        return 0;
    const int nVersion = g_nReadVersion;
    cReplay replayAside;
    // Starts as a copy of the current progress, so members that an older file lacks keep their
    // present values.
    cSaveRecord progressAside(progress);
    cReplayStagePart::eRead eStage = cReplayStagePart::READ_DAMAGED;
    bool bWhole = !IsRecordFileDamaged(fp);
    if (bWhole)
    {
        eStage = stage.ReadAside(fp);
        // A stage without a player does not stop the reading. The rest is still checked, so a file
        // that is both damaged and without a player is reported as damaged.
        bWhole = eStage != cReplayStagePart::READ_DAMAGED && !IsRecordFileDamaged(fp);
    }
    if (bWhole)
    {
        replayAside.Read(fp);
        bWhole = !IsRecordFileDamaged(fp);
    }
    // Version 172 ends after the replay; from 173 on the progress must follow and be whole as
    // well.
    const bool bProgress = nVersion > kLastVersionWithoutProgress;
    if (bWhole && bProgress)
    {
        progressAside.Read(fp);
        bWhole = !IsRecordFileDamaged(fp);
    }
    // Closed before either error box, so the file is not held open while the player reads the
    // message.
    CloseRecordFile(fp);
    if (!bWhole)
    {
        ErrorBox("リプレイファイル %s が破損しています！", lpPath);
        return 0;
    }
    if (eStage == cReplayStagePart::READ_NO_PLAYER)
    {
        ErrorBox("主人公が配置されていないのでプレイできません！");
        return 0;
    }
    // Nothing below can refuse the file any more. The three targets change together from here on,
    // which keeps stage, replay and progress from the same recording.
    stage.Commit();
    replay.Assign(replayAside);
    replay.Rewind();
    if (bProgress)
        progress = progressAside;
    return 1;
}

std::string ProposeReplayName(const char* lpProposed, const cSaveRecord& progress)
{
    if (!lpProposed || !*lpProposed)
        return std::string();
    std::string strName = lpProposed;
    StripFolderStr(strName);
    // The folder goes in before the length test so that it is counted. It has 15 characters, which
    // leaves 244 for the name and its variation suffix; with 245 the path has 260 and nothing is
    // proposed.
    strName.insert(0, kReplayFolder);
    if (progress.m_nEntryFlag)
        AppendVariationSuffix(strName, progress.m_nEntryVar, progress.m_nEntryValue);
    if (strName.size() >= MAX_PATH)
        return std::string();
    char szBase[MAX_PATH];
    if (!ChangeExtension(szBase, strName.c_str(), ReplayFileExtension().c_str()))
        return std::string();
    char szCandidate[MAX_PATH] = {};
    bool bNamed = false;
    // The second number runs faster: 0 0, 0 1, up to 0 8, then 1 0. Both stop at 8, which gives 9
    // * 9 = 81 names, and the first unused one ends both loops.
    for (int i = 0; i < kNumberDigits && !bNamed; ++i)
        for (int j = 0; j < kNumberDigits && !bNamed; ++j)
        {
            if (!MakeNumberedName(szCandidate, sizeof(szCandidate), szBase, i, j))
                return std::string();
            bNamed = !FileExists(szCandidate);
        }
    // All 81 in use: the last one is proposed, and the dialog asks before replacing it.
    StripFolder(szCandidate);
    return szCandidate;
}

int SaveReplayDialog(char* lpPath, const char* lpProposed, const cSaveRecord& progress, bool bEnglish)
{
    const std::string strExt = ReplayFileExtension();
    // lpPath carries the proposal into the dialog and the chosen path out of it, so it needs
    // MAX_PATH bytes. An empty proposal still copies its terminator.
    const std::string strProposal = ProposeReplayName(lpProposed, progress);
    // The proposal is shorter than MAX_PATH: it is a part of a path that fitted.
    std::memcpy(lpPath, strProposal.c_str(), strProposal.size() + 1);
    cDialogModeScope dialogMode;
    const std::string strFilter = MakeFilter(strExt.c_str());
    return ChooseSaveFile(GetActiveWindow(), lpPath, kReplayFolder,
                          bEnglish ? "Save replay file" : "リプレイファイルの保存", strFilter.c_str(),
                          strExt.c_str(), true)
               ? 1
               : 0;
}

int CheckReplaySaveKey(cReplayKeyContext& context)
{
    // Leaves before the cool-down and the answered key are touched, so both stand still during
    // playback.
    if (context.m_nLastTitleKind == cReplayKeyContext::kReplayTitleKind || !context.m_bReplayOn)
        return 0;
    if (context.m_nCoolDown > 0)
        --context.m_nCoolDown;
    const cReplay* lpTarget = nullptr;
    WPARAM wParam = 0;
    int nKey = 0;
    // The high bit means that the key is down now. F1 is asked first and wins when both are held.
    if (GetAsyncKeyState(VK_F1) & 0x8000)
    {
        lpTarget = context.m_lpReplay;
        nKey = VK_F1;
    }
    else if (GetAsyncKeyState(VK_F2) & 0x8000)
    {
        lpTarget = context.m_lpPrevReplay;
        // The request's parameter tells the replays apart: 0 for this stage, 1 for the stage
        // before.
        wParam = 1;
        nKey = VK_F2;
    }
    else
    {
        // Only a call with both keys up forgets the answered press. Going from F1 straight to F2
        // still counts as a new press, because the key differs.
        context.m_nAnsweredKey = 0;
        return 0;
    }
    // The frames stand while the save dialog is open, so the key that opened it is usually still
    // down when it returns: that press has had its save, and only a new one asks again.
    if (nKey == context.m_nAnsweredKey)
        return 0;
    if (!lpTarget || lpTarget->IsEmpty())
    {
        // A refused press is not noted as answered, so a held key comes here on each call. The
        // sound sets 60, the count drops by one per call, and the 60th call after it sounds again.
        if (context.m_nCoolDown <= 0)
        {
            PlaySystemSound(kRefusedSound);
            context.m_nCoolDown = cReplayKeyContext::kCoolDownFrames;
        }
        return 0;
    }
    PlaySystemSound(kDecideSound);
    context.m_nAnsweredKey = nKey;
    RequestDialog(WM_GAME_SAVE_REPLAY, wParam);
    // 1 says that a dialog was asked for, even if the player cancelled it or the save failed.
    return 1;
}

int RequestReplayLoad()
{
    return RequestDialog(WM_GAME_LOAD_REPLAY, 0);
}

void HandleReplayLoadRequest(cReplay& replay, cReplayStagePart& stage, cSaveRecord& progress,
                             std::string& strStagePath, bool bEnglish)
{
    char szPath[MAX_PATH] = {};
    int bChosen = 0;
    {
        // The inner block ends the dialog mode as soon as the choice is made, before
        // LoadReplayFile can show its error boxes. The pattern takes replays of any version, while
        // saving offers the current one alone.
        cDialogModeScope dialogMode;
        const std::string strFilter = MakeFilter("quib_*");
        bChosen = ChooseOpenFiles(GetMainWindow(), szPath, sizeof(szPath), "user_data\\quib",
                                  bEnglish ? "Load replay file" : "リプレイファイルの読み込み",
                                  strFilter.c_str(), "quib_*", false, nullptr);
    }
    if (!bChosen)
    {
        FinishDialogRequest(0);
        return;
    }
    if (!LoadReplayFile(replay, szPath, stage, progress))
    {
        // The player has been told; the file was read aside, so nothing of it was taken, and the
        // title stays where it was, as after a cancelled choice.
        FinishDialogRequest(0);
        return;
    }
    // Set only after a whole load, so a cancelled or refused choice keeps the former path.
    strStagePath = szPath;
    FinishDialogRequest(1);
}

void HandleReplaySaveRequest(cReplay& target, cReplayStagePart& stage, cSaveRecord& snapshot,
                             const cSaveRecord& progress, bool bEnglish)
{
    char szPath[MAX_PATH] = {};
    // progress supplies just the name and variation for the proposal; what goes into the file is
    // snapshot.
    if (!SaveReplayDialog(szPath, progress.m_strStagePath.c_str(), progress, bEnglish))
    {
        FinishDialogRequest(0);
        return;
    }
    if (!SaveReplayFile(target, szPath, stage, snapshot))
    {
        ErrorBox("リプレイファイル %s の保存に失敗しました！", szPath);
        FinishDialogRequest(0);
        return;
    }
    FinishDialogRequest(1);
}
