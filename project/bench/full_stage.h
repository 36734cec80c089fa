// The large stage the stage benchmarks read and write: every cell of every layer occupied, each
// character with a flow, the first character the hero and the others computer characters.
#pragma once

#include "project/palette_context.h"
#include "project/stage.h"

inline void FillFullStage(cStage& stage)
{
    for (int y = 0; y < stage.m_nHeight; ++y)
        for (int x = 0; x < stage.m_nWidth; ++x)
        {
            const int nCell = stage.CellIndex(x, y);
            stage.m_vBlock[nCell].m_sGraphic = static_cast<short>(1 + (x + y) % 999);
            cEdChara& chara = stage.m_vChara[nCell];
            chara.m_sGraphic = static_cast<short>(1 + x % 999);
            chara.m_cControl = x == 0 && y == 0 ? 0 : 1;
            chara.m_vFlow.resize(1);
            chara.m_vFlow[0].m_cTrigger = 1;
            stage.m_vItem[nCell].m_sGraphic = static_cast<short>(1 + y % 999);
        }
}

// Writes a full stage of nSize x nSize cells; false when it could not be made or written.
inline bool WriteFullStage(const char* pszPath, int nSize)
{
    cStage* pStage = new cStage;
    bool bOk = pStage->SetSize(nSize, nSize, 0, 0) != 0;
    if (bOk)
    {
        FillFullStage(*pStage);
        cEntryContextScope scope(ProjectEntryContext().WithStage(pStage));
        bOk = pStage->Save(pszPath) != 0;
    }
    delete pStage;
    return bOk;
}
