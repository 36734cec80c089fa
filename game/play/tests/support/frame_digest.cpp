/*
 * Turns the state of a running stage into a flat list of named 64-bit values, compares such lists
 * and stores whole runs of them as text. TakeFrameDigest reads the scene, the progress record and
 * the global lists, with AddObject and AddChara adding the parts that several kinds of object
 * share. Equality and the comparison of runs both rest on DescribeDifference, which matches fields
 * by name and not by place. The writer and the reader each carry a map of the current values from
 * frame to frame, so a change to the text form has to be made in both.
 */
#include "game/play/tests/support/frame_digest.h"

#include "game/files/globals.h"
#include "game/play/game_scene.h"

#include <wincrt.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace playtest
{

namespace
{

// Copies the bytes instead of converting the value: 1.0 becomes 0x3ff0000000000000, and a NaN
// equals itself when its bits do.
uint64_t DoubleBits(double d)
{
    uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// FNV-1a over the values: a list that the digest keeps as one field.
template <class List> int64_t HashValues(const List& values)
{
    // An empty list gives this start value. A differing hash tells that the list changed, but not
    // which element.
    uint64_t h = 14695981039346656037ull;
    for (const auto& v : values)
    {
        // Widening to 64 bits with the sign makes the hash independent of the element type's size:
        // -1 as a short and as an int feed the same eight bytes.
        const uint64_t u = static_cast<uint64_t>(static_cast<int64_t>(v));
        for (int i = 0; i < 8; ++i)
        {
            h ^= (u >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return static_cast<int64_t>(h);
}

// The object part every character, shot and item has.
void AddObject(cFrameDigest& d, const std::string& p, const cGameObj& o)
{
    d.Add(p + "x", o.m_dX);
    d.Add(p + "y", o.m_dY);
    d.Add(p + "right_edge", o.m_dRight);
    d.Add(p + "bottom_edge", o.m_dBottom);
    d.Add(p + "vx", o.m_dVX);
    d.Add(p + "vy", o.m_dVY);
    d.Add(p + "inertia_x", o.m_dInertiaX);
    d.Add(p + "inertia_y", o.m_dInertiaY);
    d.Add(p + "faces_right", o.m_bRight);
    d.Add(p + "active", o.m_bActive);
    d.Add(p + "on_screen", o.m_bOnScreen);
    d.Add(p + "life", o.m_nLife);
    d.Add(p + "faction", o.m_nFaction);
    d.Add(p + "flying", o.m_bFlying);
    d.Add(p + "block_mode", o.m_byBlockMode);
    d.Add(p + "graphic", o.m_nGraphic);
    d.Add(p + "anime", o.m_Anime.GetAnimation());
    d.Add(p + "anime_frame", o.m_Anime.GetFrame());
    d.Add(p + "anime_ticks", o.m_Anime.GetTicks());
}

void AddChara(cFrameDigest& d, const std::string& p, const cChara& c)
{
    AddObject(d, p, c);
    d.Add(p + "force_vx", c.m_dForceVX);
    d.Add(p + "force_vy", c.m_dForceVY);
    d.Add(p + "hp", c.m_nHP);
    d.Add(p + "sp", c.m_nSP);
    d.Add(p + "dead", c.m_bDead);
    d.Add(p + "death_frames", c.m_nDeathFrames);
    d.Add(p + "vanish", c.m_bVanish);
    d.Add(p + "falling", c.m_bFalling);
    d.Add(p + "jumping", c.m_bJumping);
    d.Add(p + "jump_rising", c.m_bJumpRising);
    d.Add(p + "riding", c.m_bRiding);
    d.Add(p + "no_floor", c.m_nNoFloor);
    d.Add(p + "safe_steps", c.m_nSafeSteps);
    d.Add(p + "hit_immune", c.m_nHitImmune);
    d.Add(p + "act_word", c.m_nActWord);
    d.Add(p + "acts", c.m_bActs);
    d.Add(p + "vars", HashValues(c.m_Vars));
    // Which flows run and where each stands, and the running command's own counters.
    std::vector<int64_t> flows;
    for (const cFlowInst& flow : c.m_Flows)
    {
        // The number comes first, so that another flow in the same place changes the hash even if
        // its state is alike.
        flows.push_back(flow.m_nUid);
        // Packs the flags into one number, which needs each of them to be 0 or 1: running with its
        // conditions met gives 1 + 16 = 17.
        flows.push_back(flow.m_bRunning | flow.m_bPaused << 1 | flow.m_bDisabled << 2 | flow.m_bStarted << 3 |
                        flow.m_bCondsMet << 4 | flow.m_bKeyLatched << 5 | flow.m_bHoldMatched << 6);
        flows.push_back(flow.m_nCursor);
        flows.push_back(flow.m_nElapsed);
        // The cursor may stand outside the commands, as in a flow that has none, so it is checked
        // before indexing. Counters of a flow that is not running are left out.
        if (flow.m_bRunning && flow.m_nCursor >= 0 && flow.m_nCursor < static_cast<int>(flow.m_vCmds.size()))
        {
            const cCmdInst& cmd = flow.m_vCmds[static_cast<size_t>(flow.m_nCursor)];
            flows.push_back(cmd.m_nRemain);
            flows.push_back(cmd.m_nCounter);
            // Passed as bits because HashValues casts to an integer, which would turn both 0.25
            // and 0.5 into 0.
            flows.push_back(static_cast<int64_t>(DoubleBits(cmd.m_dSpeed)));
        }
    }
    d.Add(p + "flows", HashValues(flows));
}

std::string Prefix(const char* pszKind, size_t nIndex, int nId)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, "%s[%zu]#%d.", pszKind, nIndex, nId);
    return sz;
}

} // namespace

// Names have to be unique within a digest: nothing here refuses a second field of the same name,
// and Find returns the first.
void cFrameDigest::AddInteger(const std::string& strName, int64_t nValue)
{
    m_Fields.push_back(cDigestField{strName, static_cast<uint64_t>(nValue)});
}

void cFrameDigest::AddDouble(const std::string& strName, double dValue)
{
    m_Fields.push_back(cDigestField{strName, DoubleBits(dValue)});
}

// Leaves uBits untouched when the name is not found.
bool cFrameDigest::Find(const std::string& strName, uint64_t& uBits) const
{
    for (const cDigestField& f : m_Fields)
        if (f.m_strName == strName)
        {
            uBits = f.m_uBits;
            return true;
        }
    return false;
}

// Order does not matter, so a digest read back from a file in name order can equal the one that
// was taken.
bool cFrameDigest::operator==(const cFrameDigest& other) const
{
    return DescribeDifference(*this, other).empty();
}

// The order of the fields decides which difference is reported first: scene counters and list
// sizes come before the objects, so a changed count shows up ahead of the fields of the object
// that was added or lost.
cFrameDigest TakeFrameDigest(const cGameScene& scene)
{
    cFrameDigest d;
    d.Add("scene.state", scene.m_nState);
    d.Add("scene.sub_state", scene.m_nSubState);
    d.Add("scene.result", scene.m_nResult);
    d.Add("scene.frame", scene.m_nFrame);
    d.Add("scene.sub_steps", scene.m_nSubStepCount);
    d.Add("scene.time_left", scene.m_nTimeLeft);
    d.Add("scene.play_frames", scene.m_nPlayFrames);
    d.Add("scene.play_time", scene.m_nPlayTime);
    // The start banner's counter is left out: replay playback shows its own banner in its place,
    // so the counter stands apart between a run and its playback while play is the same.
    d.Add("scene.banner_frames", scene.m_nBannerFrames);
    d.Add("scene.seed", scene.m_nRandSeed);
    d.Add("scene.next_chara_no", scene.m_nNextCharaNo);
    d.Add("scene.next_item_no", scene.m_nNextItemNo);
    d.Add("scene.next_shot_no", scene.m_nNextShotNo);
    d.Add("scene.scroll_x", scene.m_ScrollX.m_dPos);
    d.Add("scene.scroll_y", scene.m_ScrollY.m_dPos);
    d.Add("scene.scroll_speed_x", scene.m_ScrollX.m_dSpeed);
    d.Add("scene.scroll_speed_y", scene.m_ScrollY.m_dSpeed);
    d.Add("scene.stage_vars", HashValues(scene.m_StageVars));
    d.Add("scene.toggled_cells", HashValues(scene.m_ToggledCells));
    d.Add("scene.charas", static_cast<int64_t>(g_StageCharas.size()));
    d.Add("scene.shots", static_cast<int64_t>(scene.m_Shots.size()));
    d.Add("scene.items", static_cast<int64_t>(g_StageItems.size()));

    d.Add("progress.stage_score", g_Progress.m_nStageScore);
    d.Add("progress.score", g_Progress.m_nScore);
    d.Add("progress.lives", g_Progress.m_nLives);
    d.Add("progress.best_total", g_Progress.m_nBestTotal);
    for (int i = 0; i < cSaveRecord::kResultTotalCount; ++i)
        d.Add("progress.total" + std::to_string(i), g_Progress.m_nResultTotal[i]);
    d.Add("progress.common_vars", HashValues(g_Progress.m_vnCommonVar));

    d.Add("random.state", static_cast<int64_t>(win_randstate()));

    // Only the first player is covered. Without one the digest has no player fields, and a
    // comparison then reports them as missing or not expected.
    if (!g_PlayerCharas.empty())
    {
        const cPlayerChara& player = g_PlayerCharas.front();
        const std::string p = Prefix("player", 0, player.m_nId);
        AddChara(d, p, player);
        d.Add(p + "jump_hold", player.m_nJumpHold);
        d.Add(p + "jump_armed", player.m_bJumpArmed);
        d.Add(p + "block_act", player.m_nBlockAct);
        d.Add(p + "block_item_wait", player.m_nBlockItemWait);
    }
    // The place counts from 0 again for each list. When the first of three characters goes, the
    // others move up and their names change with them, for example from "chara[1]#8." to
    // "chara[0]#8.".
    size_t i = 0;
    for (const cStageChara& chara : g_StageCharas)
    {
        AddChara(d, Prefix("chara", i, chara.m_nId), chara);
        ++i;
    }
    i = 0;
    for (const cShotObj& shot : scene.m_Shots)
    {
        const std::string p = Prefix("shot", i, shot.m_nId);
        AddObject(d, p, shot);
        // The owner is recorded by number, since a pointer would differ between two runs that play
        // alike.
        d.Add(p + "owner", shot.m_nOwnerId);
        d.Add(p + "speed", shot.m_dSpeed);
        d.Add(p + "shot_vx", shot.m_dShotVX);
        d.Add(p + "shot_vy", shot.m_dShotVY);
        d.Add(p + "range_left", shot.m_nRangeLeft);
        d.Add(p + "life_left", shot.m_nLifeLeft);
        d.Add(p + "tick", shot.m_nTick);
        d.Add(p + "step", shot.m_nStep);
        d.Add(p + "spent", shot.m_bSpent);
        d.Add(p + "wave_phase", shot.m_dWavePhase);
        ++i;
    }
    i = 0;
    for (const cActState& item : g_StageItems)
    {
        const std::string p = Prefix("item", i, item.m_nId);
        AddObject(d, p, item);
        d.Add(p + "held_release", item.m_bHeldRelease);
        d.Add(p + "present", item.m_bPresent);
        ++i;
    }
    return d;
}

std::string DescribeDifference(const cFrameDigest& want, const cFrameDigest& got)
{
    char sz[160];
    for (const cDigestField& f : want.m_Fields)
    {
        uint64_t u = 0;
        if (!got.Find(f.m_strName, u))
            return f.m_strName + " is missing";
        if (u != f.m_uBits)
        {
            std::snprintf(sz, sizeof sz, ": 0x%" PRIx64 " expected, 0x%" PRIx64 " found", f.m_uBits, u);
            return f.m_strName + sz;
        }
    }
    // Values were compared in the first pass, so this one only has to look for names that want
    // lacks.
    for (const cDigestField& f : got.m_Fields)
    {
        uint64_t u = 0;
        if (!want.Find(f.m_strName, u))
            return f.m_strName + " is not expected";
    }
    return std::string();
}

std::string DescribeFirstDifference(const std::vector<cFrameDigest>& want,
                                    const std::vector<cFrameDigest>& got)
{
    // Frames that both lists have are compared first, so a difference in play is reported before a
    // difference in length.
    const size_t n = std::min(want.size(), got.size());
    for (size_t i = 0; i < n; ++i)
    {
        const std::string strDiff = DescribeDifference(want[i], got[i]);
        if (!strDiff.empty())
            return "frame " + std::to_string(i) + ": " + strDiff;
    }
    // With 5 frames expected and 3 found this gives "frame 3: missing (5 frames expected, 3
    // found)".
    if (want.size() != got.size())
        return "frame " + std::to_string(n) + ": " + (want.size() > n ? "missing" : "not expected") + " (" +
               std::to_string(want.size()) + " frames expected, " + std::to_string(got.size()) + " found)";
    return std::string();
}

// One line per frame: "frame N" and then "name=hex" for a field that came or changed and "-name"
// for one that went, each on its own line.
bool WriteDigestFile(const std::string& strPath, const std::vector<cFrameDigest>& frames)
{
    // Binary mode keeps the line ends as a bare "\n"; the reader also opens in binary and compares
    // whole lines, where an added "\r" would not match.
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << "frame digests 1\n";
    // Starts empty, so frame 0 is written with all its fields.
    std::map<std::string, uint64_t> last;
    char sz[32];
    for (size_t i = 0; i < frames.size(); ++i)
    {
        out << "frame " << i << "\n";
        std::map<std::string, uint64_t> now;
        for (const cDigestField& f : frames[i].m_Fields)
            now[f.m_strName] = f.m_uBits;
        for (const auto& [name, bits] : last)
            if (now.find(name) == now.end())
                out << "-" << name << "\n";
        for (const auto& [name, bits] : now)
        {
            auto it = last.find(name);
            // Unchanged fields are skipped; a frame equal to the one before consists of its "frame
            // N" line alone.
            if (it == last.end() || it->second != bits)
            {
                std::snprintf(sz, sizeof sz, "%" PRIx64, bits);
                out << name << "=" << sz << "\n";
            }
        }
        last.swap(now);
    }
    // Flushing before the state is tested lets a failed write of buffered text show in the result.
    out.flush();
    return static_cast<bool>(out);
}

// Replays the changes line by line. After a false result frames may still hold the frames read up
// to that point, so callers have to go by the return value.
bool ReadDigestFile(const std::string& strPath, std::vector<cFrameDigest>& frames)
{
    frames.clear();
    std::ifstream in(strPath, std::ios::binary);
    std::string strLine;
    if (!in || !std::getline(in, strLine) || strLine != "frame digests 1")
        return false;
    // Not cleared between frames: each frame's lines only alter what the frame before left here.
    std::map<std::string, uint64_t> now;
    bool bInFrame = false;
    auto flush = [&]()
    {
        if (!bInFrame)
            return;
        cFrameDigest d;
        for (const auto& [name, bits] : now)
            d.m_Fields.push_back(cDigestField{name, bits});
        frames.push_back(std::move(d));
    };
    while (std::getline(in, strLine))
    {
        if (strLine.rfind("frame ", 0) == 0)
        {
            // The finished frame is stored before the number is checked, because the list's size
            // is then the number of the frame that begins: after frame 0 the size is 1 and only
            // "frame 1" is accepted.
            flush();
            bInFrame = true;
            if (strLine != "frame " + std::to_string(frames.size()))
                return false;
            continue;
        }
        if (!bInFrame || strLine.empty())
            return false;
        if (strLine[0] == '-')
        {
            // Removing a name that is not there means the changes do not fit together, so the file
            // is refused.
            if (now.erase(strLine.substr(1)) != 1)
                return false;
            continue;
        }
        // Splits at the last "=", since the hex value has none: "a=b=1f" gives the name "a=b" and
        // the value 0x1f.
        const size_t nEq = strLine.rfind('=');
        if (nEq == std::string::npos || nEq == 0 || nEq + 1 == strLine.size())
            return false;
        char* pEnd = nullptr;
        const std::string strHex = strLine.substr(nEq + 1);
        const unsigned long long u = std::strtoull(strHex.c_str(), &pEnd, 16);
        // Text left over after the number, as in "1g", refuses the file.
        if (pEnd == nullptr || *pEnd != '\0')
            return false;
        now[strLine.substr(0, nEq)] = u;
    }
    // No "frame" line follows the last frame, so it is stored here. A file with only the header
    // line gives an empty list and true.
    flush();
    return true;
}

} // namespace playtest
