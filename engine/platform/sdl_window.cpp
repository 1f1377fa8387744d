/*
 * Opens the desktop window and its OpenGL context, and wraps the SDL calls on them.
 * SdlWindow::Open does the work in an order SDL depends on: hints, subsystems, context attributes,
 * window, then context and swap interval. The object it returns owns the window, the context and
 * one count of the video and controller subsystems, and its destructor gives them back. A failure
 * at any step fills `error` and returns null.
 */
#include "engine/platform/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vk {
namespace {

// The game's icon, drawn in code: a warm door in a dark wall, so it needs no file.
SDL_Surface* MakeIcon() {
    // Each pixel's centre maps to -1..1 across the icon (0 gives -1, 63 gives 1), and the shapes
    // are tested in those units.
    constexpr int kSize = 64;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return nullptr;
    auto* px = static_cast<uint8_t*>(icon->pixels);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Rows may be padded, so the step down is the surface's pitch, not 64 * 4.
            uint8_t* p = px + y * icon->pitch + x * 4;
            const float dx = (static_cast<float>(x) - 31.5f) / 31.5f,
                        dy = (static_cast<float>(y) - 31.5f) / 31.5f;
            // Leaves a clear border three pixels wide: x = 2 gives -0.937, outside, and x = 3
            // gives -0.905, inside.
            const bool inside = std::fabs(dx) < 0.92f && std::fabs(dy) < 0.92f;
            // An arched doorway: a rectangle under a half circle.
            const float ax = dx / 0.45f, ay = (dy + 0.15f) / 0.45f;
            const bool door = (std::fabs(ax) < 1 && dy > -0.15f && dy < 0.8f) ||
                              (ax * ax + ay * ay < 1 && dy <= -0.15f);
            const bool knob = (dx - 0.25f) * (dx - 0.25f) + (dy - 0.35f) * (dy - 0.35f) < 0.004f;
            uint8_t r = 30, g = 34, b = 48, a = inside ? 255 : 0;
            // Later colours paint over earlier ones, so the knob has to come after the door it
            // sits on.
            if (door) r = 236, g = 176, b = 64;
            if (knob) r = 60, g = 40, b = 20;
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    }
    return icon;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    // Touches arrive only as finger events and the mouse only as mouse
    // events: each tap reaches the game once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A phone's back key arrives as a key, not as a quit.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Leave the desktop's compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The hints above come first so that they already hold when the video driver starts.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Without a desktop SDL falls back to drivers that draw where nobody sees
    // (offscreen, dummy): that is no display, unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    if (!(asked && *asked) && (name == "offscreen" || name == "dummy" || name == "evdev")) {
        // No SdlWindow exists yet to do this in its destructor, so the subsystems are given back
        // by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        error = "no display (only SDL's " + name + " video driver starts)";
        return nullptr;
    }
    // From here on an early return destroys `w`, whose destructor releases whatever was made so
    // far.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // SDL reads these when it creates the window, so they must be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    Vec2 size{static_cast<float>(options.width), static_cast<float>(options.height)};
    SDL_Rect usable{};
    // If the display's bounds can't be read, the asked size stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = FitWindowSize(size, {static_cast<float>(usable.w), static_cast<float>(usable.h)});
    w->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(size.x), static_cast<int>(size.y), flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_Surface* icon = MakeIcon()) {
        // SDL keeps its own copy of the icon, so the surface can be freed at once.
        SDL_SetWindowIcon(w->window_, icon);
        SDL_FreeSurface(icon);
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Acts on the context just created, which SDL has made current. The interval is read back as
    // well, so vsync counts only when SDL reports it in force.
    w->vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    return w;
}

// One scale for both sides keeps the shape: 1280x720 on a usable 1000x700 takes min(0.78125,
// 0.972) and gives 1000x562. Rounding down keeps the result within the display; a size of zero or
// less on either side returns `asked` unchanged.
Vec2 FitWindowSize(Vec2 asked, Vec2 usable) {
    if (asked.x <= 0 || asked.y <= 0 || usable.x <= 0 || usable.y <= 0) return asked;
    if (asked.x <= usable.x && asked.y <= usable.y) return asked;
    const float scale = std::min(usable.x / asked.x, usable.y / asked.y);
    return {std::floor(asked.x * scale), std::floor(asked.y * scale)};
}

SdlWindow::~SdlWindow() {
    // The context goes before the window it was made for; either may be null after a failed Open.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

void* SdlWindow::GetProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

Vec2 SdlWindow::GetDrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::GetWindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlWindow::IsFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the mode ToggleFullscreen sets is
    // recognised too.
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
}

void SdlWindow::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace vk
