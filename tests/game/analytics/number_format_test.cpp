#include "game/analytics/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NumberFormat, GeneralWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        // whole numbers of up to 7 digits: plain digits, no point
        {0, ".", "0"},
        {3, ".", "3"},
        {-12, ".", "-12"},
        {9999999, ".", "9999999"},
        // fractions keep up to 7 significant digits, trailing zeros dropped
        {2.5f, ".", "2.5"},
        {0.1f, ".", "0.1"},
        {1.0f / 3.0f, ".", "0.3333333"},
        {123.456789f, ".", "123.4568"},
        // the platform's separator
        {2.5f, ",", "2,5"},
        {-0.75f, "\u066b", "-0\u066b75"},
        // exponent notation from 10 000 000 and below 0.0001
        {10000000, ".", "1E+07"},
        {16777216.0f, ".", "1.677722E+07"},
        {0.0001f, ".", "0.0001"},
        {0.000015f, ",", "1,5E-05"},
        {3e38f, ".", "3E+38"},
        // the sign of a negative zero is kept
        {-0.0f, ".", "-0"},
        {std::numeric_limits<float>::quiet_NaN(), ".", "NaN"},
        {std::numeric_limits<float>::infinity(), ".", "Infinity"},
        {-std::numeric_limits<float>::infinity(), ".", "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::FormatGeneral(c.value, 7, c.separator), c.text) << c.value;
}

}  // namespace
