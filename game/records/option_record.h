// The player's options, "user_data\Option.dat": palette, music, sound volume, ranking mode and the
// fixed ranking name. Written by the base record alone; read by it too, and then every number outside
// its range takes its default: the volume indexes a table of eleven and the palette number picks
// colour groups of the palette, so a hand-made or damaged file must not reach them.
#pragma once

#include "common/record.h"

#include <string>

class cOptionRecord : public cRecord
{
public:
    int m_nPalette;     // 0 to 23: "bmp\hbt\hbt%s.dat" in 8-bit display mode
    int m_nMusicOn;     // "ON" / "OFF"
    int m_nSoundVolume; // 0 to 10, an index into the start-up's volume table
    int m_nRankMode;    // 0 and 2: the player types the name; 1 and 3: the fixed name
    std::string m_strFixedName;

    cOptionRecord();
    cOptionRecord(const cOptionRecord& src);
    cOptionRecord& operator=(const cOptionRecord& src);

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void SetDefault();
};
