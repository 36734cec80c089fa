// A character: the hero, an enemy or any other acting object, placed in one cell of the character
// layer or kept in a character palette. Its behaviour is its list of flows.
#pragma once

#include "project/block_entry.h"
#include "project/flow.h"

class cEdChara : public cEdPaletteEntry
{
public:
    static constexpr int kGroupCount = 37;

    unsigned char m_bRight = 0; // "右向き"
    signed char m_cClone = 0;   // "分身数" 0..32
    short m_sOffsetX = 0;       // "初期位置のズレX(dot)"
    short m_sOffsetXClone = 0;  // added once per clone value
    short m_sOffsetY = 0;       // "初期位置のズレY(dot)"
    short m_sOffsetYClone = 0;
    unsigned char m_bMirrorX = 0; // "右向き配置なら反転"
    unsigned char m_bMirrorY = 0;
    short m_sGraphic = 0;                       // picture 1..999; 0 = empty entry
    signed char m_cGraphicKind = GRAPHIC_CHARA; // GraphicKind
    short m_sGraphicOffset = 0;                 // "ズレ"
    short m_sAnimeSet = 0;                      // index in the database's animation sets
    signed char m_cZ = 3;                       // "Z座標" 0..7
    unsigned char m_bTransparent = 0;
    short m_sStartEffect = 0;            // index in the character effects
    unsigned char m_cStartEffectRun = 0; // 0 normal, 1 reversed, 2 back and forth (from 196)
    unsigned char m_bStartEffectLoop = 1;
    short m_sDeathEffect = 0;
    unsigned char m_cDeathEffectRun = 0; // from 196
    unsigned char m_cMarkMode = 0;
    short m_sMark = 0;
    signed char m_cControl = 1; // 0 the hero ("プレイヤー"), 1 "コンピューター"
    unsigned char m_cPlayerNo = 0;
    signed char m_cFaction = 1;          // "勢力" 0..7
    signed char m_cCharaId = 0;          // "キャラID" 0..99
    signed char m_cFly = 0;              // "飛行" 0..3
    unsigned char m_bFixedDir = 1;       // "向き固定"
    signed char m_cInvincible = 0;       // "無敵" 0..2
    signed char m_cInvincibleEffect = 0; // "無敵エフェクト" 0..9 (from 285)
    signed char m_cBlock = 0;            // the character acts as a block
    signed char m_cGiant = 1;            // "巨大化": n covers n x n cells, 1 "しない"
    unsigned char m_bAutoScrollSync = 0; // from 210
    signed char m_cSight = 0;            // "視界" 0..4
    signed char m_cSightRange = 0;       // half blocks 0..40
    int m_nHp = 10;
    int m_nSp = 0;
    short m_sInertiaStop = 10;       // "慣性移動時の止まりやすさ"
    signed char m_cBodyHitRange = 0; // "体当たりの当たり判定範囲" 0..3 (from 201)
    int m_nBodyAttack = 0;
    signed char m_cBodyImpact = 0;
    short m_sBodyEffect = 0; // index in the effects
    int m_nDefence = 0;      // from 168
    signed char m_cImpactResist = 0;
    int m_nScore = 0;
    unsigned char m_bHoldItem = 1; // "キャラと同位置のアイテムを所持"
    unsigned char m_bGroup = 0;    // "グループあり"
    short m_sGroupNo = 0;
    signed char m_cActRange = 0;    // "行動条件" range 0..3
    signed char m_cActCondType = 0; // its "判定タイプ" 0..2
    // Not registered: the ordinal of the placed item this placed character holds, or -1; the stage
    // writer computes it.
    int m_nHeldItem = -1;
    cFlowList m_vFlow;

    cEdChara();
    cEdChara(const cEdChara& src);
    cEdChara& operator=(const cEdChara& src);
    // Every member moved, as the copy copies every member: what the undo history exchanges cells
    // with.
    cEdChara(cEdChara&&) = default;
    cEdChara& operator=(cEdChara&&) = default;
    // Every member exchanged (the ones a copy copies), without the moves and the temporary of
    // std::swap: the undo history exchanges cells this way.
    friend void swap(cEdChara& a, cEdChara& b) noexcept
    {
        a.SwapHead(b);
        std::swap(a.m_bRight, b.m_bRight);
        std::swap(a.m_cClone, b.m_cClone);
        std::swap(a.m_sOffsetX, b.m_sOffsetX);
        std::swap(a.m_sOffsetXClone, b.m_sOffsetXClone);
        std::swap(a.m_sOffsetY, b.m_sOffsetY);
        std::swap(a.m_sOffsetYClone, b.m_sOffsetYClone);
        std::swap(a.m_bMirrorX, b.m_bMirrorX);
        std::swap(a.m_bMirrorY, b.m_bMirrorY);
        std::swap(a.m_sGraphic, b.m_sGraphic);
        std::swap(a.m_cGraphicKind, b.m_cGraphicKind);
        std::swap(a.m_sGraphicOffset, b.m_sGraphicOffset);
        std::swap(a.m_sAnimeSet, b.m_sAnimeSet);
        std::swap(a.m_cZ, b.m_cZ);
        std::swap(a.m_bTransparent, b.m_bTransparent);
        std::swap(a.m_sStartEffect, b.m_sStartEffect);
        std::swap(a.m_cStartEffectRun, b.m_cStartEffectRun);
        std::swap(a.m_bStartEffectLoop, b.m_bStartEffectLoop);
        std::swap(a.m_sDeathEffect, b.m_sDeathEffect);
        std::swap(a.m_cDeathEffectRun, b.m_cDeathEffectRun);
        std::swap(a.m_cMarkMode, b.m_cMarkMode);
        std::swap(a.m_sMark, b.m_sMark);
        std::swap(a.m_cControl, b.m_cControl);
        std::swap(a.m_cPlayerNo, b.m_cPlayerNo);
        std::swap(a.m_cFaction, b.m_cFaction);
        std::swap(a.m_cCharaId, b.m_cCharaId);
        std::swap(a.m_cFly, b.m_cFly);
        std::swap(a.m_bFixedDir, b.m_bFixedDir);
        std::swap(a.m_cInvincible, b.m_cInvincible);
        std::swap(a.m_cInvincibleEffect, b.m_cInvincibleEffect);
        std::swap(a.m_cBlock, b.m_cBlock);
        std::swap(a.m_cGiant, b.m_cGiant);
        std::swap(a.m_bAutoScrollSync, b.m_bAutoScrollSync);
        std::swap(a.m_cSight, b.m_cSight);
        std::swap(a.m_cSightRange, b.m_cSightRange);
        std::swap(a.m_nHp, b.m_nHp);
        std::swap(a.m_nSp, b.m_nSp);
        std::swap(a.m_sInertiaStop, b.m_sInertiaStop);
        std::swap(a.m_cBodyHitRange, b.m_cBodyHitRange);
        std::swap(a.m_nBodyAttack, b.m_nBodyAttack);
        std::swap(a.m_cBodyImpact, b.m_cBodyImpact);
        std::swap(a.m_sBodyEffect, b.m_sBodyEffect);
        std::swap(a.m_nDefence, b.m_nDefence);
        std::swap(a.m_cImpactResist, b.m_cImpactResist);
        std::swap(a.m_nScore, b.m_nScore);
        std::swap(a.m_bHoldItem, b.m_bHoldItem);
        std::swap(a.m_bGroup, b.m_bGroup);
        std::swap(a.m_sGroupNo, b.m_sGroupNo);
        std::swap(a.m_cActRange, b.m_cActRange);
        std::swap(a.m_cActCondType, b.m_cActCondType);
        std::swap(a.m_nHeldItem, b.m_nHeldItem);
        a.m_vFlow.swap(b.m_vFlow);
    }
    ~cEdChara() override;
    // Two empty characters are equal whatever they hold; position and held item never count.
    bool operator==(const cEdChara& other) const;
    bool operator!=(const cEdChara& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();

    bool IsEmpty() const { return m_sGraphic == 0; }
    bool IsHero() const { return m_cControl == 0; }
    void ApplyInherit(const cEntryContext& context);
    void ApplyInherit() { ApplyInherit(CurrentEntryContext()); }
    void Validate(const cEntryContext& context);
    void Validate() { Validate(CurrentEntryContext()); }
    // The palette references of every flow; not part of Validate.
    void ValidateFlows(const cEntryContext& context);

private:
    void CopyFrom(const cEdChara& src);
    void FixOldVersion(int nVersion);
};
