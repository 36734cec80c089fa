// Run code on a context made in code: the two variable lists, a running character with four
// targets, player 1, the stage's time, scroll, score and lives, and the play frame's HP-check flag,
// with every error box and sight-mask rebuild recorded. No play scene is involved.
#pragma once

#include "game/flow/run_code.h"
#include "game/play/chara.h"
#include "game/play/scroll.h"
#include "testsupport/temp_folder.h"

#include <string>
#include <vector>

namespace codetest
{

// A shown message box.
struct cBox
{
    std::string m_strText;
    std::string m_strCaption;
};

class cCodeTest : public cTempFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Public, for the checks that the tables' rows carry.

    // The world back to its starting values (between the rows of a table).
    void Reset();
    // A target slot of the running character filled (with the link back) or emptied.
    void SetTarget(int nSlot, cChara* pTarget);

    int Run(const std::string& strText) { return RunCode(m_Context, strText.c_str()); }
    // The value of a text (ParseCode from a cleared CodeError).
    int32_t Value(const std::string& strText);

    static std::vector<cBox>& Boxes() { return s_Boxes; }
    static int SightRebuilds() { return s_nSightRebuilds; }

    cVector<int32_t> m_CommonVars;
    cVector<int32_t> m_StageVars;
    cChara m_aTargets[4];
    cChara m_Player;
    cChara m_Me; // declared last: unlinked first
    int32_t m_nTimeLeft = 0;
    int32_t m_bAutoX = 0;
    int32_t m_bAutoY = 0;
    int32_t m_nSpeedX = 0;
    int32_t m_nSpeedY = 0;
    cScroll m_ScrollX;
    cScroll m_ScrollY;
    int32_t m_nScore = 0;
    int32_t m_nLives = 0;
    int32_t m_bCheckHp = 0;
    cCodeContext m_Context;

private:
    static int RecordBox(const char* pszText, const char* pszCaption, unsigned uType);
    static void RecordSightRebuild() { ++s_nSightRebuilds; }

    static inline std::vector<cBox> s_Boxes;
    static inline int s_nSightRebuilds = 0;
    double m_dOldSubSteps = 0.0;
};

} // namespace codetest
