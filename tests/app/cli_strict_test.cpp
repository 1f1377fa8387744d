// The command line takes each value in one plain form, once.

#include <gtest/gtest.h>

#include "app/cli.h"

namespace {

// The digits on one side of the point may be left out, as in ".5" and "5.", but not on both. A
// refusal must quote the value as it was given, so that the space in " 2" or "2 " can be seen in
// the message.
TEST(StrictCommandLine, SecondsArePlainDecimalNumbers) {
    struct Case {
        std::string text;
        std::optional<double> seconds;  // nullopt: refused
    };
    const Case cases[] = {
        {"2", 2.0},
        {"2.5", 2.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"0", 0.0},
        // strtod's other forms: hexadecimal, exponents, signs, spaces, words
        {"0x10", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1e3", std::nullopt},
        {"+2", std::nullopt},
        {" 2", std::nullopt},
        {"2 ", std::nullopt},
        {"nan", std::nullopt},
        {"infinity", std::nullopt},
        // a point alone, or two
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        std::optional<app::Options> options = app::ParseCommandLine({"--seconds", c.text}, error);
        // A mismatch ends the test here, because the branch below would then check a value or a
        // message that the row does not describe.
        ASSERT_EQ(options.has_value(), c.seconds.has_value()) << error;
        if (options) {
            EXPECT_EQ(options->seconds, c.seconds);
        } else {
            EXPECT_NE(error.find("--seconds: \"" + c.text + "\""), std::string::npos) << error;
        }
    }
}

TEST(StrictCommandLine, AFlagGivenTwiceIsRefusedByName) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--fps", "30", "--fps", "40"}, "--fps is given twice"},
        // both spellings are one flag
        {{"--fps=30", "--fps", "40"}, "--fps is given twice"},
        {{"--data-dir", "/tmp/a", "--data-dir=/tmp/b"}, "--data-dir is given twice"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"-h", "--help"}, "--help is given twice"},
        {{"analytics", "--data-dir", "/tmp/a", "--data-dir", "/tmp/b"},
         "--data-dir is given twice"},
        // ads lines add up, in order
        {{"--ads", "primary interstitial nofill", "--ads=auto off"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::string error;
        std::optional<app::Options> options = app::ParseCommandLine(c.args, error);
        // An empty error text marks a line that must be accepted, so acceptance is compared with
        // the text's first character.
        EXPECT_EQ(options.has_value(), *c.error == '\0') << error;
        // This line also serves the accepted row: find gives 0 for an empty fragment, not npos, so
        // the check holds there. For "--fps=30 --fps 40" it looks for the flag's name without
        // either value.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
