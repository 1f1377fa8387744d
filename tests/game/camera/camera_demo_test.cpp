// The camera demo scene and its play script, run as a person would:
//   vessik --headless --scene assets/demo/camera-demo.json --script assets/demo/camera-demo.play

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(CameraDemo, ItsPlayScriptPasses) {
    const fs::path demo = fs::path(VESSIK_SOURCE_DIR) / "assets" / "demo";
    const fs::path data = fs::path(testing::TempDir()) / "vessik-camera-demo";
    // Data left by an earlier run that was cut short would otherwise be loaded into this one.
    fs::remove_all(data);
    // The paths are in single quotes so that spaces in them survive the shell. The pipe carries
    // standard output only, so errors are merged into it for the failure message.
    const std::string command = std::string(VESSIK_BINARY) + " --headless --scene '" +
                                (demo / "camera-demo.json").string() + "' --script '" +
                                (demo / "camera-demo.play").string() + "' --data-dir '" +
                                data.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    // Called after the pipe has been read to its end. It waits for the program and returns a wait
    // status, not an exit code, hence the macros below.
    const int raw = pclose(pipe);
    fs::remove_all(data);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << output;
    EXPECT_NE(output.find("passed"), std::string::npos) << output;
}

}  // namespace
