#include "default_project.h"

#include "project/project_notice.h"
#include "project/project_paths.h"
#include "project/system_data.h"

#include <windows.h>
#include <wincrt.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// The folders of the written project; "data" becomes "default" once the records are in it.
constexpr const char* g_lpszFolder[] = {
    "data",        "data/database", "data/vexa", "bmp",     "bmp/back", "bmp/chara_sp", "bmp/effect",
    "bmp/picture", "bmp/sword",     "bmp/plt",   "bmp/hbt", "wave",     "bgm",          "e_bmp",
};

// The record classes tell of a failed save through the project's notices; the tool has nobody to
// show them to and reports the failed file itself, so they go to standard error.
void PrintNotice(int /*nKind*/, const char* /*pszCaption*/, const char* pszText)
{
    std::fprintf(stderr, "%s\n", pszText);
}

// The current folder is the project being built while the parts run; it is given back whatever
// happens.
class cWorkFolder
{
public:
    explicit cWorkFolder(const fs::path& folder, std::error_code& error)
        : m_OldFolder(fs::current_path(error))
    {
        if (!error)
            fs::current_path(folder, error);
    }
    ~cWorkFolder()
    {
        std::error_code error;
        if (!m_OldFolder.empty())
            fs::current_path(m_OldFolder, error);
    }
    cWorkFolder(const cWorkFolder&) = delete;
    cWorkFolder& operator=(const cWorkFolder&) = delete;

private:
    fs::path m_OldFolder;
};

std::string BuildInCurrentFolder()
{
    for (const char* lpFolder : g_lpszFolder)
    {
        std::error_code error;
        fs::create_directories(lpFolder, error);
        if (error)
            return lpFolder;
    }
    std::string strFailed = WriteRecords();
    if (strFailed.empty())
    {
        std::error_code error;
        fs::rename("data", "default", error);
        if (error)
            strFailed = "default";
    }
    if (strFailed.empty())
        strFailed = WriteSystemIni();
    if (strFailed.empty())
        strFailed = WritePictures();
    if (strFailed.empty())
        strFailed = WriteSounds();
    return strFailed;
}

} // namespace

std::string WriteSystemIni()
{
    // Every key of the project's table at its default, except that the first start opens a window;
    // the drawing mode stays "ask" so that the start dialog offers it. The reader takes no space,
    // tab or '/' inside a value and needs the closing "Exit" line.
    std::string strText;
    for (int i = 0; i < INIKEY_COUNT && i < g_SystemData.m_vIni.Count(); ++i)
    {
        const cIniEntry& entry = g_SystemData.m_vIni[static_cast<size_t>(i)];
        strText += entry.m_strKey + "=";
        if (i == INIKEY_FREESTAGE)
            strText += entry.m_strTextDefault;
        else
            strText += std::to_string(i == INIKEY_WINDOWMODE ? 1 : entry.m_nIntDefault);
        strText += "\n";
    }
    strText += "Exit\n";
    return WriteFileWhole("System.ini", strText) ? std::string() : std::string("System.ini");
}

bool WriteDefaultProject(const std::string& strFolder, std::string& strError)
{
    strError.clear();
    const fs::path target = fs::absolute(strFolder);
    const fs::path work = target.string() + ".part";
    std::error_code error;
    fs::remove_all(work, error);
    fs::create_directories(work, error);
    if (error)
    {
        strError = work.string() + ": " + error.message();
        return false;
    }

    SetProjectNoticeProc(&PrintNotice);
    std::string strFailed;
    {
        cWorkFolder folder(work, error);
        strFailed = error ? std::string(".") : BuildInCurrentFolder();
    }
    SetProjectNoticeProc(nullptr);

    if (strFailed.empty())
    {
        // The finished folder takes the place of the old one in two renames; the old one is removed
        // only once the new one stands.
        const fs::path old = target.string() + ".old";
        fs::remove_all(old, error);
        if (fs::exists(target))
            fs::rename(target, old, error);
        if (!error)
        {
            fs::rename(work, target, error);
            if (error && fs::exists(old))
            {
                std::error_code back;
                fs::rename(old, target, back);
            }
        }
        if (error)
        {
            strError = target.string() + ": " + error.message();
            return false;
        }
        fs::remove_all(old, error);
        return true;
    }
    strError = (work / strFailed).string() + ": cannot be written";
    fs::remove_all(work, error);
    return false;
}
