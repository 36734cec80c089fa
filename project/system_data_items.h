// The element records of the system data's lists: menu entries, status displays, ranking settings and
// the keys of the game's "System.ini".
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

struct DDSURFACEDATA;

#include <string>

// One entry of a front-end menu. The game shows the enabled entries in list order.
class cCmd : public cRecord
{
public:
    int m_nEnabled;
    std::string m_strText;

    cCmd();
    cCmd(int nEnabled, const char* pszText);
    cCmd(const cCmd& src);
    cCmd& operator=(const cCmd& src);
    bool operator==(const cCmd& other) const;
    bool operator!=(const cCmd& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;

    // A menu of entries, of which the enabled ones are shown, one row each.
    static int CountEnabled(const cVector<cCmd>& menu);
    // The index of the nth enabled entry (n from 0); a row without an entry shows the debug box and
    // gives entry 0.
    static int GetCmdNum(int n, const cVector<cCmd>& menu);
    // The widest enabled text in characters (a double-byte pair one, a line feed none).
    static int LongestText(const cVector<cCmd>& menu);
    // The left edge that centres the menu window on x (x itself when every enabled text is empty).
    static int GetCenteredX(int x, const cVector<cCmd>& menu);
    // The menu window at (x, y) in the game's main font and the enabled texts in it; nothing when
    // every enabled text is empty. Defined with the game's menus (game/play/cmd_menu.cpp).
    static void DrawMenu(DDSURFACEDATA* lpDst, int x, int y, const cVector<cCmd>& menu);
};

// One display of the status window.
class cSysStatusItem : public cRecord
{
public:
    int m_nShow;
    int m_nSymbol;
    int m_nMaxDigits;
    int m_nShowNumber;    // HP and SP: the value is shown beside the bar
    int m_nBarThreshold;  // HP and SP: the bar changes colour at or below this, 0 to 999999
    int m_nThresholdUnit; // 0 absolute value, 1 percent
    std::string m_strText;

    cSysStatusItem();
    cSysStatusItem(const cSysStatusItem& src);
    cSysStatusItem& operator=(const cSysStatusItem& src);
    bool operator==(const cSysStatusItem& other) const;
    bool operator!=(const cSysStatusItem& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;

private:
    void CopyData(const cSysStatusItem& src);
};

// Ranking criteria of one play mode, by position.
enum
{
    RANKCRIT_SCORE,
    RANKCRIT_TIMELEFT,
    RANKCRIT_CLEARTIME,
    RANKCRIT_HP,
    RANKCRIT_SP,
    RANKCRIT_COUNT
};

// The ranking settings of one play mode.
class cSysFlagSet : public cRecord
{
public:
    int m_nRankingOn;
    cVector<unsigned char> m_bbCriteria; // RANKCRIT_*

    cSysFlagSet();
    cSysFlagSet(const cSysFlagSet& src);
    cSysFlagSet& operator=(const cSysFlagSet& src);
    bool operator==(const cSysFlagSet& other) const;
    bool operator!=(const cSysFlagSet& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
};

// One key of "System.ini": its name and its default, an integer or a text by kind.
class cIniEntry : public cRecord
{
public:
    enum
    {
        KIND_INT,
        KIND_TEXT
    };

    int m_nKind;
    int m_nIntDefault;
    std::string m_strKey;
    std::string m_strTextDefault;

    cIniEntry();
    cIniEntry(const cIniEntry& src);
    cIniEntry& operator=(const cIniEntry& src);
    bool operator==(const cIniEntry& other) const;
    bool operator!=(const cIniEntry& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;

    // Makes the entry an integer key; its text default stays as it is.
    void SetInt(const char* pszKey, int nValue);
    // Makes the entry a text key; its integer default stays as it is.
    void SetText(const char* pszKey, const char* pszText);
};
