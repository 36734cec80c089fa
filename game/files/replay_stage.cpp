/*
 * Keeps a replay's stage apart from the game's stages until the whole file is accepted. ReadAside
 * fills a private stage, and Commit moves it into the loaded stage and then brings the play
 * stage's settings in line.
 */
#include "game/files/replay_stage.h"

#include "common/record.h"
#include "game/files/game_stage.h"
#include "game/files/globals.h"
#include "game/files/stage_load.h"

void cGameReplayStage::Write(FILE* fp)
{
    game::WriteWithSettings(g_LoadedStage, fp, g_PlayStage);
}

cReplayStagePart::eRead cGameReplayStage::ReadAside(FILE* fp)
{
    m_spAside = std::make_unique<cStage>();
    // Validated against itself: the loaded stage's values may change only when the replay is taken.
    game::cStageContext context = game::GameStageLayout().Context();
    context.m_pLoaded = m_spAside.get();
    game::ReadStage(*m_spAside, fp, context);
    if (IsRecordFileDamaged(fp))
    {
        // Dropped at once, so a later Commit finds nothing to take over.
        m_spAside.reset();
        return READ_DAMAGED;
    }
    if (!game::HasPlayer(*m_spAside))
    {
        m_spAside.reset();
        return READ_NO_PLAYER;
    }
    return READ_WHOLE;
}

void cGameReplayStage::Commit()
{
    if (!m_spAside)
        return;
    cStage& aside = *m_spAside;
    g_LoadedStage.CopySettingsFrom(aside, 0);
    // Swapping moves the lists without copying their entries; the old ones land in the stage read
    // aside and go with it at the reset.
    g_LoadedStage.m_vBlock.swap(aside.m_vBlock);
    g_LoadedStage.m_vChara.swap(aside.m_vChara);
    g_LoadedStage.m_vItem.swap(aside.m_vItem);
    g_LoadedStage.m_vBlockPalette.swap(aside.m_vBlockPalette);
    g_LoadedStage.m_vCharaPalette.swap(aside.m_vCharaPalette);
    g_LoadedStage.m_vItemPalette.swap(aside.m_vItemPalette);
    m_spAside.reset();
    // The entries' inheritance and references were resolved against the stage read aside.
    game::ValidateStage(g_LoadedStage, game::GameStageLayout().Context());
    // Comes after the validation, so the play stage gets the settings as validated.
    game::CopyStageSettings(g_PlayStage, g_LoadedStage);
}
