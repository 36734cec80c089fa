// Media records of the database: pictures, sound effects and music. The three name a file the same
// way and differ only in the kind of file, which decides what the editor's file dialog offers.
#pragma once

#include "common/record.h"

#include <string>

// How the editor's file dialog looks for one kind of media file.
struct sMediaFileKind
{
    const char* lpszTitle;  // dialog title
    const char* lpszFilter; // filter text
    const char* lpszFolder; // folder the dialog starts in
};

class cEdMediaEntry : public cRecord
{
public:
    int m_nNameFromFile; // 1: the editor keeps the name equal to the path's file name
    std::string m_strName;
    std::string m_strPath; // relative to the project folder where the file lies inside it

    cEdMediaEntry();
    cEdMediaEntry(const cEdMediaEntry& src);
    cEdMediaEntry& operator=(const cEdMediaEntry& src);
    bool operator==(const cEdMediaEntry& other) const;
    bool operator!=(const cEdMediaEntry& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void SetDefault();
};

class cEdPicture : public cEdMediaEntry
{
public:
    static const sMediaFileKind& FileKind();
};

class cEdSound : public cEdMediaEntry
{
public:
    static const sMediaFileKind& FileKind();
};

class cEdBgm : public cEdMediaEntry
{
public:
    static const sMediaFileKind& FileKind();
};
