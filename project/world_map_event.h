// The parts of the world map: the chip kinds, the events and the pages of an event.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

#include <cstdio>
#include <string>

// One kind of map chip; a cell holds an index into the world map's list of them.
class cWorldMapChip : public cRecord
{
public:
    int m_nReserved; // stored, used by neither program
    int m_bNoPass;   // 1: the chip cannot be walked on
    int m_nGraphic;  // picture g of "bmp\WorldMapChip.bmp", five to a row
    std::string m_strReserved;
    std::string m_strName; // shown in the chip palette's status bar

    cWorldMapChip();
    cWorldMapChip(const cWorldMapChip& src);
    cWorldMapChip& operator=(const cWorldMapChip& src) = default;
    bool operator==(const cWorldMapChip& other) const;

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void SetDefault();
    void Validate() {}
};

// Event types of a page.
enum
{
    WMEVENT_WORLD, // "ワールド"
    WMEVENT_ROAD,  // "道"
    WMEVENT_WALL   // "壁"
};

// The world numbers of the pages (0 none, then 1 to this) and the common variables their conditions
// compare (0 none, then 1 to this): the game indexes its stage flags and common variables by them.
inline constexpr int WORLDMAP_MAX_WORLD_NO = 999;
inline constexpr int WORLDMAP_MAX_COND_VAR = 1000;

// One page of an event. The game shows the first page whose appearance conditions hold.
class cWorldMapEventData : public cRecord
{
public:
    int m_nType;          // WMEVENT_*
    int m_nGraphic;       // row of "bmp\WorldEvent.bmp"
    int m_nWorldNo;       // 0 to 999; 0: no number, counts as cleared from the start
    int m_bPassUncleared; // "クリアしなくても通行可能"
    int m_bReplay;        // "クリア後でもプレイ可能"
    int m_nGameClear;     // 0 "しない", 1 "2周目へ突入", 2 "タイトルへ戻る"
    int m_nCondWorld;     // world that must be cleared first; 0: none
    int m_nCondVar;       // common variable compared; 0: no variable condition
    int m_nCondValue;
    int m_nCondCmp;   // "である" .. "の倍数でない"
    int m_nCondScore; // total score needed (files after version 208)
    int m_bVariation; // "バリエーション": set m_nVarVar to m_nVarValue before the world starts
    int m_nVarVar;    // 1 to 999 (files after version 757, as the two around it)
    int m_nVarValue;
    std::string m_strWorldName;
    std::string m_strStage; // stage the world starts with, relative to the project folder

    cWorldMapEventData();
    cWorldMapEventData(const cWorldMapEventData& src);
    cWorldMapEventData& operator=(const cWorldMapEventData& src) = default;
    bool operator==(const cWorldMapEventData& other) const;

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void SetDefault();
    // A world number or condition outside its range (which only a damaged file holds) becomes none.
    void Validate();
};

// An event placed on the map, or a template of the event palette (whose position means nothing).
class cWorldMapEvent : public cRecord
{
public:
    int m_nX;
    int m_nY;
    std::string m_strName;
    cVector<cWorldMapEventData> m_cgPageList;

    cWorldMapEvent();
    cWorldMapEvent(const cWorldMapEvent& src);
    cWorldMapEvent& operator=(const cWorldMapEvent& src) = default;
    bool operator==(const cWorldMapEvent& other) const;

    void RegisterMembers(int nVersion) override;
    // The registered part, then the pages; validated after reading and before writing.
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
    void Validate();
};

// Before a record of the world-map file is read: whether the member and string counts stored at the
// read position fit what the record registers for the file's version (all its members are int32).
// A count above that would be taken for the bad index of a damaged program and end the program;
// here it is damage of the file, which is marked so (false). A count cut off by the end of the file
// is left to the record reader.
bool WorldMapCountsFit(FILE* fp, cRecord& record, const char* pszClass);
