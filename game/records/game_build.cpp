/*
 * Turns the editor-start flag into the record library's shared settings: version, window closer
 * and build rules.
 */
#include "game/records/game_build.h"

#include "common/main_window.h"
#include "common/record.h"
#include "project/build_settings.h"

void SetGameRecordSettings(bool bStartedByEditor)
{
    SetRecordVersion(kGameDataVersion, true);
    SetMainWindowCloser(nullptr);
    SetGameRecordBuild(bStartedByEditor);
}
