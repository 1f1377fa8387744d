#include "engine/render/imgui_layer.h"

#include <imgui.h>

#include <filesystem>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "engine/core/log.h"

namespace vk {
namespace {

// fonts-dejavu-core puts them here.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr float kOverlayFontPixels = 40;
constexpr float kToolFontPixels = 15;
// Past this size only the printable ASCII glyphs are made: the atlas stays small.
constexpr float kLatinOnlyFrom = 60;

ImFont* AddFont(const char* file, float pixels, int oversample) {
    ImGuiIO& io = ImGui::GetIO();
    const std::string path = std::string(kFontDir) + file;
    if (!std::filesystem::exists(path)) {
        Log::Error("render", "no font " + path + " (fonts-dejavu-core): ImGui's own font instead");
        ImFontConfig config;
        config.SizePixels = pixels;
        return io.Fonts->AddFontDefault(&config);
    }
    ImFontConfig config;
    config.OversampleH = oversample;
    config.OversampleV = 1;
    static const ImWchar kAscii[] = {0x0020, 0x007E, 0};
    return io.Fonts->AddFontFromFileTTF(path.c_str(), pixels, &config,
                                        pixels >= kLatinOnlyFrom ? kAscii : nullptr);
}

}  // namespace

// A title at 110 reference pixels on a 1.5x screen is drawn at 165: the
// largest atlas is near it, and each step is about 1.5x the one before.
const std::vector<float> ImGuiLayer::kTextFontSizes = {18, 26, 40, 60, 90, 136};

std::unique_ptr<ImGuiLayer> ImGuiLayer::Open(SDL_Window* window, void* glContext,
                                             std::string& error) {
    std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer());
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of ImGui's own is saved: the game's data dir holds the game's files only.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // The first font is ImGui's default, used by the tools.
    AddFont("DejaVuSansMono.ttf", kToolFontPixels, 2);
    for (float pixels : kTextFontSizes) {
        layer->textFonts_.push_back(AddFont("DejaVuSans.ttf", pixels, 1));
        if (pixels == kOverlayFontPixels) layer->textFont_ = layer->textFonts_.back();
    }
    layer->sdlReady_ = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    layer->glReady_ = layer->sdlReady_ && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!layer->glReady_) {
        error = "Dear ImGui cannot start on this window";
        return nullptr;
    }
    return layer;
}

ImGuiLayer::~ImGuiLayer() {
    if (glReady_) ImGui_ImplOpenGL3_Shutdown();
    if (sdlReady_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
}

bool ImGuiLayer::WantsPointer() const {
    return ImGui::GetIO().WantCaptureMouse;
}

void ImGuiLayer::BeginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImDrawList* ImGuiLayer::GetGameDrawList() const {
    return ImGui::GetBackgroundDrawList();
}

float ImGuiLayer::GetPixelsPerPoint() const {
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    return scale > 0 ? scale : 1;
}

}  // namespace vk
