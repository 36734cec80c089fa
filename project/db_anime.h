// Animation records of the database: frames, animations and the animation sets that characters use.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

#include <string>

// One frame of an animation: a cell of the graphic and how long it shows.
class cEdAnimeFrame : public cRecord
{
public:
    int m_nFrame;  // cell number in the graphic, 0 to 299
    int m_nTime;   // display time in tenths of a second, 1 to 9999
    int m_nRunCmd; // 1: the frame runs the command of the animation

    cEdAnimeFrame();
    cEdAnimeFrame(const cEdAnimeFrame& src);
    cEdAnimeFrame& operator=(const cEdAnimeFrame& src);
    bool operator==(const cEdAnimeFrame& other) const;
    bool operator!=(const cEdAnimeFrame& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void SetDefault();
};

// A named list of frames. The three sample fields only feed the database editor's preview.
class cEdAnime : public cRecord
{
public:
    short m_sSampleNo;           // graphic number of the preview sample, 1 to 119
    unsigned char m_cSampleKind; // 0 block, 1 chara, 2 item, 3 shot, 4 special bitmap
    short m_sSampleStart;        // frame added to every frame of the preview, 0 to 19
    std::string m_strName;
    cVector<cEdAnimeFrame> m_vFrame;

    cEdAnime();
    cEdAnime(const cEdAnime& src);
    cEdAnime& operator=(const cEdAnime& src);
    bool operator==(const cEdAnime& other) const;
    bool operator!=(const cEdAnime& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
};

// The four animations of a character's basic states, in this order.
enum
{
    ANIMESET_STAND,
    ANIMESET_WALK,
    ANIMESET_FLY,
    ANIMESET_FLYMOVE,
    ANIMESET_STATES
};

class cEdAnimeSet : public cRecord
{
public:
    int m_nInvincibleOffset; // frame offset while invincible, 0 to 999
    int m_nBlockOffset;      // frame offset while blocking, 0 to 999
    int m_nFlyOffset;        // frame offset while flying, 0 to 999
    std::string m_strName;
    cVector<cEdAnime> m_vAnime; // always the four states above

    cEdAnimeSet();
    cEdAnimeSet(const cEdAnimeSet& src);
    cEdAnimeSet& operator=(const cEdAnimeSet& src);
    bool operator==(const cEdAnimeSet& other) const;
    bool operator!=(const cEdAnimeSet& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
};
