// What every fuzz target shares: the input written where the reader looks for it, the checks that
// turn a wrong result into a finding, and the round trip of a record that was read whole.
//
// A target is a function of the input bytes (FUZZ_TARGET below). The fuzz build links each one into
// a program of its own with libFuzzer's entry point; the ordinary build links them all into the
// corpus replay test, which runs each over its seeds and its regressions.
#pragma once

#include "common/record.h"
#include "project/list_file.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#define FUZZ_TARGET(name) int FuzzTarget_##name(const uint8_t* pData, size_t nSize)

// Once per process, before the first input: the boxes and notices a reader shows answer at once (a
// fuzzer cannot press a button), and nothing asks a main window to close.
void FuzzSetUp();

// A finding: the text goes to standard error, then the failure handler runs. The default handler
// aborts, which libFuzzer reports with the input; the replay test records a test failure instead.
void FuzzFail(const char* pszWhat);
typedef void (*FuzzFailureHandler)(const char* pszWhat);
FuzzFailureHandler SetFuzzFailureHandler(FuzzFailureHandler pfnHandler);
inline void FuzzCheck(bool bOk, const char* pszWhat)
{
    if (!bOk)
        FuzzFail(pszWhat);
}

// The record settings of the program whose reading a target drives (the game's: data version 779,
// carriage returns stripped, its stage layout and load rules; the editor's: the initial ones). Set
// at the start of every input, since the replay test runs the targets of both in one process.
void UseGameSettings();
void UseEditorSettings();

// Writes the bytes as the file of a Windows path relative to the current folder (the target's
// scratch folder), making its folders first. A file that cannot be written is a fault of the set-up,
// not of the reader: it fails at once.
void WriteInputFile(const char* pszPath, const uint8_t* pData, size_t nSize);
void WriteInputFile(const char* pszPath, const std::string& strBytes);
// The same with nTail more bytes after the input's, as one file.
void WriteInputFile(const char* pszPath, const uint8_t* pData, size_t nSize, const void* pTail, size_t nTail);
// The bytes of a file, or "" when it cannot be read.
std::string ReadFileBytes(const char* pszPath);
// Removes a file of a Windows path; no matter whether it was there.
void RemoveInputFile(const char* pszPath);

// Whether a record read back equals the one written, by the record rule (cRecord::Compare). That
// rule compares doubles as floating-point numbers, so a NaN, which a file may hold and which is
// written back bit for bit, equals nothing, not even itself: two records that are both unequal to
// themselves are left to the byte comparison of their writes, which every round trip makes.
template <class T> bool SameRecord(T& a, T& b)
{
    if (cRecord::Compare(a, b) == 1)
        return true;
    return cRecord::Compare(a, a) == 0 && cRecord::Compare(b, b) == 0;
}

// The round trip of a record file read whole: written with its writer, read again with its reader
// into a fresh record, that record equals the first (SameRecord), and written again it gives
// the same bytes. Write(record, path) returns nonzero on success; Read(record, path) nonzero when the
// file was read whole.
template <class T, class WriteFn, class ReadFn> void CheckRoundTrip(T& record, WriteFn write, ReadFn read)
{
    const char* const kFirst = "roundtrip_1.dat";
    const char* const kSecond = "roundtrip_2.dat";
    FuzzCheck(write(record, kFirst) != 0, "round trip: the record read whole cannot be written");
    const std::string strFirst = ReadFileBytes(kFirst);
    T again;
    FuzzCheck(read(again, kFirst) != 0, "round trip: the written record does not read whole");
    FuzzCheck(SameRecord(record, again), "round trip: the record read back differs");
    FuzzCheck(write(again, kSecond) != 0, "round trip: the record read back cannot be written");
    FuzzCheck(ReadFileBytes(kSecond) == strFirst,
              "round trip: writing the record read back changes its bytes");
    RemoveInputFile(kFirst);
    RemoveInputFile(kSecond);
}

// The same for a file of one list (project/list_file.h): every element equal, the same bytes.
template <class T> void CheckListRoundTrip(cVector<T>& list)
{
    const char* const kFirst = "roundtrip_1.dat";
    const char* const kSecond = "roundtrip_2.dat";
    FuzzCheck(SaveRecordListFile(list, kFirst) != 0, "round trip: the list read whole cannot be written");
    const std::string strFirst = ReadFileBytes(kFirst);
    cVector<T> again;
    FuzzCheck(ReadRecordListFile(again, kFirst, false) == LISTFILE_READ,
              "round trip: the written list does not read whole");
    FuzzCheck(again.Count() == list.Count(), "round trip: the list read back has another length");
    for (int i = 0; i < list.Count() && i < again.Count(); ++i)
        FuzzCheck(SameRecord(list[static_cast<size_t>(i)], again[static_cast<size_t>(i)]),
                  "round trip: an element read back differs");
    FuzzCheck(SaveRecordListFile(again, kSecond) != 0, "round trip: the list read back cannot be written");
    FuzzCheck(ReadFileBytes(kSecond) == strFirst, "round trip: writing the list read back changes its bytes");
    RemoveInputFile(kFirst);
    RemoveInputFile(kSecond);
}

// The common reader's way with a one-record file, as the programs' loaders call it: open, Read,
// and whether it was read whole.
int ReadWholeRecord(cRecord& record, const char* pszPath);

// While it lives, the requests to close the main window are counted. The checked access of the
// lists asks for one when code indexes outside a list (and gives an element that is not the one
// asked for), so the use of a record that asks for none stayed inside every list it indexed.
class cCloseCount
{
public:
    cCloseCount();
    ~cCloseCount();
    cCloseCount(const cCloseCount&) = delete;
    cCloseCount& operator=(const cCloseCount&) = delete;
    int Requests() const;

private:
    int m_nStart;
    void (*m_pfnOld)(HWND);
};

// The game's drawing layer, started once for the process: DirectDraw in a 32-bit window of 640 x 480
// on the null host, over the game's surface table, with its three fonts. For the targets that draw
// what a reader read as the game's screens draw it. False when it cannot start (reported once).
bool UseGameDisplay();

class cSaveRecord;
// What the game's screens and its stage play do with a progress record (a story slot, the challenge
// file, a replay's progress), over a world map whose pages name the ends of every range: the active
// page of each event and whether its world is cleared, the world's score and the best-score total,
// the ranking kind's steps and the ranking window of the record's kind, the stock taken into a stage
// and kept at its end, the stage-start snapshot; and the challenge's worlds reached against its
// results. A use that indexes outside a list is a finding.
void UseProgress(cSaveRecord& progress);
