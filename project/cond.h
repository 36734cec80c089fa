// Conditions: one test of a variable, a status, a state or a distance (cCond), and the condition list
// that a flow operation command carries (cCondList). The game evaluates them; the records only store
// them, so one member serves a different role in each kind (see the comments).
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

// The kind of a condition; 0 is an empty condition.
enum CondKind
{
    COND_NONE = 0,
    COND_COMMON_VAR = 1, // "コモン変数条件"
    COND_STAGE_VAR = 2,  // "ステージ変数条件"
    COND_CHARA_VAR = 3,  // "キャラ変数条件"
    COND_STATUS = 4,     // "ステータス条件"
    COND_STATUS2 = 5,    // "ステータス条件2"
    COND_STATUS3 = 6,    // "ステータス条件3"
    COND_DISTANCE = 7,   // "距離条件"
};

// Every 8-bit member holds a small code or flag and is unsigned: the read migrations compare them
// with "above" and must see stored bytes 128..255 as large, as the game does.
class cCond : public cRecord
{
public:
    unsigned char m_cKind;        // CondKind
    unsigned char m_cLeftKind;    // kind 4: 0 status, 1 variable; kind 7: range display 0..2
    unsigned char m_cLeftVarKind; // kind 4: 0 common, 1 stage variable
    unsigned char m_cLeftObject;  // kinds 4-6: 0 self, 1..4 targets, 5 system; kind 7: 0 hero, 1..4 targets
    unsigned char m_cLeftStatus;  // kind 4: status; kinds 5, 6: state item; kind 7: range colour 0..7
    short m_sLeftVar;             // kinds 1-3: variable number; kind 4: left variable; kind 5: state value
    unsigned char
        m_cRightKind; // kind 4: 0 constant, 1 random, 2 status, 3 variable; kind 7: show when absent
    int m_nValue;     // kinds 1-4: the constant; kind 7: distance in half blocks
    int m_nRandMin;   // kind 4: random range
    int m_nRandMax;
    unsigned char m_cRightObject;  // kind 4: right object; kind 7: show while transparent
    unsigned char m_cRightStatus;  // kind 4: right status
    unsigned char m_cRightVarKind; // kind 4: right variable kind
    short m_sRightVar;             // kind 4: right variable number; kind 7: added dots -15..15
    unsigned char m_cCompare; // kinds 1-5: comparison 0..7; kind 6: 0 "なら", 1 "でないなら"; kind 7: 0
                              // inside, 1 outside
    unsigned char m_bPercent;  // kind 4: "％で指定"
    unsigned char m_cDistType; // kind 7: 0 "横" .. 6 "円"

    cCond();
    cCond(const cCond& src);
    cCond& operator=(const cCond& src);
    bool operator==(const cCond& other) const;
    bool operator!=(const cCond& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
    void Validate() {}

private:
    void MigrateOldVersion(int nVersion);
};

class cCondList : public cRecord
{
public:
    unsigned char m_bEnabled; // "条件あり"
    unsigned char m_cJudge;   // 0 all conditions, 1 one or more
    cVector<cCond> m_vCond;

    cCondList();
    cCondList(const cCondList& src);
    cCondList& operator=(const cCondList& src);
    bool operator==(const cCondList& other) const;
    bool operator!=(const cCondList& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
    void Validate() {}
};
