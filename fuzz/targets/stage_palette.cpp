// A stage palette file ("*.jorp") through the stage's palette load; one that loads is saved and
// must load to the same palettes and bytes. Every input writes its file whole and every save
// replaces its file, so the files stay for the next input: a path that exists maps without a search
// of its folder.
#include "fuzz/fuzz_support.h"
#include "project/stage.h"

#include <memory>

namespace
{
template <class T> bool SameList(cVector<T>& a, cVector<T>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameRecord(a[i], b[i]))
            return false;
    return true;
}
} // namespace

FUZZ_TARGET(stage_palette)
{
    UseEditorSettings();
    const char* const pszPath = "data\\vexa\\Stage1.jorp";
    WriteInputFile(pszPath, pData, nSize);
    auto spStage = std::make_unique<cStage>();
    if (spStage->LoadPaletteFile(pszPath, 0))
    {
        FuzzCheck(spStage->SavePaletteFile("roundtrip_1.jorp") != 0,
                  "round trip: a loaded palette cannot be saved");
        auto spAgain = std::make_unique<cStage>();
        FuzzCheck(spAgain->LoadPaletteFile("roundtrip_1.jorp", 0) != 0,
                  "round trip: a saved palette does not load");
        FuzzCheck(SameList(spStage->m_vBlockPalette, spAgain->m_vBlockPalette) &&
                      SameList(spStage->m_vCharaPalette, spAgain->m_vCharaPalette) &&
                      SameList(spStage->m_vItemPalette, spAgain->m_vItemPalette),
                  "round trip: the palettes read back differ");
        FuzzCheck(spAgain->SavePaletteFile("roundtrip_2.jorp") != 0,
                  "round trip: a palette read back cannot be saved");
        FuzzCheck(ReadFileBytes("roundtrip_1.jorp") == ReadFileBytes("roundtrip_2.jorp"),
                  "round trip: saving again changes the bytes");
    }
    return 0;
}
