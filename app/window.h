#pragma once
// The game's window: one SDL window with its renderer, the ImGui layer, the
// input front end and the overlays. It outlives the apps it shows (a play
// script's restart makes a new app in the same window), so every call names
// the app.
//
// A frame: PumpEvents, app.Frame(), Draw, then SaveFrame for a screenshot,
// then Present.

#include <memory>
#include <string>

#include "app/ad_overlay.h"
#include "app/debug_overlay.h"
#include "engine/platform/app.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/sdl_window.h"
#include "engine/render/imgui_layer.h"
#include "engine/render/renderer.h"

namespace app {

class GameWindow {
public:
    // Null with the reason when no window can open here (no display, no OpenGL 3.3).
    static std::unique_ptr<GameWindow> Open(const std::string& assets, std::string& error,
                                            const vk::WindowOptions& options = {});
    ~GameWindow();

    // Hands the window's events to the app (input, focus) when `takeInput`,
    // else only keeps the window alive. False once the window was closed.
    bool PumpEvents(vk::App& app, bool takeInput);
    // Before app.Frame(): what a held stick adds to this frame.
    void BeginFrame(vk::App& app, float deltaTime) { input_.BeginFrame(app, deltaTime); }
    // The app's scene, its UI, the ads over it and the overlay, into the back buffer.
    void Draw(vk::App& app);
    // The frame just drawn into a PNG file. False with the reason.
    bool SaveFrame(const std::string& path, std::string& error);
    void Present();
    // F12 was pressed since the last call.
    bool TakeScreenshotRequest();

    DebugOverlay& GetOverlay() { return overlay_; }
    vk::Renderer& GetRenderer() { return *renderer_; }
    vk::SdlWindow& GetWindow() { return *window_; }
    vk::Vec2 GetDrawableSize() const { return window_->GetDrawableSize(); }

private:
    GameWindow() = default;

    std::unique_ptr<vk::SdlWindow> window_;
    std::unique_ptr<vk::Renderer> renderer_;
    std::unique_ptr<vk::ImGuiLayer> imgui_;
    vk::SdlInput input_;
    AdOverlay ads_;
    DebugOverlay overlay_;
    bool screenshotRequested_ = false;
};

// "<data dir>/screenshot-20240501-101500.png", with "-2", "-3", ... when that
// name is taken.
std::string GetScreenshotPath(const std::string& dataDir);

}  // namespace app
