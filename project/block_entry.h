// A block: one cell of the stage's block layer or one entry of a block palette.
#pragma once

#include "project/palette_head.h"

enum GraphicKind
{
    GRAPHIC_BLOCK = 0, // "ブロック"
    GRAPHIC_CHARA = 1, // "キャラ"
    GRAPHIC_ITEM = 2,  // "アイテム"
    GRAPHIC_SHOT = 3,  // "ショット"
    GRAPHIC_EXC = 4,   // "専用bmp"
};

class cEdBlock : public cEdPaletteEntry
{
public:
    static constexpr int kGroupCount = 11;

    short m_sGraphic;           // picture 1..999 of the graphic kind; 0 = empty entry
    signed char m_cGraphicKind; // GraphicKind
    short m_sFrame;             // "コマ"
    unsigned char m_bFront;     // "キャラより手前に表示"
    unsigned char m_bTransparent;
    unsigned char m_cMarkMode; // 0 hidden, 1 shown, 2 shown in the editor only
    short m_sMark;
    signed char m_cBlockType;       // 0 no hit, 1 hit, 2 the hero dies on touching it
    signed char m_cIneffectFaction; // "無効勢力": -1 none, 0..7
    unsigned char m_cAction;        // "アクション" 0..5
    int m_nActionX;                 // the X of the action
    signed char m_cItemSrc;         // "取得アイテム": InheritSource of the held item
    short m_sItemIndex;             // index in that item palette
    unsigned char m_bSummonLock;    // refuses changes by block summons

    cEdBlock();
    cEdBlock(const cEdBlock& src);
    cEdBlock& operator=(const cEdBlock& src);

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();

    bool IsEmpty() const { return m_sGraphic == 0; }
    void ApplyInherit(const cEntryContext& context);
    void ApplyInherit() { ApplyInherit(CurrentEntryContext()); }
    void Validate(const cEntryContext& context);
    void Validate() { Validate(CurrentEntryContext()); }
    // The held item must exist in its palette; not part of Validate.
    void ValidateItemRef(const cEntryContext& context);

private:
    void CopyFrom(const cEdBlock& src);
    void FixOldVersion(int nVersion);
};
