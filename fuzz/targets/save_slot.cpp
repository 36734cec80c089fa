// A story slot ("user_data\story\Story01.dat") through the slot list's scan and the slot load.
#include "fuzz/fuzz_support.h"
#include "game/files/globals.h"
#include "game/files/save_slots.h"
#include "game/records/save_record.h"

#include <windows.h>

FUZZ_TARGET(save_slot)
{
    UseGameSettings();
    char szPath[MAX_PATH];
    MakeStorySlotPath(szPath, 0);
    WriteInputFile(szPath, pData, nSize);
    cSaveList::Load(g_SlotList);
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
    }
    RemoveInputFile(szPath);
    return 0;
}
