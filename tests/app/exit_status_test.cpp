// The game's exit status tells what happened: 0 a clean quit, 1 a run that
// did not keep what it should have (a save, a trace) or a script that failed,
// 2 a command line or a script that cannot be run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/run_command.h"

namespace {

namespace fs = std::filesystem;

TEST(ExitStatus, SaysWhetherTheRunKeptWhatItShould) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("vessik-status-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = (dir / "menu.play").string();
    // Long enough for the consent to be a preference the quit must save.
    std::ofstream(script) << "wait 2\nexpect scene 0\n";
    std::ofstream(dir / "file") << "not a folder";
    const std::string unsavable = (dir / "file" / "data").string();
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string says;
        bool usage = false;  // a bad command line is followed by the usage
    };
    const Case cases[] = {
        {"a script that passes", "--script " + script, 0, "passed (1 expectations)"},
        // a folder reads as an empty script, which passed with nothing checked
        {"a folder as the script", "--script " + dir.string(), 2, "is a folder, not a script"},
        {"a trace that cannot be made", "--script " + script + " --trace " + unsavable, 2,
         "cannot write the trace file"},
        // the disk fills while the trace is written
        {"a trace that cannot be written", "--script " + script + " --trace /dev/full", 1,
         "cannot write the trace file /dev/full"},
        {"a script whose quit cannot save", "--script " + script + " --data-dir " + unsavable, 1,
         "the quit at the end of the script could not save"},
        {"the game whose quit cannot save", "--seconds 2 --data-dir " + unsavable, 1,
         "commit of " + unsavable},
        // a second value would silently win over the first
        {"a flag given twice", "--seconds 1 --seconds 2", 2, "--seconds is given twice", true},
        {"hexadecimal seconds", "--seconds 0x10", 2, "--seconds: \"0x10\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::CommandResult r =
            testutil::RunCommand(std::string(VESSIK_BINARY) + " --headless " + c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("usage: vessik") != std::string::npos, c.usage) << r.output;
    }
    fs::remove_all(dir);
}

}  // namespace
