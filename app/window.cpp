/*
 * Joins the SDL window, the renderer and ImGui, and carries events in and pictures out. Each event
 * goes to ImGui and then to the input front end, which passes it to the app or answers with a
 * command for the window. Draw stacks the scene, the game's UI, the ads and the overlay in that
 * order within one ImGui frame.
 */
#include "app/window.h"

#include <ctime>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/render/scene_view.h"
#include "engine/render/ui_painter.h"

namespace app {

std::unique_ptr<GameWindow> GameWindow::Open(const std::string& assets, std::string& error,
                                             const vk::WindowOptions& options) {
    // The constructor is private, so make_unique cannot be used. Each step below needs the one
    // before it: the renderer needs the window's context, and ImGui the window and its context. An
    // early return destroys whatever was opened so far.
    std::unique_ptr<GameWindow> w(new GameWindow());
    w->window_ = vk::SdlWindow::Open(options, error);
    if (!w->window_) return nullptr;
    w->renderer_ = vk::MakeGlRenderer(&vk::SdlWindow::GetProcAddress, assets, error);
    if (!w->renderer_) return nullptr;
    w->imgui_ = vk::ImGuiLayer::Open(w->window_->GetWindow(), w->window_->GetContext(), error);
    if (!w->imgui_) return nullptr;
    // A full-screen ad takes the pointer first, then the overlay's windows.
    w->input_.SetPointerFilter([raw = w.get()](const vk::PointerEvent& event) {
        // The raw pointer stays good because the filter lives in input_, a member of the same heap
        // object, which does not move when the unique_ptr does.
        if (raw->ads_.OnPointer(event)) return true;
        // Only presses are kept from the game. Moves and releases pass, so a press that began in
        // the game still ends when the pointer is over an overlay window.
        return event.phase == vk::PointerEvent::Phase::Down && raw->imgui_->WantsPointer();
    });
    const vk::Vec2 size = w->window_->GetWindowSize();
    vk::Log::Info("app", "window " + std::to_string(static_cast<int>(size.x)) + " x " +
                             std::to_string(static_cast<int>(size.y)) + " drawn with " +
                             w->renderer_->GetName());
    return w;
}

GameWindow::~GameWindow() {
    // ImGui and the renderer hold GL objects of the window's context: they go first.
    imgui_.reset();
    renderer_.reset();
}

bool GameWindow::PumpEvents(vk::App& app, bool takeInput) {
    bool open = true;
    // Renewed on every call, so pointer positions are mapped with the current sizes after a
    // resize.
    input_.SetSizes(window_->GetWindowSize(), window_->GetDrawableSize());
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The queue is still emptied while input is refused, but only a quit has any effect.
        if (!takeInput) {
            if (event.type == SDL_QUIT) open = false;
            continue;
        }
        imgui_->ProcessEvent(event);
        switch (input_.Handle(event, app)) {
            case vk::WindowCommand::Quit:
                // The loop goes on after a quit, so the remaining events are handled too.
                open = false;
                break;
            case vk::WindowCommand::ToggleOverlay:
                overlay_.Toggle();
                break;
            case vk::WindowCommand::ToggleFullscreen:
                window_->ToggleFullscreen();
                break;
            case vk::WindowCommand::Screenshot:
                screenshotRequested_ = true;
                break;
            case vk::WindowCommand::None:
                break;
        }
    }
    return open;
}

bool GameWindow::TakeScreenshotRequest() {
    // Reading clears the request, so several presses between two calls make one screenshot.
    const bool requested = screenshotRequested_;
    screenshotRequested_ = false;
    return requested;
}

void GameWindow::Draw(vk::App& app) {
    const vk::Vec2 size = window_->GetDrawableSize();
    imgui_->BeginFrame();
    const float pixelsPerPoint = imgui_->GetPixelsPerPoint();
    if (app.HasWorld()) {
        // A camera turned by the mouse asks for the pointer: hidden and held by
        // the window while it has the focus, so the mouse's movement never ends.
        const bool lock = app.GetWorld().GetSystem<vk::InputSystem>().IsCursorLocked() &&
                          (SDL_GetWindowFlags(window_->GetWindow()) & SDL_WINDOW_INPUT_FOCUS);
        // SDL is called only on a change. Losing the focus frees the pointer at the next Draw, and
        // regaining it takes the pointer back if the game still wants it.
        if (lock != (SDL_GetRelativeMouseMode() == SDL_TRUE))
            SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
        // The viewport and the UI follow the drawable's pixels after every resize.
        app.GetUi().SetScreenSize(size);
        vk::SceneView view = vk::BuildSceneView(app.GetWorld(), size);
        // Rays and paths that the game's code drew this frame, while the overlay is open.
        if (overlay_.IsShown())
            vk::AddDebugLines(view, app.GetWorld().GetSystem<vk::DebugLines>().GetLines());
        renderer_->DrawScene(view, size);
        vk::PaintUi(
            app.GetUi().CollectDrawList(),
            {imgui_->GetGameDrawList(), imgui_->GetTextFonts(), pixelsPerPoint, renderer_.get()});
    } else {
        // Without a world an empty scene is drawn, and the ads and overlay still follow.
        renderer_->DrawScene({}, size);
    }
    ads_.SetScreen(size, pixelsPerPoint);
    ads_.Paint(imgui_->GetGameDrawList(), imgui_->GetTextFont(), size, pixelsPerPoint);
    overlay_.Show(app, renderer_->GetName());
    imgui_->EndFrame();
}

bool GameWindow::SaveFrame(const std::string& path, std::string& error) {
    // Reads the frame in drawable pixels, which can outnumber the window's own units on a dense
    // display.
    return vk::WritePng(path, renderer_->ReadFrame(window_->GetDrawableSize()), error);
}

void GameWindow::Present() {
    window_->Swap();
}

std::string GetScreenshotPath(const std::string& dataDir) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = dataDir + "/screenshot-" + stamp;
    std::string path = base + ".png";
    // Only looks for a free name and creates nothing: a second call within the same second returns
    // the same path unless the first file has been written.
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = base + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace app
