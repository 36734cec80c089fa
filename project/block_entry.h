// A block: one cell of the stage's block layer or one entry of a block palette.
#pragma once

#include "project/palette_head.h"

struct DDSURFACEDATA;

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

    short m_sGraphic = 0;           // picture 1..999 of the graphic kind; 0 = empty entry
    signed char m_cGraphicKind = 0; // GraphicKind
    short m_sFrame = 0;             // "コマ"
    unsigned char m_bFront = 0;     // "キャラより手前に表示"
    unsigned char m_bTransparent = 0;
    unsigned char m_cMarkMode = 0; // 0 hidden, 1 shown, 2 shown in the editor only
    short m_sMark = 0;
    signed char m_cBlockType = 1;        // 0 no hit, 1 hit, 2 the hero dies on touching it
    signed char m_cIneffectFaction = -1; // "無効勢力": -1 none, 0..7
    unsigned char m_cAction = 0;         // "アクション" 0..5
    int m_nActionX = 0;                  // the X of the action
    signed char m_cItemSrc = 0;          // "取得アイテム": InheritSource of the held item
    short m_sItemIndex = 0;              // index in that item palette
    unsigned char m_bSummonLock = 0;     // refuses changes by block summons

    cEdBlock();
    cEdBlock(const cEdBlock& src);
    // The game's stage drawing (defined there): the block's cell of its graphic at (x, y) with
    // transparency, then its mark when the mark is shown in the game.
    void DrawCell(DDSURFACEDATA* lpDst, int x, int y) const;
    cEdBlock& operator=(const cEdBlock& src);
    // Every member moved, as the copy copies every member: what the undo history exchanges cells
    // with.
    cEdBlock(cEdBlock&&) = default;
    cEdBlock& operator=(cEdBlock&&) = default;
    // Every member exchanged, without the moves and the temporary of std::swap: the undo history
    // exchanges a whole block layer this way.
    friend void swap(cEdBlock& a, cEdBlock& b) noexcept
    {
        a.SwapHead(b);
        std::swap(a.m_sGraphic, b.m_sGraphic);
        std::swap(a.m_cGraphicKind, b.m_cGraphicKind);
        std::swap(a.m_sFrame, b.m_sFrame);
        std::swap(a.m_bFront, b.m_bFront);
        std::swap(a.m_bTransparent, b.m_bTransparent);
        std::swap(a.m_cMarkMode, b.m_cMarkMode);
        std::swap(a.m_sMark, b.m_sMark);
        std::swap(a.m_cBlockType, b.m_cBlockType);
        std::swap(a.m_cIneffectFaction, b.m_cIneffectFaction);
        std::swap(a.m_cAction, b.m_cAction);
        std::swap(a.m_nActionX, b.m_nActionX);
        std::swap(a.m_cItemSrc, b.m_cItemSrc);
        std::swap(a.m_sItemIndex, b.m_sItemIndex);
        std::swap(a.m_bSummonLock, b.m_bSummonLock);
    }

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

// The block class has no equality of its own: as the other kinds compare, two empty entries are
// equal, else the registered members, the inherit flags and the conditions decide.
bool BlocksEqual(const cEdBlock& a, const cEdBlock& b);
