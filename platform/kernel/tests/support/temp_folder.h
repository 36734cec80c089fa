// A fresh temporary folder that a test works in as its current folder, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// Source literals become CP932 at run time; Linux names are built from u8 literals, which stay UTF-8.
inline std::string U8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mg_kernel_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Root);
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_OldCwd);
        std::error_code ec;
        std::filesystem::permissions(m_Root, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_Root, ec);
    }

    // Creates a file (and its folders) below the temporary folder; path in UTF-8 with "/".
    void MakeFile(const std::string& path, const std::string& content = "", mode_t mode = 0644)
    {
        const std::filesystem::path p = m_Root + "/" + path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        chmod(p.c_str(), mode);
    }

    void MakeFolder(const std::string& path) { std::filesystem::create_directories(m_Root + "/" + path); }

    std::string ReadAll(const std::string& path)
    {
        std::ifstream in(m_Root + "/" + path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool ExistsLinux(const std::string& path) { return std::filesystem::exists(m_Root + "/" + path); }

    std::string m_Root; // Linux path of the folder
    std::filesystem::path m_OldCwd;
};
