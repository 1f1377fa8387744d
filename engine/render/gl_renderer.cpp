/*
 * Draws a scene with OpenGL, camera by camera, and reads finished frames and pictures back for
 * others to use. MakeGlRenderer loads the GL functions, then Init links two shader programs and
 * uploads the built-in shapes. DrawScene clears the frame and lists the opaque meshes once;
 * DrawCamera then draws those, the see-through meshes from the farthest in, and the billboards
 * last. Textures load on first use and stay in a cache until the renderer is destroyed. The
 * methods share the context's GL state, so the order of binds, masks and clears matters.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace vk {
namespace {

// Attribute locations 0, 1 and 2 must match the ones Upload sets. The picture wraps, so a
// uTextureScale of 3 on a 0 to 1 uv repeats it three times.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec2 uTextureScale;
// The colour is read here and passed on, so the fragment stage's uniforms stay
// the same from draw to draw: a software renderer (llvmpipe) keeps a copy of
// those for every draw it bins, and a thousand colours cost it ~50 MB.
uniform vec4 uColor;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vColor = uColor;
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTextureScale;
    gl_Position = uViewProjection * world;
}
)";

// Light directions point the way the light travels, hence the minus; faces turned away get 0, not
// a negative share. The normal is normalized again because interpolation and scaled models change
// its length. Linear fog from 10 to 60 at distance 35 gives (35 - 10) / 50 = 0.5, half fog colour;
// the 1e-4 keeps an equal start and end from dividing by zero.
const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
uniform bool uTextured;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
uniform vec3 uEye;
uniform int uFogMode;  // 0 none, 1 linear, 2 exponential
uniform vec3 uFogColor;
uniform vec3 uFog;     // start, end, density
out vec4 outColor;
void main() {
    vec4 base = vColor;
    if (uTextured) base *= texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i)
        light += max(dot(n, -uLightDirection[i]), 0.0) * uLightColor[i];
    vec3 color = base.rgb * light;
    if (uFogMode != 0) {
        float d = distance(vWorld, uEye);
        float f = uFogMode == 1 ? clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0)
                                : 1.0 - exp(-uFog.z * d);
        color = mix(color, uFogColor, f);
    }
    outColor = vec4(color, base.a);
}
)";

// The corners arrive already in world space, so there is no model matrix here.
const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Corners run from -1 to 1, so r is 1 at the middle of a quad's edge and about 1.41 at its
// corners, which are discarded. At r = 0.5 the alpha is 1 - 0.25 = 0.75 of the colour's.
const char* kBillboardFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
    // A soft round spot: full in the middle, gone at the rim.
    float r = length(vCorner);
    if (r > 1.0) discard;
    outColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

// Returns 0 and fills `error` when the source does not compile; otherwise the caller owns the
// shader. The driver's message is cut to fit the 1024 bytes.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = gl::CreateShader(kind);
    gl::ShaderSource(shader, 1, &source, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl::GetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        gl::DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    // The fragment stage is skipped after a failed vertex stage, so `error` keeps the first
    // failure.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!fs) {
        if (vs) gl::DeleteShader(vs);
        return 0;
    }
    GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vs);
    gl::AttachShader(program, fs);
    gl::LinkProgram(program);
    // A deleted shader lives on while it is attached, so the program keeps both and frees them
    // when it is deleted itself.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl::GetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        gl::DeleteProgram(program);
        return 0;
    }
    return program;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// One corner as it lies in the vertex buffer. Init describes it to GL as 3, 2 and 4 floats at
// these offsets, so a changed field needs a changed attribute there.
struct BillboardVertex {
    Vec3 position;
    Vec2 corner;
    Color color;
};

// The 3x3 that turns object normals into world normals: the inverse transpose.
std::array<float, 9> NormalMatrix(const Mat4& model) {
    // GL wants columns one after another, so n[c * 3 + r] is row r of column c; reading inv(c, r)
    // there does the transpose. A model scaled by 2 along x gives 0.5, 1, 1 on the diagonal, which
    // keeps normals upright on the stretched surface.
    const Mat4 inv = Inverse(model);
    std::array<float, 9> n{};
    for (size_t c = 0; c < 3; ++c)
        for (size_t r = 0; r < 3; ++r) n[c * 3 + r] = inv(static_cast<int>(c), static_cast<int>(r));
    return n;
}

class GlRenderer final : public Renderer {
public:
    explicit GlRenderer(std::string assetDir) : assetDir_(std::move(assetDir)) {}

    // Needs the GL context still current. GL ignores the name 0 in these deletes, so this also
    // works after an Init that stopped halfway.
    ~GlRenderer() override {
        for (GpuMesh& m : meshes_) {
            gl::DeleteBuffers(1, &m.vbo);
            gl::DeleteBuffers(1, &m.ibo);
            gl::DeleteVertexArrays(1, &m.vao);
        }
        gl::DeleteBuffers(1, &billboardVbo_);
        gl::DeleteVertexArrays(1, &billboardVao_);
        for (auto& [name, texture] : pictures_)
            if (texture) gl::DeleteTextures(1, &texture);
        gl::DeleteProgram(meshProgram_);
        gl::DeleteProgram(billboardProgram_);
    }

    // Call once, before any drawing. On false, `error` holds the reason and the renderer must not
    // be used.
    bool Init(std::string& error) {
        meshProgram_ = Link(kMeshVertex, kMeshFragment, error);
        billboardProgram_ = meshProgram_ ? Link(kBillboardVertex, kBillboardFragment, error) : 0;
        if (!billboardProgram_) return false;
        // The index is the MeshKind value itself, and DrawMesh looks shapes up the same way. A
        // sixth kind needs this 5, the array's size and the one in DrawMesh raised together.
        for (int kind = 0; kind < 5; ++kind)
            meshes_[kind] = Upload(MakeMesh(static_cast<MeshKind>(kind)));
        gl::GenVertexArrays(1, &billboardVao_);
        gl::GenBuffers(1, &billboardVbo_);
        gl::BindVertexArray(billboardVao_);
        // VertexAttribPointer records the buffer bound at that moment, so this bind must come
        // before the pointers. The buffer is still empty; DrawBillboards fills it under the same
        // name, so the recorded setup stays valid.
        gl::BindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
        const GLsizei stride = sizeof(BillboardVertex);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(BillboardVertex, corner)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(BillboardVertex, color)));
        gl::BindVertexArray(0);
        // Uniform locations exist only once the programs are linked.
        Locate();
        const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
        name_ =
            std::string("OpenGL ") + (version ? version : "?") + ", " + (renderer ? renderer : "?");
        return true;
    }

    std::string GetName() const override { return name_; }

    void DrawScene(const SceneView& view, Vec2 size) override {
        const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
        // Clear obeys both the scissor box and the depth mask, so the scissor goes off and depth
        // writing on first; otherwise parts of the last frame could remain.
        gl::Disable(GL_SCISSOR_TEST);
        gl::Viewport(0, 0, width, height);
        gl::DepthMask(GL_TRUE);
        gl::ClearColor(0, 0, 0, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Opaque things first, then see-through ones from the farthest in.
        opaque_.clear();
        for (size_t n = 0; n < view.meshes.size(); ++n)
            if (view.meshes[n].color.a >= 1) opaque_.push_back(n);
        // Cameras draw in list order, so a later one lands on top where their rects overlap.
        for (const CameraView& camera : view.cameras) DrawCamera(view, camera, height);
        // Leaves plain state behind, so that whatever draws next into this context does not
        // inherit the last camera's scissor, culling or program.
        gl::Disable(GL_SCISSOR_TEST);
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::Disable(GL_BLEND);
        gl::DepthMask(GL_TRUE);
        gl::Viewport(0, 0, width, height);
        gl::BindVertexArray(0);
        gl::UseProgram(0);
    }

    // Returns the GL texture name, or 0 when the picture cannot be read. The cache owns the
    // texture, so callers must not delete it.
    uintptr_t GetPicture(std::string_view folder, std::string_view name) override {
        // Folder "textures" and name "wood" give the key "textures/wood", which is also the path
        // under the asset folder without ".png".
        std::string key = std::string(folder) + "/" + std::string(name);
        auto it = pictures_.find(key);
        if (it != pictures_.end()) return it->second;
        GLuint texture = 0;
        std::string error;
        if (std::optional<Pixels> pixels = ReadPng(assetDir_ + "/" + key + ".png", error)) {
            gl::GenTextures(1, &texture);
            gl::BindTexture(GL_TEXTURE_2D, texture);
            // Rows are packed without padding.
            gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels->width, pixels->height, 0, GL_RGBA,
                           GL_UNSIGNED_BYTE, pixels->rgba.data());
            gl::GenerateMipmap(GL_TEXTURE_2D);
            // This filter reads the smaller levels, so the texture needs the GenerateMipmap above
            // to be complete.
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            gl::BindTexture(GL_TEXTURE_2D, 0);
        } else {
            Log::Error("render",
                       "the picture \"" + std::string(name) + "\" is not drawn: " + error);
        }
        // A failure is cached too, as 0: the file is not tried again on each draw and the error is
        // logged once.
        pictures_.emplace(std::move(key), texture);
        return texture;
    }

    // Call after drawing and before the window swaps its buffers, since the back buffer's content
    // is undefined after a swap.
    Pixels ReadFrame(Vec2 size) override {
        Pixels out{static_cast<int>(size.x), static_cast<int>(size.y), {}};
        out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadBuffer(GL_BACK);
        gl::ReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        // OpenGL's rows start at the bottom.
        const size_t stride = size_t(out.width) * 4;
        std::vector<uint8_t> row(stride);
        // Swaps rows from both ends towards the middle. With a height of 5, rows 0 and 4 then 1
        // and 3 change places, and row 2 stays.
        for (int y = 0; y < out.height / 2; ++y) {
            uint8_t* a = out.rgba.data() + size_t(y) * stride;
            uint8_t* b = out.rgba.data() + size_t(out.height - 1 - y) * stride;
            std::copy(a, a + stride, row.data());
            std::copy(b, b + stride, a);
            std::copy(row.data(), row.data() + stride, b);
        }
        // The window has no use for alpha: a picture of it is opaque.
        for (size_t n = 3; n < out.rgba.size(); n += 4) out.rgba[n] = 255;
        return out;
    }

    void Finish() override { gl::Finish(); }

private:
    // Locate fills this by position, so a new field must go in the same place in both lists. A
    // uniform the program lacks gets -1, which GL ignores when set.
    struct MeshUniforms {
        GLint model, normalMatrix, viewProjection, textureScale, color, textured, texture, ambient,
            lightCount, lightDirection, lightColor, eye, fogMode, fogColor, fog;
    };

    void Locate() {
        auto at = [&](const char* name) { return gl::GetUniformLocation(meshProgram_, name); };
        u_ = {at("uModel"),          at("uNormalMatrix"), at("uViewProjection"),
              at("uTextureScale"),   at("uColor"),        at("uTextured"),
              at("uTexture"),        at("uAmbient"),      at("uLightCount"),
              at("uLightDirection"), at("uLightColor"),   at("uEye"),
              at("uFogMode"),        at("uFogColor"),     at("uFog")};
        billboardViewProjection_ = gl::GetUniformLocation(billboardProgram_, "uViewProjection");
    }

    // The returned names belong to the caller; the destructor frees them through meshes_.
    static GpuMesh Upload(const Mesh& mesh) {
        GpuMesh m;
        gl::GenVertexArrays(1, &m.vao);
        gl::GenBuffers(1, &m.vbo);
        gl::GenBuffers(1, &m.ibo);
        gl::BindVertexArray(m.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                       mesh.vertices.data(), GL_STATIC_DRAW);
        // The index buffer binding is stored in the bound vertex array, which is why DrawMesh only
        // has to bind the array. Unbinding this buffer before the array would lose it.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                       mesh.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(MeshVertex);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        gl::BindVertexArray(0);
        m.count = static_cast<GLsizei>(mesh.indices.size());
        return m;
    }

    // Sets all the state it needs itself, because the camera before it ends with blending on,
    // culling possibly off and another program in use.
    void DrawCamera(const SceneView& scene, const CameraView& camera, int frameHeight) {
        // GL counts viewport rows from the bottom; the view's rect is from the top.
        const GLint x = static_cast<GLint>(std::lround(camera.viewport.x));
        const GLint w = static_cast<GLint>(std::lround(camera.viewport.width));
        const GLint h = static_cast<GLint>(std::lround(camera.viewport.height));
        // In a frame 720 high, a rect at y 0 with height 180 gets y = 720 - 0 - 180 = 540, the top
        // quarter.
        const GLint y = frameHeight - static_cast<GLint>(std::lround(camera.viewport.y)) - h;
        gl::Viewport(x, y, w, h);
        // The viewport does not limit Clear; the scissor box does, so a camera with a small rect
        // does not wipe the others' pixels.
        gl::Scissor(x, y, w, h);
        gl::Enable(GL_SCISSOR_TEST);
        gl::DepthMask(GL_TRUE);
        if (camera.clearFlags == CameraClearFlags::SolidColor) {
            const Color& c = camera.backgroundColor;
            gl::ClearColor(c.r, c.g, c.b, 1);
            gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (camera.clearFlags == CameraClearFlags::Depth) {
            gl::Clear(GL_DEPTH_BUFFER_BIT);
        }
        // Applied right to left: world to eye space first, then to clip space.
        const Mat4 viewProjection = camera.projection * camera.view;
        gl::Enable(GL_DEPTH_TEST);
        gl::Enable(GL_CULL_FACE);
        gl::CullFace(GL_BACK);
        // The view mirrors our left-handed world into OpenGL's right-handed eye
        // space, so outward faces arrive clockwise.
        gl::FrontFace(GL_CW);
        gl::Disable(GL_BLEND);
        BeginMeshes(scene, camera, viewProjection);
        auto shown = [mask = camera.cullingMask](int layer) { return mask.Contains(layer); };
        // What lies outside the view is not sent: half the world is behind the player.
        for (size_t n : opaque_)
            if (shown(scene.meshes[n].layer) && IsInView(scene.meshes[n], viewProjection))
                DrawMesh(scene.meshes[n]);

        see_.clear();
        for (size_t n = 0; n < scene.meshes.size(); ++n) {
            const MeshDraw& m = scene.meshes[n];
            // Elements 12 to 14 of the matrix are the translation, so a mesh is sorted by its
            // origin. The squared distance orders the same as the distance and saves the root.
            if (m.color.a < 1 && shown(m.layer) && IsInView(m, viewProjection))
                see_.push_back({LengthSquared(Vec3{m.model.m[12], m.model.m[13], m.model.m[14]} -
                                              camera.position),
                                n});
        }
        std::sort(see_.begin(), see_.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through meshes are still hidden by opaque ones in front, but write no depth, so they
        // do not cut holes into what is blended after them.
        gl::DepthMask(GL_FALSE);
        for (const auto& [distance, n] : see_) DrawMesh(scene.meshes[n]);
        DrawBillboards(scene, camera, viewProjection, shown);
        gl::DepthMask(GL_TRUE);
    }

    // Sets what stays the same for all meshes of one camera. It must run before DrawMesh, and
    // again for each camera, as DrawBillboards switches programs.
    void BeginMeshes(const SceneView& scene, const CameraView& camera, const Mat4& viewProjection) {
        gl::UseProgram(meshProgram_);
        gl::UniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, viewProjection.m);
        // Passes r, g and b as three floats in a row, so this relies on the order of Color's
        // fields, as do the other calls that take the address of a first member.
        gl::Uniform3fv(u_.ambient, 1, &scene.ambientLight.r);
        const int count =
            static_cast<int>(std::min<size_t>(scene.lights.size(), SceneView::kMaxLights));
        // Room for four lights of three floats, the size of the shader's arrays; kMaxLights may
        // not exceed that. Unused slots stay zero, and the shader stops at uLightCount.
        float directions[12] = {}, colors[12] = {};
        for (int n = 0; n < count; ++n) {
            const DirectionalLight& l = scene.lights[static_cast<size_t>(n)];
            directions[n * 3] = l.direction.x, directions[n * 3 + 1] = l.direction.y,
                           directions[n * 3 + 2] = l.direction.z;
            colors[n * 3] = l.color.r, colors[n * 3 + 1] = l.color.g, colors[n * 3 + 2] = l.color.b;
        }
        gl::Uniform1i(u_.lightCount, count);
        gl::Uniform3fv(u_.lightDirection, SceneView::kMaxLights, directions);
        gl::Uniform3fv(u_.lightColor, SceneView::kMaxLights, colors);
        gl::Uniform3fv(u_.eye, 1, &camera.position.x);
        gl::Uniform1i(u_.fogMode, !scene.fog ? 0 : scene.fogMode == FogMode::Linear ? 1 : 2);
        gl::Uniform3fv(u_.fogColor, 1, &scene.fogColor.r);
        const float fog[3] = {scene.fogStartDistance, scene.fogEndDistance, scene.fogDensity};
        gl::Uniform3fv(u_.fog, 1, fog);
        gl::Uniform1i(u_.texture, 0);
        gl::ActiveTexture(GL_TEXTURE0);
    }

    // Expects the mesh program in use and texture unit 0 active, as BeginMeshes leaves them.
    void DrawMesh(const MeshDraw& draw) {
        const GpuMesh& mesh = meshes_[static_cast<int>(draw.mesh) % 5];
        gl::UniformMatrix4fv(u_.model, 1, GL_FALSE, draw.model.m);
        const std::array<float, 9> normal = NormalMatrix(draw.model);
        gl::UniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, normal.data());
        gl::Uniform4fv(u_.color, 1, &draw.color.r);
        const GLuint texture =
            draw.texture.empty() ? 0 : static_cast<GLuint>(GetPicture("textures", draw.texture));
        // No texture name and a picture that failed to load both give 0, and the mesh is drawn in
        // its plain colour.
        gl::Uniform1i(u_.textured, texture != 0);
        // Must follow GetPicture, which leaves texture 0 bound after loading a new one.
        gl::BindTexture(GL_TEXTURE_2D, texture);
        gl::Uniform2fv(u_.textureScale, 1, &draw.textureScale.x);
        gl::BindVertexArray(mesh.vao);
        gl::DrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    }

    // Builds every visible billboard as two triangles facing the camera and draws them in one
    // call. They keep the scene's order and are not sorted by distance. Relies on the blending and
    // depth mask DrawCamera set for see-through meshes.
    template <class Shown>
    void DrawBillboards(const SceneView& scene, const CameraView& camera,
                        const Mat4& viewProjection, Shown shown) {
        if (scene.billboards.empty()) return;
        // The camera's right and up in world space: the first two rows of the view.
        const Vec3 right{camera.view(0, 0), camera.view(0, 1), camera.view(0, 2)};
        const Vec3 up{camera.view(1, 0), camera.view(1, 1), camera.view(1, 2)};
        quads_.clear();
        for (const Billboard& b : scene.billboards) {
            if (!shown(b.layer)) continue;
            // Corners are -1 or 1, so half the size is the step: a size of 2 puts the corners 1 to
            // each side of the position.
            const float h = b.size * 0.5f;
            const Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (const Vec2& c : corners)
                quads_.push_back({b.position + right * (c.x * h) + up * (c.y * h), c, b.color});
        }
        if (quads_.empty()) return;
        gl::Disable(GL_CULL_FACE);
        gl::UseProgram(billboardProgram_);
        gl::UniformMatrix4fv(billboardViewProjection_, 1, GL_FALSE, viewProjection.m);
        gl::BindVertexArray(billboardVao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
        // Replaces the whole buffer, since the corners depend on the camera.
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(quads_.size() * sizeof(BillboardVertex)),
                       quads_.data(), GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads_.size()));
    }

    std::string assetDir_;
    std::string name_;
    GLuint meshProgram_ = 0, billboardProgram_ = 0;
    MeshUniforms u_{};
    GLint billboardViewProjection_ = -1;
    GpuMesh meshes_[5];
    GLuint billboardVao_ = 0, billboardVbo_ = 0;
    // Keyed by "folder/name"; the value 0 marks a picture that could not be loaded.
    std::map<std::string, GLuint, std::less<>> pictures_;
    // Indices into the current view's meshes, rebuilt by each DrawScene. This list and the two
    // below are members so that their memory is reused from frame to frame.
    std::vector<size_t> opaque_;
    // Squared distance to the camera and mesh index, refilled for each camera.
    std::vector<std::pair<float, size_t>> see_;
    std::vector<BillboardVertex> quads_;
};

}  // namespace

// Needs a current GL context. Returns null with the reason in `error` when a GL function is
// missing or a shader fails.
std::unique_ptr<Renderer> MakeGlRenderer(gl::ProcLoader loader, std::string assetDir,
                                         std::string& error) {
    std::string missing;
    if (!gl::Load(loader, &missing)) {
        error = "the OpenGL driver has no " + missing;
        return nullptr;
    }
    auto renderer = std::make_unique<GlRenderer>(std::move(assetDir));
    if (!renderer->Init(error)) return nullptr;
    return renderer;
}

}  // namespace vk
