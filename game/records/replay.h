// cReplay: the first player's input of every frame of a stage, and the random seed the stage was
// played with, so that playing it back repeats the stage exactly.
//
// Each of the two input words is run-length coded on its own: a list of the successive distinct
// values and a list of how many frames each lasted. The two streams do not line up and are read
// separately; playback ends as soon as either runs out.
//
// Layout inside a replay file, after the stage: the record (one member, the seed; no strings), then
// the first-word values and the second-word values (a 32-bit count and 16-bit values each), then the
// first-word runs and the second-word runs (a 32-bit count and 32-bit values each). The playback
// positions are not saved.
//
// A damaged file (a count the rest of the file cannot hold, a table cut off, a value list and its run
// list of different lengths) reads as no replay: every list empty and the seed 0, with
// IsRecordFileDamaged reporting the damage.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

#include <windows.h>

class cReplay : public cRecord
{
public:
    cVector<WORD> m_vwWord1;
    cVector<WORD> m_vwWord2;
    cVector<int> m_vnRun1;
    cVector<int> m_vnRun2;
    int m_nSeed;
    int m_nPos1;
    int m_nPos2;
    int m_nCount1;
    int m_nCount2;

    cReplay();
    cReplay(const cReplay& src);
    cReplay& operator=(const cReplay& src);
    bool operator==(const cReplay& other) const;

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;

    // Empty: seed 0, no frames, playback at the start.
    void Reset();
    // Playback from the first frame again.
    void Rewind();
    // Appends one frame.
    void Record(WORD wWord1, WORD wWord2);
    // The next frame's words and 0; 1, giving nothing, when either stream is used up.
    int Play(WORD& wWord1, WORD& wWord2);
    // The four lists and the seed of the other replay; the playback positions stay.
    void Assign(const cReplay& src);

    bool IsEmpty() const { return m_vwWord1.empty(); }
};
