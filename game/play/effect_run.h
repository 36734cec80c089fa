// Character and screen effects at run time: the prepared table entries that the start-up builds from
// the database's two effect lists, in the layout of the running effect that a character (or the play
// scene, for the screen) copies an entry into when an effect starts.
#pragma once

#include "project/db_effect.h"

#include <cstdint>

// A character effect: the prepared entry and the running effect of one character.
struct cCharaEffectRun
{
    int16_t m_sNo = 0;                // index into the list; 0 = none
    cEdCharaEffect* m_pRec = nullptr; // the list's record, or the reversed copy's
    int32_t m_nExecType = 0;          // 0 forward, 1 reversed, 2 forward then reversed
    int32_t m_bLoop = 0;              // start again when finished
    int32_t m_bReversed = 0;          // the current run uses the reversed table
    int32_t m_nCount = 0;             // cleared at every start and restart
    int32_t m_nStart = 0;             // start value
    int32_t m_nEnd = 0;               // end value
    double m_dValue = 0.0;            // current value
    double m_dSpeed = 0.0;            // change of the value per frame
    double m_dElapsed = 0.0;          // tenths of a second, for effects whose start equals their end
    int32_t m_nDuration = 0;          // tenths of a second (parameter 1)
    int32_t m_nWork1 = 0;             // working words of the drawing
    int32_t m_nWork2 = 0;

    // Starts effect nNo of the prepared tables: execution type 1 from the reversed table, 0 and 2
    // from the forward one. The entry's record and working values are copied in; number, type, loop
    // and direction are this run's own.
    void Start(int nNo, int nExecType, int bLoop);
    // One frame; 1 when the effect has finished (a looping one, or the forward half of a there and
    // back run, begins its next run instead and reports 0).
    int Step();
    // The next run: there and back turns round, then the entry is copied in again.
    void Restart();
};

// The screen effect: the prepared entry and the play scene's running effect.
struct cScrEffectRun
{
    int16_t m_sNo = 0;
    cEdScrEffect* m_pRec = nullptr;
    int32_t m_nExecType = 0;
    int32_t m_bLoop = 0;
    int32_t m_bReversed = 0;
    int32_t m_nCount = 0;
    double m_dValue = 0.0;  // current value or progress
    double m_dValue2 = 0.0; // a second working value
    double m_dSpeed = 0.0;  // change per frame
    int32_t m_nWorkX = 0;   // working words of the drawing ("移動": the picture's position)
    int32_t m_nWorkY = 0;
    int32_t m_bTimed = 0; // 1: runs by elapsed time
    double m_dElapsed = 0.0;
    int32_t m_nDuration = 0; // tenths of a second

    // As for a character effect (the entry's m_bTimed is copied too).
    void Start(int nNo, int nExecType, int bLoop);
    // One frame. The caller gives the range and the rate: a timed effect counts its elapsed time,
    // any other moves its value from nFrom toward nTo by dStep and ends once the value's whole part
    // passes nTo. 1 when finished, with the same repeats as a character effect.
    int Step(int nFrom, int nTo, double dStep);
    void Restart();
};

// Fill one table entry from record nNo of the database's list (bReversed 0) or of its reversed copy
// (bReversed 1; the start and end parameters of that copy are exchanged first, which is why each
// index is prepared once per direction). An index outside the list is reported by the checked access
// and record 0 stands in; an empty list gives the entry no record.
//
// Parameter 1 is the duration in tenths of a second. A duration below 1 ends the effect at its first
// step: such an effect is given a rate that passes its end at once, and nothing is divided by it.
void PrepareCharaEffect(cCharaEffectRun& entry, int nNo, int bReversed);
void PrepareScrEffect(cScrEffectRun& entry, int nNo, int bReversed);
