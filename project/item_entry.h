// An item: an object that a character picks up, placed in one cell of the item layer, kept in an
// item palette, held by a block or by a character on the same cell. Its effect is a list of item
// commands run on the character that takes it.
#pragma once

#include "project/block_entry.h"
#include "project/command.h"

class cEdItem : public cEdPaletteEntry
{
public:
    static constexpr int kGroupCount = 13;

    short m_sOffsetX = 0; // "初期位置のズレX(dot)"
    short m_sOffsetY = 0;
    short m_sGraphic = 0;                      // picture 1..999; 0 = empty entry
    signed char m_cGraphicKind = GRAPHIC_ITEM; // GraphicKind
    short m_sFrame = 0;
    signed char m_cZ = 6; // "Z座標" 0..7
    unsigned char m_bTransparent = 0;
    unsigned char m_cMarkMode = 0;
    short m_sMark = 0;
    unsigned char m_bShowOnTake = 1; // "取得時、キャラの頭上にアイテムを表示"
    unsigned char m_cTakeType = 0;   // 0 once, 1 any number of times, 2 cannot be taken
    signed char m_cGiant = 1;        // 1 "しない", n covers n x n cells
    short m_sSound = 0;              // index in the database's sounds
    cVector<cEdCmd> m_vCmd;          // the effect: commands of the item family

    cEdItem();
    cEdItem(const cEdItem& src);
    cEdItem& operator=(const cEdItem& src);
    // Every member moved, as the copy copies every member: what the undo history exchanges cells
    // with.
    cEdItem(cEdItem&&) = default;
    cEdItem& operator=(cEdItem&&) = default;
    // Every member exchanged (the ones a copy copies), without the moves and the temporary of
    // std::swap: the undo history exchanges cells this way.
    friend void swap(cEdItem& a, cEdItem& b) noexcept
    {
        a.SwapHead(b);
        std::swap(a.m_sOffsetX, b.m_sOffsetX);
        std::swap(a.m_sOffsetY, b.m_sOffsetY);
        std::swap(a.m_sGraphic, b.m_sGraphic);
        std::swap(a.m_cGraphicKind, b.m_cGraphicKind);
        std::swap(a.m_sFrame, b.m_sFrame);
        std::swap(a.m_cZ, b.m_cZ);
        std::swap(a.m_bTransparent, b.m_bTransparent);
        std::swap(a.m_cMarkMode, b.m_cMarkMode);
        std::swap(a.m_sMark, b.m_sMark);
        std::swap(a.m_bShowOnTake, b.m_bShowOnTake);
        std::swap(a.m_cTakeType, b.m_cTakeType);
        std::swap(a.m_cGiant, b.m_cGiant);
        std::swap(a.m_sSound, b.m_sSound);
        a.m_vCmd.swap(b.m_vCmd);
    }
    ~cEdItem() override;
    // Two empty items are equal whatever they hold; position never counts.
    bool operator==(const cEdItem& other) const;
    bool operator!=(const cEdItem& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();

    bool IsEmpty() const { return m_sGraphic == 0; }
    void ApplyInherit(const cEntryContext& context);
    void ApplyInherit() { ApplyInherit(CurrentEntryContext()); }
    void Validate(const cEntryContext& context);
    void Validate() { Validate(CurrentEntryContext()); }
    // The palette references of every command of the effect; not part of Validate.
    void ValidateCommands(const cEntryContext& context);

private:
    void CopyFrom(const cEdItem& src);
    void FixOldVersion(int nVersion);
};
