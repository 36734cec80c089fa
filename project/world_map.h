// The project's world map, "data\WorldMap.dat": a grid of map chips with events placed on it, a start
// cell, a background, the chip kinds and the templates of the event palette.
//
// The cells are held as pitch × height entries, the pitch being the smallest power of two not below
// the width, so that cell (x, y) is entry x + (y << pitch shift); the entries from the width to the
// pitch of each row are spare, 0 after a resize, and stored with the list all the same.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "project/world_map_event.h"

#include <cstdio>
#include <string>

// The sizes the world-map settings accept; a file outside them is none the editor wrote.
inline constexpr int WORLDMAP_MIN_WIDTH = 20;
inline constexpr int WORLDMAP_MAX_WIDTH = 200;
inline constexpr int WORLDMAP_MIN_HEIGHT = 15;
inline constexpr int WORLDMAP_MAX_HEIGHT = 150;

class cWorldMap : public cRecord
{
public:
    int m_nWidth;  // cells
    int m_nHeight; // cells
    int m_nPitch;
    int m_nPitch_Shift;
    cVector<cWorldMapChip> m_cgChipList;
    cVector<int> m_cgCellList;                // chip numbers
    cVector<cWorldMapEvent> m_cgEventList;    // placed, in placing order
    cVector<cWorldMapEvent> m_cgTemplateList; // the event palette
    int m_nStartX;                            // the player's start cell
    int m_nStartY;
    int m_nBackColor;  // entry of the project's palette, 16 to 207 in the settings
    int m_bUseBackBmp; // 1: the background picture is drawn over the colour
    std::string m_strName;
    std::string m_strBackBmp; // relative to the project folder; empty: none

    cWorldMap();
    cWorldMap(const cWorldMap& src);
    cWorldMap& operator=(const cWorldMap& src) = default;
    bool operator==(const cWorldMap& other) const;
    bool operator!=(const cWorldMap& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    // The record, then chip kinds, cells, placed events and templates. What was read is checked before
    // the map takes it (see Read in world_map.cpp): a map that cannot be made safe is refused, the file
    // is marked damaged and the map keeps what it held.
    void Read(FILE* fp) override;
    // Validates, then writes in the order Read reads.
    void Write(FILE* fp) override;
    void SetDefault();

    // Reads "data\WorldMap.dat" (or the given path): 1 when the map took the file, 0 when the file
    // cannot be opened or was refused (the map is unchanged).
    int LoadFile(const char* pszPath = nullptr);

    // Moves a start cell beyond the far sides onto the last column or row and removes placed events
    // outside the map.
    void Validate();
    // Resizes the grid keeping the cells that the old and the new grid share; new cells hold chip 0.
    // 0, nothing changed, for a size that is not positive or too large to hold.
    int SetSize(int nWidth, int nHeight);

    // The chip of a cell; 0 outside the map.
    int GetCell(int x, int y) const;
    // Cells outside the map are not changed.
    void SetCell(int x, int y, int nChip);
    // Every cell, the spare ones too, becomes chip 0.
    void ClearChips();

    int IsEventAt(int x, int y) const;
    // The first placed event on the cell, in list order; null when there is none.
    cWorldMapEvent* FindEventAt(int x, int y);
    // 1 when a placed event has a world page (type 0) whose stage, asked for as the first stage of its
    // series ("data\vexa\c01-1.vexa_779" as "data\vexa\c01.", "data\vexa\Stage1" as
    // "data\vexa\Stage1."), is pszName (case counts) and whose variation matches: none when
    // bConditioned is 0, else on with variable nValue1 and value nValue2.
    int MatchStageEntry(const char* pszName, int bConditioned, int nValue1, int nValue2) const;
    // A copy of the event goes to the end of the placed events at (x, y), in place of any there.
    void PlaceEvent(const cWorldMapEvent& event, int x, int y);
    // 1 when an event was removed; the other events keep their order.
    int RemoveEventsAt(int x, int y);
    // Removes that one placed event (by identity); 1 when it was one of them.
    int RemoveEvent(const cWorldMapEvent* pEvent);
    // The lowest world number from 1 to 999 that no world page of a placed event other than the left
    // out one (may be null) uses; 0 when all are taken. Templates do not count.
    int NextFreeWorldNumber(const cWorldMapEvent* pLeftOut) const;
    // Every world page of the event gets NextFreeWorldNumber (pLeftOut).
    void AssignWorldNumbers(cWorldMapEvent& event, const cWorldMapEvent* pLeftOut) const;

private:
    // Brings what a file held into a shape that every cell access can trust; false when it cannot.
    bool MakeSafe();
};

// Whether two stage names of the world map and the progress record name the same stage: equal once
// a leading ".\" is dropped from each. The editor's file dialog names a world's stage relative to the
// project folder, beginning with ".\", while the game names the stage it loaded without it.
bool SameStageName(const std::string& a, const std::string& b);

// The project's world map.
extern cWorldMap g_WorldMap;
