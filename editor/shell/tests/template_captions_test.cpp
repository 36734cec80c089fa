// Every dialog of the editor's resource script as the user sees it, made from its template on the
// null host (testsupport/template_check.h): each caption's lines fit its control; each text shows
// whole in the dialog's picture (the installed face that stands in for the dialog font is wider
// than the design's in places: "出力 (10～15を推奨)" of the bitmap tool, 112 dots in 105, "左から、
// 「ステージ」…" of the inheritance defaults, 285 in 271); and each stands apart from the other
// controls and breaks its lines between words.
#include "testsupport/template_check.h"

#include <gtest/gtest.h>

namespace
{

void ExpectNoFaults(const templatecheck::cReport& report)
{
    EXPECT_GT(report.m_nTemplates, 90) << "the program holds the editor's script";
    for (const std::string& strFault : report.m_vFaults)
        ADD_FAILURE() << strFault;
}

TEST(CaptionFit, EveryButtonCaptionAndEveryTextOfSeveralLinesFitsItsControl)
{
    ExpectNoFaults(templatecheck::CheckEveryTemplate(templatecheck::CHECK_LINES_FIT));
}

TEST(CaptionFit, EveryCaptionShowsAllOfItsTextInTheDialogsPicture)
{
    const templatecheck::cReport report = templatecheck::CheckEveryTemplate(templatecheck::CHECK_SHOWN_WHOLE);
    ExpectNoFaults(report);
    EXPECT_GT(report.m_nTexts, 1000) << "the program holds the editor's script";
}

TEST(CaptionFit, EveryTextStandsApartFromTheOtherControlsAndBreaksBetweenWords)
{
    ExpectNoFaults(templatecheck::CheckEveryTemplate(templatecheck::CHECK_APART));
}

} // namespace
