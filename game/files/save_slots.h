// The story save slots and the challenge file: the 99 slot files "user_data\story\Story01.dat" to
// "Story99.dat", the slot list that the load and save screens show, and its drawing. The progress
// record's own slot operations (Stamp, LoadSlot, LoadChallenge, the lives rule and the ranking kind)
// are declared with the record (game/records/save_record.h) and defined here.
#pragma once

#include "common/checked_vector.h"
#include "game/records/save_slot_info.h"

#include <windows.h>

struct DDSURFACEDATA;
class cFont;

// "user_data\story\Story" and slot + 1 in at least two digits, with ".dat", into lpOut (MAX_PATH
// bytes): slot 0 gives "user_data\story\Story01.dat".
void MakeStorySlotPath(char* lpOut, int nSlot);

class cSaveList
{
public:
    // Every entry of the list from its slot file: used, with the file's save time, when the file
    // exists and reads whole; unused when it is missing or damaged.
    static void Load(cVector<cSaveSlotInfo>& vSlotList);
};

// The slot rows of the load and save screens: a framed box 320 wide and 16 x nRows high, a line in
// colour 240 under every row but the last, and per row from nFirst the slot's number and its date.
void DrawSlotList(DDSURFACEDATA* lpDst, int x, int y, const cVector<cSaveSlotInfo>& vSlotList, int nFirst,
                  int nRows, cFont& font);
// "YYYY/MM/DD hh:mm" of a used slot's save time; nothing for an unused one.
void DrawSlotDate(const cSaveSlotInfo& slot, DDSURFACEDATA* lpDst, int x, int y, cFont& font);
