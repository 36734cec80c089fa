/*
 * Makes uniquely named folders, reads and writes files, and deletes whole trees. The fixture's
 * SetUp makes a folder and moves the process into it, so plain relative names land there; TearDown
 * moves back out before it deletes the tree. The runtime folder is separate from any fixture and
 * goes only at process exit.
 */
#include "testsupport/temp_folder.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

std::string MakeTempFolder(const std::string& strParent)
{
    static std::atomic<unsigned> s_nCounter{0};
    std::error_code error;
    const fs::path parent = strParent.empty() ? fs::temp_directory_path(error) : fs::path(strParent);
    if (error)
        return "";
    std::random_device random;
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        // The random number keeps processes apart; the counter keeps calls within this process
        // apart even if the random number repeats.
        const fs::path folder =
            parent / ("mg_test_" + std::to_string(random()) + "_" + std::to_string(++s_nCounter));
        // create_directory reports false, without an error, when the name is taken already.
        if (fs::create_directory(folder, error))
        {
            // This replaces the mode rather than adding to it, so bits for group and others that
            // the umask let through go.
            fs::permissions(folder, fs::perms::owner_all, error);
            return folder.string();
        }
        if (error)
            return "";
    }
    return "";
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string strBytes;
    if (!in)
        return strBytes;
    // The file's size in one block: grown block by block, the string for a large stage's file cost
    // more than the read itself in the sanitizer build, where each larger block is fresh memory.
    const std::streamoff nSize = in.tellg();
    in.seekg(0);
    if (nSize > 0)
    {
        strBytes.resize(static_cast<size_t>(nSize));
        in.read(strBytes.data(), nSize);
        // A file that shrank after its size was taken delivers fewer bytes; without the cut the
        // string would end in zeros.
        strBytes.resize(static_cast<size_t>(in.gcount()));
    }
    // What a file that grew meanwhile, or tells no size, holds beyond it.
    char buffer[65536];
    // The last, partial read fails but still counts its bytes, so the count is tested too.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        strBytes.append(buffer, static_cast<size_t>(in.gcount()));
    return strBytes;
}

void RemoveFolder(const std::string& strPath)
{
    std::error_code error;
    // Folders a test made read-only keep their entries until they are writable again.
    fs::permissions(strPath, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::recursive_directory_iterator it(strPath, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error))
    {
        // The iterator enters a folder only on the increment, so its permissions are opened in
        // time. Links are passed over because the change would reach their target, perhaps outside
        // the tree.
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(strPath, error);
}

const std::string& UseProcessRuntimeFolder()
{
    static const std::string s_strFolder = []
    {
        std::string strFolder = MakeTempFolder();
        if (!strFolder.empty())
        {
            setenv("XDG_RUNTIME_DIR", strFolder.c_str(), 1);
            // The exit handler captures nothing, so it needs a static copy. Being complete before
            // the handler is registered, this copy outlives its run; s_strFolder, completed later,
            // is destroyed earlier.
            static const std::string s_strRemove = strFolder;
            std::atexit([] { RemoveFolder(s_strRemove); });
        }
        return strFolder;
    }();
    return s_strFolder;
}

void cTempFolderTest::SetUp()
{
    m_Root = MakeTempFolder();
    ASSERT_FALSE(m_Root.empty()) << "no temporary folder";
    m_OldCwd = fs::current_path();
    fs::current_path(m_Root);
}

void cTempFolderTest::TearDown()
{
    std::error_code error;
    // The old folder is empty when SetUp stopped at its assertion, since TearDown still runs then.
    if (!m_OldCwd.empty())
        fs::current_path(m_OldCwd, error);
    if (!m_Root.empty())
        RemoveFolder(m_Root);
}

void cTempFolderTest::MakeFile(const std::string& path, const std::string& content, unsigned mode)
{
    const fs::path p = m_Root + "/" + path;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    // The mode comes last, once the temporary stream has closed, so a read-only mode such as 0444
    // cannot block the write.
    fs::permissions(p, static_cast<fs::perms>(mode) & fs::perms::mask);
}

void cTempFolderTest::MakeFolder(const std::string& path)
{
    fs::create_directories(m_Root + "/" + path);
}

std::string cTempFolderTest::ReadAll(const std::string& path) const
{
    return ReadBytes(m_Root + "/" + path);
}

bool cTempFolderTest::ExistsLinux(const std::string& path) const
{
    return fs::exists(m_Root + "/" + path);
}

std::string cTempFolderTest::ReadBytes(const std::string& strName)
{
    return Slurp(strName);
}

void cTempFolderTest::WriteBytes(const std::string& strName, const std::string& strBytes)
{
    std::ofstream out(strName, std::ios::binary | std::ios::trunc);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}

bool cTempFolderTest::Exists(const std::string& strName)
{
    return fs::exists(strName);
}
