#pragma once
// The 2D layer drawn over the 3D view: Dear ImGui on the window's SDL events
// and OpenGL context, with the DejaVu fonts. The game's UI is painted into its
// background draw list (ui_painter.h); tools (the debug overlay) are ImGui
// windows above it. ImGui works in window points; the frame is in pixels, so
// GetPixelsPerPoint converts.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

struct ImFont;
struct ImDrawList;

namespace vk {

class ImGuiLayer {
public:
    // Needs the window's current OpenGL 3.3 context. Null with the reason.
    static std::unique_ptr<ImGuiLayer> Open(SDL_Window* window, void* glContext,
                                            std::string& error);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Every window event goes through here first, so ImGui's windows work.
    void ProcessEvent(const SDL_Event& event);
    // The pointer is over one of ImGui's windows: the game should not get it.
    bool WantsPointer() const;

    void BeginFrame();
    void EndFrame();

    // The game's texts: DejaVu Sans, at the sizes of kTextFontSizes (ascending),
    // so that every text is drawn from glyphs made near its own size.
    static const std::vector<float> kTextFontSizes;
    const std::vector<ImFont*>& GetTextFonts() const { return textFonts_; }
    // The one for the overlays' labels (40 pixels).
    ImFont* GetTextFont() const { return textFont_; }
    ImDrawList* GetGameDrawList() const;
    float GetPixelsPerPoint() const;

private:
    ImGuiLayer() = default;

    ImFont* textFont_ = nullptr;
    std::vector<ImFont*> textFonts_;
    bool sdlReady_ = false;
    bool glReady_ = false;
};

}  // namespace vk
