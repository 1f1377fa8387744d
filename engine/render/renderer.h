#pragma once
// The drawing side of a window: what the cameras see, drawn into the current
// frame. Only a windowed run makes one; the GL one is the desktop's, a phone
// or the web would add theirs beside it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/gl_functions.h"
#include "engine/render/png.h"
#include "engine/render/scene_view.h"

namespace vk {

class Renderer {
public:
    virtual ~Renderer() = default;

    // The whole frame of `size` pixels: black, then each camera in order.
    virtual void DrawScene(const SceneView& view, Vec2 size) = 0;
    // A picture from <assets>/<folder>/<name>.png as the drawing API's
    // handle (an ImGui texture id); 0 when it cannot be read, which is
    // reported once (E/render) with the file and why.
    virtual uintptr_t GetPicture(std::string_view folder, std::string_view name) = 0;
    // What was drawn into the frame so far, the top row first.
    virtual Pixels ReadFrame(Vec2 size) = 0;
    // Waits until the drawing is done (benchmarks).
    virtual void Finish() = 0;
    // The driver, as the log names it: "OpenGL 4.5 (Core Profile) Mesa 22.3.6, llvmpipe".
    virtual std::string GetName() const = 0;
};

// Needs a current OpenGL 3.3 core context; null with the reason when its
// functions or shaders are missing.
std::unique_ptr<Renderer> MakeGlRenderer(gl::ProcLoader loader, std::string assetDir,
                                         std::string& error);

}  // namespace vk
