/*
 * valOf() gives the number at the start of a text, after leading blanks, and 0 when the text has
 * none.
 */
#include "settings/storednumber.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(Val, LeadingNumberOrZero)
{
    const struct {
        const char *text;
        double value;
    } rows[] = {
        {"12", 12}, {" -300", -300}, {"2880abc", 2880}, {"abc", 0}, {"", 0}, {"Not Found", 0}, {"1.5", 1.5},
    };
    for (const auto &r : rows)
        EXPECT_EQ(valOf(r.text), r.value) << r.text;
}
