// A character: the hero, an enemy or any other acting object, placed in one cell of the character
// layer or kept in a character palette. Its behaviour is its list of flows.
#pragma once

#include "project/block_entry.h"
#include "project/flow.h"

class cEdChara : public cEdPaletteEntry
{
public:
    static constexpr int kGroupCount = 37;

    unsigned char m_bRight; // "右向き"
    signed char m_cClone;   // "分身数" 0..32
    short m_sOffsetX;       // "初期位置のズレX(dot)"
    short m_sOffsetXClone;  // added once per clone value
    short m_sOffsetY;       // "初期位置のズレY(dot)"
    short m_sOffsetYClone;
    unsigned char m_bMirrorX; // "右向き配置なら反転"
    unsigned char m_bMirrorY;
    short m_sGraphic;           // picture 1..999; 0 = empty entry
    signed char m_cGraphicKind; // GraphicKind
    short m_sGraphicOffset;     // "ズレ"
    short m_sAnimeSet;          // index in the database's animation sets
    signed char m_cZ;           // "Z座標" 0..7
    unsigned char m_bTransparent;
    short m_sStartEffect;            // index in the character effects
    unsigned char m_cStartEffectRun; // 0 normal, 1 reversed, 2 back and forth (from 196)
    unsigned char m_bStartEffectLoop;
    short m_sDeathEffect;
    unsigned char m_cDeathEffectRun; // from 196
    unsigned char m_cMarkMode;
    short m_sMark;
    signed char m_cControl; // 0 the hero ("プレイヤー"), 1 "コンピューター"
    unsigned char m_cPlayerNo;
    signed char m_cFaction;          // "勢力" 0..7
    signed char m_cCharaId;          // "キャラID" 0..99
    signed char m_cFly;              // "飛行" 0..3
    unsigned char m_bFixedDir;       // "向き固定"
    signed char m_cInvincible;       // "無敵" 0..2
    signed char m_cInvincibleEffect; // "無敵エフェクト" 0..9 (from 285)
    signed char m_cBlock;            // the character acts as a block
    signed char m_cGiant;            // "巨大化": n covers n x n cells, 1 "しない"
    unsigned char m_bAutoScrollSync; // from 210
    signed char m_cSight;            // "視界" 0..4
    signed char m_cSightRange;       // half blocks 0..40
    int m_nHp;
    int m_nSp;
    short m_sInertiaStop;        // "慣性移動時の止まりやすさ"
    signed char m_cBodyHitRange; // "体当たりの当たり判定範囲" 0..3 (from 201)
    int m_nBodyAttack;
    signed char m_cBodyImpact;
    short m_sBodyEffect; // index in the effects
    int m_nDefence;      // from 168
    signed char m_cImpactResist;
    int m_nScore;
    unsigned char m_bHoldItem; // "キャラと同位置のアイテムを所持"
    unsigned char m_bGroup;    // "グループあり"
    short m_sGroupNo;
    signed char m_cActRange;    // "行動条件" range 0..3
    signed char m_cActCondType; // its "判定タイプ" 0..2
    // Not registered: the ordinal of the placed item this placed character holds, or -1; the stage
    // writer computes it.
    int m_nHeldItem;
    cVector<cEdFlow> m_vFlow;

    cEdChara();
    cEdChara(const cEdChara& src);
    cEdChara& operator=(const cEdChara& src);
    // Every member moved, as the copy copies every member: what the undo history exchanges cells
    // with.
    cEdChara(cEdChara&&) = default;
    cEdChara& operator=(cEdChara&&) = default;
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
