// Sword records of the database (the picture sequence of a sword stroke) and the special bitmaps
// that a character can use in place of the shared character sheets.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

#include <string>

// Attack directions of a sword position.
enum
{
    SWORDDIR_FRONT,
    SWORDDIR_BACK,
    SWORDDIR_UP,
    SWORDDIR_DOWN,
    SWORDDIR_COUNT
};

// "前", "後", "上", "下" and the closing empty text: how the editor names a position's direction.
extern const char* const g_strSwordDirName[SWORDDIR_COUNT + 1];

// One frame of a sword stroke: a rectangle cut out of the bitmap, placed beside the character.
class cEdSwordPos : public cRecord
{
public:
    int m_nOffsetX;   // position relative to the character, -320 to 320 dots
    int m_nOffsetY;   // -240 to 240 dots
    int m_nMirrorX;   // 1: offset X is mirrored while the character faces right
    int m_nMirrorY;   // 1: offset Y is mirrored while the character faces right
    int m_nDirection; // SWORDDIR_*
    int m_nSrcX;      // cut-out in the bitmap, 0 to 639
    int m_nSrcY;      // 0 to 479
    int m_nWidth;     // 0 to 640 dots
    int m_nHeight;    // 0 to 480 dots
    int m_nTime;      // display time in tenths of a second, 0 to 999

    cEdSwordPos();
    cEdSwordPos(const cEdSwordPos& src);
    cEdSwordPos& operator=(const cEdSwordPos& src);
    bool operator==(const cEdSwordPos& other) const;
    bool operator!=(const cEdSwordPos& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void SetDefault();

private:
    void CopyData(const cEdSwordPos& src);
};

class cEdSwordType : public cRecord
{
public:
    int m_nNameFromFile; // 1: the editor keeps the name equal to the left bitmap's file name
    std::string m_strName;
    std::string m_strLeftBmp;  // bitmap used while the character faces left
    std::string m_strRightBmp; // bitmap used while it faces right
    cVector<cEdSwordPos> m_vPos;

    cEdSwordType();
    cEdSwordType(const cEdSwordType& src);
    cEdSwordType& operator=(const cEdSwordType& src);
    bool operator==(const cEdSwordType& other) const;
    bool operator!=(const cEdSwordType& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
};

// "キャラの専用bmp": a character's own graphic, optionally a giant character of n × n cells.
class cEdBmpCharaExc : public cRecord
{
public:
    int m_nNameFromFile; // 1: the editor keeps the name equal to the path's file name
    int m_nGiant;        // 1: the bitmap is a giant character
    int m_nGiantSize;    // side n of the giant character, 2 to 10
    std::string m_strName;
    std::string m_strPath;

    cEdBmpCharaExc();
    cEdBmpCharaExc(const cEdBmpCharaExc& src);
    cEdBmpCharaExc& operator=(const cEdBmpCharaExc& src);
    bool operator==(const cEdBmpCharaExc& other) const;
    bool operator!=(const cEdBmpCharaExc& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void SetDefault();
};
