// Orders for failing writes: a short list looked at only while a test has one standing, so the
// programs pay one atomic load per open for writing.
#include "kernel/write_faults.h"

#include "kernel/path_map.h"

#include <testhost.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace plat
{
namespace
{

struct cWriteFault
{
    std::string m_strPath; // Linux form, without a trailing '/'
    int m_nWhere;
};

std::mutex g_FaultLock;
std::vector<cWriteFault> g_vFaults;
std::atomic<bool> g_bAnyFault{false};

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

int WriteFaultFor(const std::string& linuxPath)
{
    if (!g_bAnyFault.load(std::memory_order_acquire))
        return PLATFORMTEST_FAIL_NONE;
    const std::string file = WithoutTrailingSlash(linuxPath);
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash);
    std::lock_guard<std::mutex> lock(g_FaultLock);
    // An order for the file itself comes before one for its folder.
    for (const cWriteFault& fault : g_vFaults)
        if (fault.m_strPath == file)
            return fault.m_nWhere;
    for (const cWriteFault& fault : g_vFaults)
        if (!folder.empty() && fault.m_strPath == folder)
            return fault.m_nWhere;
    return PLATFORMTEST_FAIL_NONE;
}

} // namespace plat

void PlatformTest_FailWrites(const char* pszWinPath, int nWhere)
{
    if (!pszWinPath)
        return;
    const std::string path = plat::WithoutTrailingSlash(plat::MapPath(pszWinPath));
    if (path.empty())
        return;
    std::lock_guard<std::mutex> lock(plat::g_FaultLock);
    auto& faults = plat::g_vFaults;
    for (auto it = faults.begin(); it != faults.end();)
        it = it->m_strPath == path ? faults.erase(it) : it + 1;
    if (nWhere != PLATFORMTEST_FAIL_NONE)
        faults.push_back(plat::cWriteFault{path, nWhere});
    plat::g_bAnyFault.store(!faults.empty(), std::memory_order_release);
}

void PlatformTest_ClearWriteFaults()
{
    std::lock_guard<std::mutex> lock(plat::g_FaultLock);
    plat::g_vFaults.clear();
    plat::g_bAnyFault.store(false, std::memory_order_release);
}
