// The stage palette file ("*.jorp"): the stage's three palettes after the version word.
#include "common/record.h"
#include "project/stage.h"

#include <cstdio>

int cStage::SavePaletteFile(const char* pszPath)
{
    // Written aside and put in place whole, so a failed save leaves the old file as it was.
    FILE* fp = BeginSaveRecordFile(pszPath);
    if (fp == nullptr)
        return 0;
    const cEntryContext context = CurrentEntryContext().WithStage(this);
    cEntryContextScope scope(context);
    WriteRecordVector(m_vBlockPalette, fp);
    WriteRecordVector(m_vCharaPalette, fp);
    WriteRecordVector(m_vItemPalette, fp);
    return EndSaveRecordFile(fp, pszPath);
}

int cStage::LoadPaletteFile(const char* pszPath, int bStrip)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (fp == nullptr)
        return 0;
    // Read into a stage of its own, so that a damaged file leaves this stage's palettes as they
    // were; entries that inherit from the stage palette see the palette being loaded, as they
    // would in place.
    cStage* pLoaded = new cStage;
    const cEntryContext context = CurrentEntryContext().WithStage(pLoaded);
    bool bDamaged = false;
    {
        cEntryContextScope scope(context);
        ReadRecordVector(pLoaded->m_vBlockPalette, fp);
        ReadRecordVector(pLoaded->m_vCharaPalette, fp);
        ReadRecordVector(pLoaded->m_vItemPalette, fp);
        bDamaged = IsRecordFileDamaged(fp);
    }
    CloseRecordFile(fp);
    if (bDamaged)
    {
        delete pLoaded;
        return 0;
    }
    m_vBlockPalette.swap(pLoaded->m_vBlockPalette);
    m_vCharaPalette.swap(pLoaded->m_vCharaPalette);
    m_vItemPalette.swap(pLoaded->m_vItemPalette);
    delete pLoaded;
    if (bStrip)
    {
        for (cEdBlock& block : m_vBlockPalette)
            block.StripCR();
        for (cEdChara& chara : m_vCharaPalette)
            chara.StripCR();
        for (cEdItem& item : m_vItemPalette)
            item.StripCR();
    }
    const cEntryContext own = CurrentEntryContext().WithStage(this);
    RefreshBlockListInherit(own);
    RefreshCharaListInherit(own);
    RefreshItemListInherit(own);
    return 1;
}
