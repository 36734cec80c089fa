// A crowded stage made in code through the project's records, in the layout the game's stage
// reader gives (placed entries as lists, each with its cell): the load that the speed checks and
// the replay checks put on the frame. Ground along the bottom, platforms above it, enemies of
// several factions walking along the ground and firing a three-shot spread with a random scatter
// every second, flying block characters going to and fro, and picture layers.
#pragma once

#include <string>

class cEdChara;
class cStage;

namespace playtest
{

struct cHeavyStageSpec
{
    int m_nWidth = 200; // blocks
    int m_nHeight = 30;
    int m_nEnemies = 300;
    int m_nFactions = 4; // the enemies' factions are 1 to this; the hero's is 0
    int m_nBlockCharas = 10;
    int m_nLayers = 4;    // picture layers, each showing the picture below
    int m_nHitLevel = 14; // four sub-steps a frame
    // The picture file of the layers ("" leaves the layers colour only).
    std::string m_strLayerPicture;
};

// The walking, firing enemy of the faction, acting wherever it is on the stage: a flow of trigger 0
// that walks along the ground for nine tenths of a second and then fires three shots fanned 15
// degrees apart, each scattered by up to 5 degrees at random and passing through characters.
cEdChara MakeShootingEnemy(int nFaction);

// The stage record, made afresh. The hero stands on the ground at the left. The enemies' shots are
// not removed off screen: they fly out their range.
void BuildHeavyStage(cStage& stage, const cHeavyStageSpec& spec);

} // namespace playtest
