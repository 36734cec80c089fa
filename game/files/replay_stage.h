// The stage part of the game's replay files over the game's two stages: written from the loaded
// stage's palettes and placements with the play stage's settings, read aside into a stage of its
// own and put in place only when the whole replay was read.
#pragma once

#include "game/files/replay_files.h"
#include "project/stage.h"

#include <memory>

class cGameReplayStage : public cReplayStagePart
{
public:
    void Write(FILE* fp) override;
    eRead ReadAside(FILE* fp) override;
    void Commit() override;

private:
    std::unique_ptr<cStage> m_spAside;
};
