// A story slot ("user_data\story\Story01.dat") through the slot list's scan and the slot load, then
// on the screens that use it: the slot list drawn as CONTINUE shows it, and the progress loaded used
// as the world map and stage play use it.
#include "fuzz/fuzz_support.h"
#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/files/save_slots.h"
#include "game/records/save_record.h"

#include <windows.h>

FUZZ_TARGET(save_slot)
{
    UseGameSettings();
    // From the read on: a damaged file is refused or brought into range, never indexed outside.
    cCloseCount closes;
    char szPath[MAX_PATH];
    MakeStorySlotPath(szPath, 0);
    WriteInputFile(szPath, pData, nSize);
    cSaveList::Load(g_SlotList);
    if (UseGameDisplay())
        DrawSlotList(&g_BackBufferSD, 160, 160, g_SlotList, 0, 10, g_Fonts[1]);
    cSaveRecord progress;
    if (progress.LoadSlot(0))
    {
        FuzzCheck(g_SlotList.At(0).m_nUsed != 0, "a slot that loads is listed unused");
        // The lives rule has run over what was read; the round trip starts from the file itself.
        cSaveRecord read;
        FuzzCheck(ReadWholeRecord(read, szPath) != 0, "a slot that loads does not read whole");
        CheckRoundTrip(
            read, [](cSaveRecord& r, const char* p) { return r.Save(p); },
            [](cSaveRecord& r, const char* p) { return ReadWholeRecord(r, p); });
        UseProgress(progress);
    }
    FuzzCheck(closes.Requests() == 0, "reading or using the slot indexed outside a list");
    RemoveInputFile(szPath);
    return 0;
}
