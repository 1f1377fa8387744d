// The layers include only downwards: the engine knows no kit, SDK, game or app;
// a kit knows no SDK, game or app; the SDK knows no game or app. Each forbidden
// include is reported as file:line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Layer {
    const char* dir;
    std::vector<std::string_view> forbidden;
};

const Layer kLayers[] = {
    {"engine", {"kits", "sdk", "game", "app"}},
    {"kits", {"sdk", "game", "app"}},
    {"sdk", {"game", "app"}},
};

// The path of an #include line, empty for any other line (comments included).
std::string_view IncludedPath(std::string_view line) {
    size_t n = line.find_first_not_of(" \t");
    if (n == std::string_view::npos || line[n] != '#') return {};
    n = line.find_first_not_of(" \t", n + 1);
    if (n == std::string_view::npos || line.substr(n, 7) != "include") return {};
    n = line.find_first_of("\"<", n + 7);
    if (n == std::string_view::npos) return {};
    const size_t end = line.find(line[n] == '"' ? '"' : '>', n + 1);
    if (end == std::string_view::npos) return {};
    std::string_view path = line.substr(n + 1, end - n - 1);
    // "../sdk/x.h" from a file at the top of its layer reaches the same folder.
    while (path.starts_with("../") || path.starts_with("./"))
        path.remove_prefix(path.find('/') + 1);
    return path;
}

// "file:line: includes path" for each forbidden include of `text`.
std::vector<std::string> Violations(const Layer& layer, const std::string& file,
                                    std::string_view text) {
    std::vector<std::string> out;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        const std::string_view path = IncludedPath(line);
        for (std::string_view dir : layer.forbidden)
            if (path.starts_with(dir) && path.size() > dir.size() && path[dir.size()] == '/')
                out.push_back(file + ":" + std::to_string(number) + ": includes " +
                              std::string(path));
    }
    return out;
}

TEST(Layering, ForbiddenIncludesAreFoundAndOthersPass) {
    const Layer& engine = kLayers[0];
    const Layer& kits = kLayers[1];
    const Layer& sdk = kLayers[2];
    struct Case {
        const Layer& layer;
        const char* line;
        bool forbidden;
    };
    const Case cases[] = {
        {engine, "#include \"sdk/owner.h\"", true},
        // Spaces after the hash and angle brackets are the same include.
        {engine, "  #  include <game/game.h>", true},
        {engine, "#include \"kits/fps/hud.h\"", true},
        {engine, "#include \"app/run.h\"", true},
        {engine, "#include \"../sdk/owner.h\"", true},
        {engine, "#include \"engine/core/log.h\"", false},
        // A system header named like a layer's file, and a folder that only starts like one.
        {engine, "#include <signal.h>", false},
        {engine, "#include \"sdkish/x.h\"", false},
        // Comments mentioning an include are not one.
        {engine, "// #include \"sdk/owner.h\"", false},
        {kits, "#include \"engine/core/world.h\"", false},
        {kits, "#include \"kits/touch/pad.h\"", false},
        {kits, "#include \"sdk/services.h\"", true},
        {kits, "#include \"game/game.h\"", true},
        {sdk, "#include \"engine/core/signal.h\"", false},
        {sdk, "#include \"app/services.h\"", true},
        {sdk, "#include \"game/ads/banner_ads.h\"", true},
    };
    for (const Case& c : cases) {
        // The include sits on the second line, so the reported line number shows too.
        const std::string text = std::string("#pragma once\n") + c.line + "\n";
        const std::vector<std::string> found = Violations(c.layer, "x.h", text);
        if (c.forbidden) {
            ASSERT_EQ(found.size(), 1u) << c.layer.dir << ": " << c.line;
            EXPECT_TRUE(found[0].starts_with("x.h:2: includes ")) << found[0];
        } else {
            EXPECT_TRUE(found.empty()) << c.layer.dir << ": " << c.line;
        }
    }
}

TEST(Layering, SourceTreeIncludesOnlyDownwards) {
    namespace fs = std::filesystem;
    const fs::path root = VESSIK_SOURCE_DIR;
    std::vector<std::string> violations;
    for (const Layer& layer : kLayers) {
        const fs::path dir = root / layer.dir;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inl"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const std::string name = fs::relative(entry.path(), root).string();
            for (std::string& v : Violations(layer, name, text)) violations.push_back(std::move(v));
        }
    }
    // The engine is always there: a wrong source folder must not pass unseen.
    ASSERT_TRUE(fs::exists(root / "engine/core/world.h")) << root;
    std::string report;
    for (const std::string& v : violations) report += v + "\n";
    EXPECT_TRUE(violations.empty()) << report;
}

}  // namespace
