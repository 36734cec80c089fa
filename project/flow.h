// A flow of a character: a trigger timing, conditions, key conditions and the commands that run when
// the trigger fires and the conditions hold. The item command "フローの変更" carries flows as well.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "project/command.h"
#include "project/cond.h"
#include "project/key_cond.h"

#include <string>

enum FlowTrigger
{
    FLOWTRIGGER_ALWAYS = 0,           // "常時"
    FLOWTRIGGER_DAMAGED = 1,          // "ダメージを受けた時"
    FLOWTRIGGER_IMPACTED = 2,         // "衝撃を受けた時"
    FLOWTRIGGER_DIED = 3,             // "死亡した時"
    FLOWTRIGGER_HIT_CHARA = 4,        // "キャラに当たった時"
    FLOWTRIGGER_HIT_BLOCK_CHARA = 5,  // "ブロックキャラに当たった時"
    FLOWTRIGGER_ON_BLOCK_CHARA = 6,   // "ブロックキャラに乗っている時"
    FLOWTRIGGER_HIT_SHOT = 7,         // "ショットに当たった時"
    FLOWTRIGGER_HIT_ITEM = 8,         // "アイテムに当たった時"
    FLOWTRIGGER_HIT_BLOCK = 9,        // "ブロックに当たった時"
    FLOWTRIGGER_BLOCK_SIDE = 10,      // "自分の左右にブロックが当たった時"
    FLOWTRIGGER_BLOCK_LEFT = 11,      // "自分の左にブロックが当たった時"
    FLOWTRIGGER_BLOCK_RIGHT = 12,     // "自分の右にブロックが当たった時"
    FLOWTRIGGER_BLOCK_VERTICAL = 13,  // "自分の上下にブロックが当たった時"
    FLOWTRIGGER_BLOCK_ABOVE = 14,     // "自分の上にブロックが当たった時"
    FLOWTRIGGER_BLOCK_BELOW = 15,     // "自分の下にブロックが当たった時"
    FLOWTRIGGER_RIDDEN_BY_HERO = 16,  // "主人公に乗られている時"
    FLOWTRIGGER_RIDDEN_BY_CHARA = 17, // "キャラに乗られている時"
    FLOWTRIGGER_ATTACK_DAMAGED = 18,  // "アタックでダメージを与えた時"
    FLOWTRIGGER_ATTACK_IMPACTED = 19, // "アタックで衝撃を与えた時"
    FLOWTRIGGER_ATTACK_HIT = 20,      // "アタックを当てた時"
    FLOWTRIGGER_BEFORE_STAGE = 21,    // "ステージ開始前"
    FLOWTRIGGER_NONE = 22,            // "なし（フローの操作コマンドで実行）"
    FLOWTRIGGER_COUNT
};

class cEdFlow : public cRecord
{
public:
    std::string m_strMemo;             // the author's note (from 676)
    unsigned char m_cId = 0;           // 0 none, 1..26 "A".."Z"
    unsigned char m_cGroup = 0;        // 0 none, 1..26 "a".."z"
    unsigned char m_bTestOnly = 0;     // the flow exists only in test play
    cVector<cCond> m_vCond;            // basic conditions
    unsigned char m_cJudge = 0;        // 0 all conditions, 1 one or more
    unsigned char m_bLatch = 0;        // once the conditions held, they hold from then on
    unsigned char m_cTrigger = 0;      // FlowTrigger
    unsigned char m_bTimingTarget = 0; // the character of the trigger becomes a target (from 762)
    unsigned char m_cTimingTarget = 0; // that target 1..4 as 0..3 (from 767)
    unsigned char m_cKeyEase = 3;      // slack of several key conditions, 0..15
    unsigned char m_bHoldRepeat = 0;   // repeated running while the keys are held
    cVector<cKeyCond> m_vKeyCond;
    cVector<cEdCmd> m_vCmd;

    cEdFlow();
    cEdFlow(const cEdFlow& src);
    cEdFlow& operator=(const cEdFlow& src);
    ~cEdFlow() override;
    bool operator==(const cEdFlow& other) const;
    bool operator!=(const cEdFlow& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();

    // Validates the conditions, key conditions and commands (against the global database).
    void Validate();
    void Validate(const cDatabase& db);
    // Repairs the palette references of every command.
    void ValidatePaletteRefs(const cPaletteContext& palettes);

private:
    void CopyFrom(const cEdFlow& src);
    void MigrateOldVersion(int nVersion);
};

// Erases every flow marked test-play only, keeping the order of the others. The game calls it while
// reading when it was not started for test play (g_RecordBuild); the editor never does.
void RemoveTestOnlyFlows(cFlowList& vFlow);
