// The player's play-script commands on the small test level, run as the
// game runs them:
//   vessik --headless --scene tests/fixtures/scenes/player-level.json --script FILE

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

// The folder, not the level file: each use joins a file name to it.
const fs::path kLevel = fs::path(VESSIK_SOURCE_DIR) / "tests" / "fixtures" / "scenes";

// Runs the real binary as a separate process and gives back its exit status and output. The single
// quotes keep a path with spaces as one argument. The data folder is passed in so that each run
// has one of its own.
testutil::CommandResult Play(const fs::path& script, const vktest::FreshFolder& data) {
    return testutil::RunCommand(std::string(VESSIK_BINARY) + " --headless --scene '" +
                                (kLevel / "player-level.json").string() + "' --script '" +
                                script.string() + "' --data-dir '" + data.GetString() + "'");
}

TEST(PlayerScript, TheLevelsScriptPasses) {
    const vktest::FreshFolder data("player-level");
    const testutil::CommandResult r = Play(kLevel / "player-level.play", data);
    // Exit status 0 is a script that passed, 1 one that failed while running and 2 one refused
    // before the start; the tests below rely on the difference.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("passed"), std::string::npos) << r.output;
}

// The messages hold coordinates and distances to two decimals, so moving a mark or the player's
// start in the level changes the expected text.
TEST(PlayerScript, AWalkThatCannotArriveFailsNamingWhereThePlayerStood) {
    struct Case {
        const char* what;
        std::string lines;
        std::string message;
    };
    const Case cases[] = {
        // The 50 degree slope is too steep for the mesh: refused at once, not walked at.
        {"a target off the navigation mesh", "walk to /Marks/OnSteep",
         "walk to /Marks/OnSteep: the target at (-9.50, 1.15, -2.96) is off the navigation mesh: "
         "the nearest walkable point"},
        // A frozen player never moves: stuck after two seconds, where it stands.
        {"a player that does not move", "set PlayerController.frozen true\nwalk to /Marks/Far",
         "walk to /Marks/Far: stuck at (0.00, 0.00, 0.00) for 2 s, 21.21 m from the target"},
        {"too little time", "walk to /Marks/Far in 1",
         "walk to /Marks/Far: not within 1.00 m after 1 s; the player stood at ("},
        {"expect near, far off", "expect near /Marks/Far 1",
         "expect near /Marks/Far: the player stands at (0.00, 0.00, 0.00), 21.21 m from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vktest::FreshFolder data("player-script");
        fs::create_directories(data.path);
        // A file stream does not create missing folders, so the folder has to exist before the
        // script is written.
        const fs::path script = data.path / "case.play";
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before Play starts the process.
        std::ofstream(script) << "frames 2\n" << c.lines << "\n";
        const testutil::CommandResult r = Play(script, data);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(PlayerScript, BadLinesAreRefusedBeforeTheGameStarts) {
    struct Case {
        const char* line;
        std::string message;
    };
    const Case cases[] = {
        {"walk to /Marks/Far within", "usage: walk to TARGET [within D] [in S]"},
        {"walk to /Marks/Far within -1", "walk to: within \"-1\" is not a positive number"},
        {"walk to /Marks/Far in 5 in 6", "\"in\" is not within or in (each once)"},
        {"move 2 0 1", "move: F and S are numbers from -1 to 1"},
        {"player at 1 2", "usage: player at TARGET | player at X Y Z [YAW]"},
        {"expect near /Marks/Far", "usage: expect near TARGET D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const vktest::FreshFolder data("player-script");
        fs::create_directories(data.path);
        const fs::path script = data.path / "case.play";
        // No frames line comes first here, since the script is to be refused before it starts.
        std::ofstream(script) << c.line << "\n";
        const testutil::CommandResult r = Play(script, data);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // The status alone would not show that no command ran; the output has to say so too.
        EXPECT_NE(r.output.find("nothing was run"), std::string::npos) << r.output;
    }
}

}  // namespace
