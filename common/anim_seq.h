// Animation frame sequencer: steps through one frame list per animation, one tick at a time, and
// tells which picture to show. A frame list ends with a control entry that holds its last frame,
// loops, or jumps to another animation.
#pragma once

#include "common/checked_vector.h"

#include <cstdint>
#include <memory>

// One entry of a frame list.
struct AnimFrameEntry
{
    // The picture number to show, or a control code (kHold, kLoop, kJump). Any other negative value is
    // no code: it is shown as the picture, and callers use it to mark the end of an animation.
    int32_t m_nPattern = 0;
    // Ticks the frame is shown; for kJump the number of the animation to jump to.
    int32_t m_nTicks = 0;
    // Nonzero: a Set without force is refused while this frame shows.
    int32_t m_nNoInterrupt = 0;

    static constexpr int32_t kHold = -1; // the frame before stays on screen
    static constexpr int32_t kLoop = -2; // back to frame 0
    static constexpr int32_t kJump = -3; // to the animation in m_nTicks, forced
};

typedef cVector<AnimFrameEntry> AnimFrameList;

// One frame of a frame table as the game's tables hold it.
struct AnimFrameTriple
{
    int32_t m_nCode;
    int32_t m_nTicks;
    int32_t m_nLock;
};

class cAnimSeq
{
public:
    // Replaces the animations with a frame table: one frame array per pointer up to the null one,
    // each taken up to and including its first negative code. The lock flag keeps its low byte only.
    // Animation 0 at frame 0 follows; a null table changes nothing.
    void LoadFrames(const AnimFrameTriple* const* lplpTable);
    // Switches to the animation at frame 0, except that the animation already playing goes on (true)
    // and a locked frame refuses a switch without bForce (false).
    bool Change(int32_t nAnimation, bool bForce);
    // Replaces the animations with a copy of the list and starts animation 0 at frame 0.
    void SetAnimations(const cVector<AnimFrameList>& vAnimations);
    // The same with a table that others share: it is never changed, so many sequences (every
    // character of one animation set) hold one table instead of a copy each.
    void ShareAnimations(std::shared_ptr<const cVector<AnimFrameList>> pAnimations);
    // Starts the animation at frame 0; without bForce refused (false) while the current frame is locked.
    // Without animations nothing is locked.
    bool Set(int32_t nAnimation, bool bForce);
    // One tick; the picture of the frame then current, or 0 without animations.
    int32_t Step();
    // The picture of the current frame, 0 without animations.
    int32_t Current();

    int32_t GetAnimation() const { return m_nAnimation; }
    int32_t GetFrame() const { return m_nFrame; }
    int32_t GetTicks() const { return m_nTicks; }

protected:
    // The current frame, or null when there are no animations or the current frame list is empty (an
    // animation without frames shows picture 0 instead of raising the empty vector's error). Every
    // access goes through the checked At: a frame list without a control entry runs past its end, and
    // a jump names a missing animation, and the bad index is then reported instead of read.
    const AnimFrameEntry* CurrentEntry();

    // Null for none; shared by the copies of a sequence and by the sequences given the same table.
    std::shared_ptr<const cVector<AnimFrameList>> m_pAnimations;
    int32_t m_nAnimation = 0;
    int32_t m_nFrame = 0;
    int32_t m_nTicks = 0;
};
