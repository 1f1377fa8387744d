// The game in a window, under a virtual X server (xvfb-run, from the xvfb
// package of tools/packages.txt): what it draws, photographed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/render/png.h"
#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

using testutil::RunCommand;
using Result = testutil::CommandResult;

// The system's OpenGL driver and D-Bus keep allocations until the process
// ends (some in libraries unloaded by then), which the leak checker of a
// sanitizer build cannot tell from ours: the windowed game runs with every
// other check on and that one off. Headless runs keep it.
std::string GameEnvironment() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::string("env ASAN_OPTIONS='") + (asan ? asan : "") + ":detect_leaks=0' ";
}

std::string FindXvfbRun() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const fs::path path = fs::path(dir) / "xvfb-run";
        if (fs::exists(path)) return path.string();
    }
    return {};
}

struct Rgb {
    int r, g, b;
};

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = FindXvfbRun();
        ASSERT_FALSE(xvfb.empty())
            << "xvfb-run is missing: tools/setup.sh installs it (xvfb in tools/packages.txt)";
        dir.Make();
    }

    // The game on its own virtual screen; `server` keeps parallel tests off each other's.
    Result Game(int server, const std::string& args) {
        return RunCommand(GameEnvironment() + xvfb + " -a -n " + std::to_string(server) +
                          " -s '-screen 0 1280x720x24' " + VESSIK_BINARY + " --data-dir '" +
                          (dir / "data").string() + "' " + args);
    }

    vk::Pixels Load(const fs::path& path) {
        std::string error;
        std::optional<vk::Pixels> pixels = vk::ReadPng(path.string(), error);
        EXPECT_TRUE(pixels) << error;
        return pixels.value_or(vk::Pixels{});
    }

    static Rgb At(const vk::Pixels& p, int x, int y) {
        const uint8_t* px = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
        return {px[0], px[1], px[2]};
    }

    static bool Near(Rgb a, Rgb b, int tolerance = 8) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    std::string xvfb;
    vktest::FreshFolder dir{"window"};
};

::testing::AssertionResult IsDrawnScene(const vk::Pixels& p) {
    if (p.width != 1280 || p.height != 720)
        return ::testing::AssertionFailure() << "a " << p.width << " x " << p.height << " picture";
    // Colours to the nearest 16 levels: beside the most common one some of
    // the screen must show others (not one flat fill), and not all may be black.
    std::map<int, int> counts;
    size_t lit = 0;
    for (size_t n = 0; n < p.rgba.size(); n += 4) {
        ++counts[(p.rgba[n] >> 4) << 8 | (p.rgba[n + 1] >> 4) << 4 | (p.rgba[n + 2] >> 4)];
        if (std::max({p.rgba[n], p.rgba[n + 1], p.rgba[n + 2]}) > 40) ++lit;
    }
    const size_t total = size_t(p.width) * size_t(p.height), least = total / 500;
    int most = 0;
    for (const auto& [colour, count] : counts) most = std::max(most, count);
    if (total - size_t(most) < least)
        return ::testing::AssertionFailure()
               << "a blank picture: one colour covers " << most << " of " << total << " pixels";
    if (lit < least)
        return ::testing::AssertionFailure() << "a black picture: " << lit << " pixels are lit";
    return ::testing::AssertionSuccess();
}

TEST_F(Window, TheFirstSceneIsDrawn) {
    const fs::path shot = dir / "first.png";
    Result r = Game(140, "--seconds 0.5 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("first frame on screen"), std::string::npos) << r.output;
    EXPECT_TRUE(IsDrawnScene(Load(shot)));
}

TEST_F(Window, CamerasMeshesLightAndUiLandWhereTheSceneSaysInEveryFrameOfAScript) {
    const fs::path scene = fs::path(VESSIK_SOURCE_DIR) / "tests/fixtures/window/drawn.json";
    const fs::path shot = dir / "drawn.png";
    const fs::path script = dir / "photograph.play";
    std::ofstream(script) << "frames 3\nscreenshot \"" << shot.string() << "\"\nexpect scene 0\n";
    Result r = Game(150, "--scene '" + scene.string() + "' --script '" + script.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    const vk::Pixels p = Load(shot);
    ASSERT_EQ(p.width, 1280);
    struct Case {
        const char* what;
        int x, y;  // pixels from the top-left
        Rgb colour;
    } cases[] = {
        {"the main camera's sky", 100, 100, {0x40, 0x80, 0xc0}},
        {"the red box in the middle, lit face on", 640, 360, {255, 0, 0}},
        {"the minimap's corner, drawn over the main view", 1150, 80, {0x20, 0xc0, 0x40}},
        {"the UI panel in the bottom-left corner, over the 3D", 30, 560, {0xff, 0xd0, 0x00}},
        {"the button on the panel", 170, 665, {0x30, 0x30, 0x30}},
    };
    for (const Case& c : cases) {
        const Rgb got = At(p, c.x, c.y);
        EXPECT_TRUE(Near(got, c.colour))
            << c.what << ": found " << got.r << ", " << got.g << ", " << got.b;
    }
    // The label's black letters on the yellow panel.
    int dark = 0;
    for (int y = 555; y < 620; ++y)
        for (int x = 25; x < 315; ++x) dark += At(p, x, y).r < 80;
    EXPECT_GT(dark, 200) << "the text is drawn";

    // Headless, the same script passes and says it took no picture.
    fs::remove(shot);
    Result headless =
        RunCommand(std::string(VESSIK_BINARY) + " --headless --data-dir '" + (dir / "h").string() +
                   "' --scene '" + scene.string() + "' --script '" + script.string() + "'");
    EXPECT_EQ(headless.status, 0) << headless.output;
    EXPECT_NE(headless.output.find("skipped: no window"), std::string::npos) << headless.output;
    EXPECT_FALSE(fs::exists(shot));
}

TEST_F(Window, WithoutADisplayTheGameRunsHeadless) {
    const std::string game =
        std::string(VESSIK_BINARY) + " --data-dir '" + (dir / "data").string() + "' ";
    struct Case {
        const char* env;
        const char* says;
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY", "no display here: running headless"},
        {"env -u WAYLAND_DISPLAY DISPLAY=:4999",
         ": running headless"},  // a display that is not there
    };
    for (const Case& c : cases) {
        // SDL starts (and finds no display) before the game falls back.
        Result r = RunCommand(GameEnvironment() + c.env + " " + game + "--seconds 0.2");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("quit after 12 frames"), std::string::npos)
            << "the virtual clock ran\n"
            << r.output;
    }
    Result picture = RunCommand(GameEnvironment() + cases[0].env + " " + game +
                                "--seconds 0.2 --screenshot '" + (dir / "none.png").string() + "'");
    EXPECT_EQ(picture.status, 2) << "a picture was asked for and none can be taken\n"
                                 << picture.output;
}

}  // namespace
