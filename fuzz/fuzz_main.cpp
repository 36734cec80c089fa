// libFuzzer's entry points for one target, named by MG_FUZZ_ENTRY when the program is built.
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerInitialize(int* /*pArgc*/, char*** /*pArgv*/)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    return MG_FUZZ_ENTRY(pData, nSize);
}
