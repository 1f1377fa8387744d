#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/run.h"

#ifndef VESSIK_VERSION
#define VESSIK_VERSION "0"
#endif

int main(int argc, char** argv) {
    // Output to a reader that has gone (`| head`) fails as a write error, which
    // the game survives; SIGPIPE would end it before it saves.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<app::Options> options = app::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "vessik: %s\n%s", error.c_str(), app::GetUsage());
        return 2;
    }
    // What was asked for is the output itself: not written is not done.
    if (options->help) {
        std::fputs(app::GetUsage(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (options->scriptHelp != app::ScriptHelp::None) {
        std::fputs(app::GetScriptHelp(options->scriptHelp).c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("vessik %s\n", VESSIK_VERSION);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    return app::Run(*options);
}
