// A fresh, empty folder that a test works in as its current folder, removed afterwards with
// everything in it (read-only files and folders too).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Source literals become CP932 at run time; Linux names are built from u8 literals, which stay UTF-8.
inline std::string U8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// Makes a new folder of its own below strParent (the system's temporary folder when empty), readable
// and writable by the user only; its path, or "" when none could be made.
std::string MakeTempFolder(const std::string& strParent = "");

// The whole of a file, byte for byte ("" when it cannot be read).
std::string Slurp(const std::filesystem::path& path);

// Removes a folder and everything in it, whatever the permissions of its files and folders.
void RemoveFolder(const std::string& strPath);

// A runtime folder (XDG_RUNTIME_DIR) of this test process alone, made at the first call and kept
// until the process ends; its path. A program starts hearing other programs in the runtime folder of
// its first window and stays there, so a test whose programs meet through the runtime folder uses
// this one rather than a folder of its own, which the next test in the same process could not reach.
const std::string& UseProcessRuntimeFolder();

class cTempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Files and folders below the temporary folder, whatever the current folder: paths in UTF-8
    // with "/"; a file's mode is given as its permission bits.
    void MakeFile(const std::string& path, const std::string& content = "", unsigned mode = 0644);
    void MakeFolder(const std::string& path);
    std::string ReadAll(const std::string& path) const;
    bool ExistsLinux(const std::string& path) const;

    // Files of the current folder, byte for byte.
    static std::string ReadBytes(const std::string& strName);
    static void WriteBytes(const std::string& strName, const std::string& strBytes);
    static bool Exists(const std::string& strName);

    std::filesystem::path Folder() const { return m_Root; }

    std::string m_Root; // the folder's Linux path

private:
    std::filesystem::path m_OldCwd;
};
