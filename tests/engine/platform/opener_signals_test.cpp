// The game ignores SIGPIPE (a closed output must not end it before its save);
// the desktop's opener it starts must not inherit that.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/platform.h"
#include "tests/app/game_process.h"

namespace {

namespace fs = std::filesystem;

TEST(DesktopOpener, StartsWithSigpipeAtItsDefault) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("vessik-opener-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path opener = dir / "opener";
    const fs::path out = dir / "status";
    // The opener writes the signals it ignores, a hexadecimal mask (SigIgn:).
    std::ofstream(opener) << "#!/bin/sh\ngrep SigIgn /proc/$$/status > " << out.string()
                          << ".part && mv " << out.string() << ".part " << out.string() << "\n";
    fs::permissions(opener, fs::perms::owner_all);

    void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
    {
        vk::DesktopPlatform platform(opener.string());
        EXPECT_TRUE(platform.OpenURL("https://example.com/"));
        ASSERT_TRUE(testutil::WaitFor([&] { return fs::exists(out); }));
    }
    std::signal(SIGPIPE, before);

    std::istringstream line(testutil::ReadFile(out.string()));
    std::string label;
    unsigned long long mask = 0;
    line >> label >> std::hex >> mask;
    EXPECT_EQ(label, "SigIgn:");
    EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << std::hex << mask;
    fs::remove_all(dir);
}

}  // namespace
