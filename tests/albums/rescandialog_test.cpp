// CdlgEx: what a cancelled or answered dialog leaves in InitDir.
#include "albums/rescandialog.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(CdlgEx, CancelEmptiesInitDirOnlyWhenAsked)
{
    CdlgEx d;
    // The answer returns an empty optional, which the dialog takes as a cancel; while CancelError
    // is false, InitDir keeps its earlier value.
    d.answer = [](const CdlgEx &) { return std::optional<QString>(); };
    d.InitDir = "/before";
    d.ShowFolder();
    EXPECT_EQ(d.InitDir, "/before");
    // Once CancelError is set, the same cancel empties InitDir.
    d.CancelError = true;
    d.ShowFolder();
    EXPECT_TRUE(d.InitDir.isEmpty());
    // A chosen folder becomes InitDir even with CancelError still set.
    d.answer = [](const CdlgEx &) { return std::optional<QString>("/chosen"); };
    d.ShowFolder();
    EXPECT_EQ(d.InitDir, "/chosen");
}
