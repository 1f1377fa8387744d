#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/run.h"

#ifndef VESSIK_VERSION
#define VESSIK_VERSION "0"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<app::Options> options = app::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "vessik: %s\n%s", error.c_str(), app::GetUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::GetUsage(), stdout);
        return 0;
    }
    if (options->scriptHelp != app::ScriptHelp::None) {
        std::fputs(app::GetScriptHelp(options->scriptHelp).c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("vessik %s\n", VESSIK_VERSION);
        return 0;
    }
    return app::Run(*options);
}
