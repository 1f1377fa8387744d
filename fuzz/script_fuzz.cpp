// Play scripts from untrusted bytes: the input is the text of a script. The
// reader must list every bad line and never crash or hang; what it accepts
// is not run (running needs a game and takes real frames), but every
// command's parsed form is walked so the reader's output is checked too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/script.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "game/game.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<app::script::ScriptError> errors;
    app::script::Script script = app::script::ReadScript(text, "fuzz.play", errors);
    size_t total = 0;
    for (const app::script::Command& c : script.commands) {
        total +=
            c.source.size() + c.text.size() + c.value.ToString().size() + c.pref.ToString().size();
        if (c.target.field) total += c.target.field->name.size();
        if (c.method) total += c.method->name.size();
    }
    for (const app::script::ScriptError& e : errors)
        total += e.message.size() + static_cast<size_t>(e.line > 0);
    // Keeps the walk from being optimised away.
    return total == static_cast<size_t>(-1) ? 1 : 0;
}
