// Every dialog of the game's resource script as the player sees it, made from its template on the
// null host (testsupport/template_check.h): each caption's lines fit its control, each text shows
// whole in the dialog's picture, stands apart from the other controls and breaks its lines between
// words.
#include "testsupport/template_check.h"

#include <gtest/gtest.h>

namespace
{

TEST(DialogTemplates, EveryTextOfTheGamesDialogsReadsWholeAndApart)
{
    const templatecheck::cReport report = templatecheck::CheckEveryTemplate(templatecheck::CHECK_ALL);
    EXPECT_GE(report.m_nTemplates, 2) << "the program holds the game's script";
    for (const std::string& strFault : report.m_vFaults)
        ADD_FAILURE() << strFault;
}

} // namespace
