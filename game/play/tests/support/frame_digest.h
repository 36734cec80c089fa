// What one frame of stage play leaves behind, as named values with their exact bits: player 1 and
// every character, shot and item in the runtime lists (positions and speeds, HP, SP, state words),
// the scene's counters and result, the progress's score, lives and totals, and the random
// generator's state. Two runs that play alike give equal digests frame by frame; the first field
// that differs says where they parted.
//
// Objects are named by their place in their list and their number ("chara[2]#7.x"), so that a
// change of order is a difference too. The generator's state belongs to the thread: take the digest
// on the thread that plays the frames.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class cGameScene;

namespace playtest
{

struct cDigestField
{
    std::string m_strName;
    uint64_t m_uBits = 0;
};

class cFrameDigest
{
public:
    // An integer field as its value, a floating-point one as its bits (so that -0.0 and NaNs count).
    template <class T> void Add(const std::string& strName, T value)
    {
        if constexpr (std::is_floating_point_v<T>)
            AddDouble(strName, static_cast<double>(value));
        else
            AddInteger(strName, static_cast<int64_t>(value));
    }
    void AddInteger(const std::string& strName, int64_t nValue);
    void AddDouble(const std::string& strName, double dValue);
    // Bits of a field, or false when the digest has none of the name.
    bool Find(const std::string& strName, uint64_t& uBits) const;
    bool operator==(const cFrameDigest& other) const;

    std::vector<cDigestField> m_Fields;
};

// The digest of the running stage as the scene and the runtime lists hold it now.
cFrameDigest TakeFrameDigest(const cGameScene& scene);

// Empty when the two are equal; otherwise the first field (in the order of want) whose bits differ
// or that one of them lacks, with both values.
std::string DescribeDifference(const cFrameDigest& want, const cFrameDigest& got);

// A digest per frame from the first; empty when the two lists are equal, otherwise "frame N: "
// and the first difference of the first frame that differs (or the frame one of them lacks).
std::string DescribeFirstDifference(const std::vector<cFrameDigest>& want,
                                    const std::vector<cFrameDigest>& got);

// The frames as text, each frame only with the fields that changed, came or went since the frame
// before, so that a long run stays small; true on success. The reader gives back the whole digest of
// every frame (fields in name order), or false for a file that is missing or not of this form.
bool WriteDigestFile(const std::string& strPath, const std::vector<cFrameDigest>& frames);
bool ReadDigestFile(const std::string& strPath, std::vector<cFrameDigest>& frames);

} // namespace playtest
