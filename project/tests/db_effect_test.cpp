/*
 * Checks the storing of the three effect records and the fix-ups for older files. Character and
 * screen effects both have a kind and five parameters, so MakeEffect and ParamsOf serve both types
 * and the tests compare plain arrays. Files up to version 510 get a fixed roughness for certain
 * kinds when they are read, and a separate test ties those values to the parameter tables. SetKind
 * is checked to take its parameters from the defaults of the new kind.
 */
#include "project/db_effect.h"

#include "testsupport/byte_builder.h"
#include "record_test_files.h"
#include "vocab/effect_tables.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

class EffectTest : public cRecordFileTest
{
};

using Params = std::array<int, EFFECT_PARAMS>;

// The type cannot be deduced from the arguments and must be named by the caller. The same fixed
// name is given to each effect, so two of them differ in kind and parameters only.
template <class T> T MakeEffect(int nKind, const Params& params)
{
    T effect;
    effect.m_nKind = nKind;
    for (int i = 0; i < EFFECT_PARAMS; ++i)
        effect.m_nParam[i] = params[static_cast<size_t>(i)];
    effect.m_strName = "効果";
    return effect;
}

// Copies the plain array member into a std::array, which can be compared as a whole and printed
// when a test fails.
template <class T> Params ParamsOf(const T& effect)
{
    Params params;
    for (int i = 0; i < EFFECT_PARAMS; ++i)
        params[static_cast<size_t>(i)] = effect.m_nParam[i];
    return params;
}

TEST_F(EffectTest, DefaultCharaEffectIsKindOneWithFiveZeroParameters)
{
    cEdCharaEffect effect;
    // The leading 2 counts members, not words: the kind is one and the array of five parameters is
    // the other. After the six values come one string and its word 1 for an empty name, 36 bytes
    // in all.
    const std::string strExpected = cBytes().I32(2).I32(1).I32(0).I32(0).I32(0).I32(0).I32(0).I32(1).I32(1);
    EXPECT_EQ(RecordBytes(effect), strExpected);
    cEdScrEffect scr;
    EXPECT_EQ(RecordBytes(scr), strExpected);
}

TEST_F(EffectTest, RecordsWrittenAtTheCurrentVersionReadBackEqual)
{
    cEdEffect effect;
    effect.m_nNameFromFile = 1;
    effect.m_nWidth = 64;
    effect.m_nHeight = 48;
    effect.m_nAllowEnlarge = 1;
    effect.m_strName = "爆発";
    effect.m_strPath = "bmp\\effect\\Bomb.bmp";
    effect.m_vFrame.resize(3);
    for (int i = 0; i < 3; ++i)
    {
        effect.m_vFrame.At(i).m_nFrame = i * 2;
        effect.m_vFrame.At(i).m_nTime = i + 7;
    }
    EXPECT_EQ(RoundTrip(effect), effect);
    // Unlike an animation, which starts with one frame, a new effect has none.
    EXPECT_TRUE(cEdEffect().m_vFrame.empty());

    cEdCharaEffect chara = MakeEffect<cEdCharaEffect>(12, {10, 100, 5, -16, 16});
    // Compares the parameters alone, so a failure shows the five values.
    EXPECT_EQ(ParamsOf(RoundTrip(chara)), ParamsOf(chara));
}

// The base comparison looks at the first element of an array member only; a change of any of the
// five parameters is a change of the effect.
TEST_F(EffectTest, EqualityComparesEveryParameter)
{
    const cEdScrEffect a = MakeEffect<cEdScrEffect>(1, {10, 0, 0, 640, 0});
    for (int i = 0; i < EFFECT_PARAMS; ++i)
    {
        // Starts from a fresh copy each time, so exactly one parameter differs in each comparison.
        cEdScrEffect b = a;
        b.m_nParam[i] += 1;
        EXPECT_NE(a, b) << "parameter " << i;
    }
    EXPECT_EQ(a, cEdScrEffect(a));
}

TEST_F(EffectTest, EffectOlderThan151HasThreeNumericMembers)
{
    cEdEffect effect;
    effect.m_nNameFromFile = 1;
    effect.m_nWidth = 16;
    SaveAs(effect, "old.dat", 150);
    // The word after the version is the count of numeric members.
    EXPECT_EQ(WordAt(ReadBytes("old.dat"), 4), 3);

    cEdEffect read;
    ASSERT_EQ(read.Load("old.dat"), 1);
    EXPECT_EQ(read.m_nWidth, 16);
    // The height was not set, so this is the default 32 as written. The flag was set to 1 but does
    // not come back from a file this old.
    EXPECT_EQ(read.m_nHeight, 32);
    EXPECT_EQ(read.m_nNameFromFile, 0);
}

// The parameters as written at a version and as they must be after reading. The flag picks the
// record type, since the same kind number means different things in the two lists.
struct sRoughnessCase
{
    bool bScreen;
    int nVersion;
    int nKind;
    Params stored;
    Params expected;
};

TEST_F(EffectTest, FilesUpTo510GetTheRoughnessOfWavesAndCircles)
{
    // The roughness is parameter 4 for character kinds 4 and 5 and screen kinds 6 and 7, and
    // parameter 3 for kind 10 in both lists. A stored value is overwritten, not just filled in
    // when 0: character kind 5 from version 300 has its 9 turned into 2. The same numbers do not
    // carry over between the lists, as kind 6 stays unchanged for characters and kind 4 for the
    // screen. At 511 the parameters are kept as stored.
    const sRoughnessCase cases[] = {
        {false, 510, 4, {5, 0, 32, 2, 0}, {5, 0, 32, 2, 2}},
        {false, 511, 4, {5, 0, 32, 2, 0}, {5, 0, 32, 2, 0}},
        {false, 300, 5, {5, 0, 32, 2, 9}, {5, 0, 32, 2, 2}},
        {false, 510, 10, {5, 32, 0, 3, 7}, {5, 32, 0, 2, 7}},
        {false, 510, 6, {10, 2, 0, 0, 0}, {10, 2, 0, 0, 0}},
        {true, 300, 6, {10, 0, 640, 4, 0}, {10, 0, 640, 4, 8}},
        {true, 300, 7, {10, 0, 480, 4, 0}, {10, 0, 480, 4, 10}},
        {true, 300, 10, {10, 640, 0, 0, 3}, {10, 640, 0, 8, 3}},
        {true, 510, 4, {10, 0, 640, 15, 0}, {10, 0, 640, 15, 0}},
        {true, 511, 7, {10, 0, 480, 4, 0}, {10, 0, 480, 4, 0}},
    };
    for (const sRoughnessCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << (c.bScreen ? "screen" : "chara") << " kind " << c.nKind << " v" << c.nVersion);
        Params read;
        if (c.bScreen)
        {
            cEdScrEffect effect = MakeEffect<cEdScrEffect>(c.nKind, c.stored);
            read = ParamsOf(RoundTrip(effect, c.nVersion));
        }
        else
        {
            cEdCharaEffect effect = MakeEffect<cEdCharaEffect>(c.nKind, c.stored);
            read = ParamsOf(RoundTrip(effect, c.nVersion));
        }
        EXPECT_EQ(read, c.expected);
    }
}

// The values that old files receive are the defaults of the roughness parameters of the tables the
// editor offers; a change of one without the other would give old files a value a new effect never
// has.
TEST_F(EffectTest, OldFileRoughnessMatchesTheParameterDefaults)
{
    // The arguments are the kind and the index of the parameter, counted from 0 as in m_nParam.
    EXPECT_EQ(CharaEffectParam(4, 4).m_nDefault, 2);
    EXPECT_EQ(CharaEffectParam(5, 4).m_nDefault, 2);
    EXPECT_EQ(CharaEffectParam(10, 3).m_nDefault, 2);
    EXPECT_EQ(ScrEffectParam(6, 4).m_nDefault, 8);
    EXPECT_EQ(ScrEffectParam(7, 4).m_nDefault, 10);
    EXPECT_EQ(ScrEffectParam(10, 3).m_nDefault, 8);
}

TEST_F(EffectTest, SetKindTakesTheDefaultsOfTheKindsRow)
{
    // Starts with 9 in all parameters, so that one not replaced by SetKind would be seen,
    // including those whose default is 0.
    cEdCharaEffect chara = MakeEffect<cEdCharaEffect>(1, {9, 9, 9, 9, 9});
    chara.SetKind(12);
    EXPECT_EQ(chara.m_nKind, 12);
    EXPECT_EQ(ParamsOf(chara), (Params{10, 100, 5, 0, 0}));

    cEdScrEffect scr;
    scr.SetKind(5);
    EXPECT_EQ(ParamsOf(scr), (Params{10, 0, 480, 20, 0}));
}

} // namespace
