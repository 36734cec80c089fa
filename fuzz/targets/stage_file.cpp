// A stage file ("data\vexa\<name>.vexa_779") through the editor's load: the end-mark check, the
// repair from "data\work\" (the backup here is the input with the end mark added, so a file cut
// before its mark is replaced and read) and the threaded read. A stage that loads is saved and must
// load to the same stage and bytes. Every input writes both files whole and every save replaces its
// file, so the files stay for the next input: a path that exists maps without a search of its folder.
#include "fuzz/fuzz_support.h"
#include "project/stage.h"
#include "project/stage_file.h"

#include <cstring>
#include <memory>
#include <string>

FUZZ_TARGET(stage_file)
{
    UseEditorSettings();
    const std::string strPath = "data\\vexa\\Stage1." + StageFileExtension();
    const std::string strBackup = "data\\work\\Stage1." + StageFileExtension();
    WriteInputFile(strPath.c_str(), pData, nSize);
    const int nMark = kStageEndMark;
    WriteInputFile(strBackup.c_str(), pData, nSize, &nMark, sizeof nMark);

    auto spStage = std::make_unique<cStage>(cStage::cForRead{});
    if (spStage->LoadThreaded(strPath.c_str(), 0, nullptr))
    {
        FuzzCheck(spStage->Save("roundtrip_1.vexa_779") != 0, "round trip: a loaded stage cannot be saved");
        auto spAgain = std::make_unique<cStage>(cStage::cForRead{});
        FuzzCheck(spAgain->LoadThreaded("roundtrip_1.vexa_779", 0, nullptr) != 0,
                  "round trip: a saved stage does not load");
        FuzzCheck(SameRecord(*spStage, *spAgain), "round trip: the stage read back differs");
        FuzzCheck(spAgain->Save("roundtrip_2.vexa_779") != 0,
                  "round trip: a stage read back cannot be saved");
        FuzzCheck(ReadFileBytes("roundtrip_1.vexa_779") == ReadFileBytes("roundtrip_2.vexa_779"),
                  "round trip: saving again changes the bytes");
    }
    return 0;
}
