#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, high-DPI aware,
// resizable, with the game's title and icon. Sizes come in two units: the
// window's (what the desktop moves and mouse events use) and the drawable's
// pixels (what is drawn and what the UI lays out in).

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/vector.h"

namespace vk {

struct WindowOptions {
    std::string title = "Vessik";
    int width = 1280;
    int height = 720;
    // Not shown on the desktop (benchmarks draw into it all the same).
    bool hidden = false;
};

// The window's size on a display whose usable part (the desktop less its
// panels) is `usable`: the asked size where it fits, else the largest of the
// same shape that does, so that no edge of the game lies off the screen.
Vec2 FitWindowSize(Vec2 asked, Vec2 usable);

class SdlWindow {
public:
    // Null with the reason when there is no display or no OpenGL 3.3 core.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* GetWindow() const { return window_; }
    void* GetContext() const { return context_; }
    // The context's function loader, for the renderer.
    static void* GetProcAddress(const char* name);

    Vec2 GetDrawableSize() const;
    Vec2 GetWindowSize() const;
    bool IsFullscreen() const;
    // F11: the desktop's resolution, or back to the window.
    void ToggleFullscreen();
    void Swap();
    // Whether the driver waits for the display on Swap; without it the run
    // loop paces itself.
    bool HasVsync() const { return vsync_; }

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace vk
