// The tools' tests: every message box recorded instead of shown (text and caption), and the
// settings and palettes the tools read put back afterwards.
#pragma once

#include "project/edit_config.h"
#include "testsupport/temp_folder.h"

#include <windows.h>

#include <string>
#include <vector>

namespace toolstest
{

struct cToolsBox
{
    std::string m_strText;
    std::string m_strCaption;
};

class cToolsTest : public cTempFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    static std::vector<cToolsBox>& Boxes() { return s_Boxes; }
    // The texts of the recorded boxes, in order.
    static std::vector<std::string> BoxTexts();

private:
    static int RecordToolsBox(const char* pszText, const char* pszCaption, UINT uType);
    static inline std::vector<cToolsBox> s_Boxes;
    EditConfig m_SavedConfig;
    RGBQUAD m_aSavedRef[256] = {};
    RGBQUAD m_aSavedPal[256] = {};
    int m_nSavedCompat = 0;
};

} // namespace toolstest
