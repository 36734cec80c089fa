// Every fuzz target over its whole corpus: the seeds of the default project, the hand-made seeds and
// every input that ever found a fault. A finding fails the case with the input's name.
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct cFuzzTarget
{
    const char* m_pszName;
    int (*m_pfnRun)(const uint8_t*, size_t);
};

#define MG_FUZZ_ENTRY_ROW(name) {#name, &FuzzTarget_##name},
const cFuzzTarget g_aTargets[] = {MG_FUZZ_TARGETS(MG_FUZZ_ENTRY_ROW)};
#undef MG_FUZZ_ENTRY_ROW

// The case's name in reports, instead of the structure's bytes.
void PrintTo(const cFuzzTarget& target, std::ostream* pOut)
{
    *pOut << target.m_pszName;
}

std::string g_strCurrentInput;

void FailCurrentInput(const char* pszWhat)
{
    ADD_FAILURE() << g_strCurrentInput << ": " << pszWhat;
}

std::vector<fs::path> InputsOf(const std::string& strName)
{
    std::vector<fs::path> inputs;
    for (const fs::path& dir :
         {fs::path(MG_FUZZ_SEED_DIR) / strName, fs::path(MG_FUZZ_SOURCE_DIR) / "corpus" / strName,
          fs::path(MG_FUZZ_SOURCE_DIR) / "regressions" / strName})
    {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, error))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    }
    return inputs;
}

class cCorpusReplay : public cTempFolderTest, public ::testing::WithParamInterface<cFuzzTarget>
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        FuzzSetUp();
        m_pfnOld = SetFuzzFailureHandler(&FailCurrentInput);
    }
    void TearDown() override
    {
        SetFuzzFailureHandler(m_pfnOld);
        cTempFolderTest::TearDown();
    }

    FuzzFailureHandler m_pfnOld = nullptr;
};

TEST_P(cCorpusReplay, EveryInputPasses)
{
    const cFuzzTarget& target = GetParam();
    const std::vector<fs::path> inputs = InputsOf(target.m_pszName);
    // A target without inputs would pass without reading anything.
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << target.m_pszName;
    for (const fs::path& input : inputs)
    {
        std::ifstream in(input, std::ios::binary);
        const std::string strBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        g_strCurrentInput = input.string();
        const DWORD dwStart = GetTickCount();
        target.m_pfnRun(reinterpret_cast<const uint8_t*>(strBytes.data()), strBytes.size());
        const DWORD dwElapsed = GetTickCount() - dwStart;
        // The fuzzer allows one second an input; the sanitizer build at -O0 gets ample room, so
        // only a hang fails here.
        EXPECT_LT(dwElapsed, 10000u) << input << " took too long";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, cCorpusReplay, ::testing::ValuesIn(g_aTargets),
                         [](const ::testing::TestParamInfo<cFuzzTarget>& info)
                         { return std::string(info.param.m_pszName); });

} // namespace
