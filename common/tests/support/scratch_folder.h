// A fresh, empty current folder for each test, removed afterwards, and byte-level file helpers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// Switches the whole process into a uniquely named temp folder, so relative names resolve there.
// Tests in one process must therefore not run in parallel, and a fixture overriding SetUp or
// TearDown must call these.
class cScratchFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static std::atomic<int> s_nCounter{0};
        std::random_device random;
        const std::string strName =
            "mg_common_" + std::to_string(random()) + "_" + std::to_string(++s_nCounter);
        m_oldFolder = std::filesystem::current_path();
        m_folder = std::filesystem::temp_directory_path() / strName;
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
    }

    void TearDown() override
    {
        // Leave the folder before removing it, since Windows refuses to delete a current folder.
        std::filesystem::current_path(m_oldFolder);
        std::error_code error;
        // With the error argument, a failed removal leaves files behind instead of throwing.
        std::filesystem::remove_all(m_folder, error);
    }

    static std::string ReadBytes(const std::string& strName)
    {
        // A file that cannot be opened reads as empty; Exists tells the two apart.
        std::ifstream in(strName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteBytes(const std::string& strName, const std::string& strBytes)
    {
        std::ofstream out(strName, std::ios::binary | std::ios::trunc);
        out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    }

    static bool Exists(const std::string& strName) { return std::filesystem::exists(strName); }

    std::filesystem::path m_folder;

private:
    std::filesystem::path m_oldFolder;
};
