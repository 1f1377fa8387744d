/*
 * Shows the state of a running world in an ImGui window: frame times, scene, clock, object tree
 * and preferences. AddFrameTime feeds a fixed ring of recent frames, and Show reads that ring and
 * queries the world anew each time it draws. The window is kept on the display in two places, with
 * FitOverlay choosing its first position and correcting it again after it has moved or the display
 * has shrunk. Apart from the ring, the only state kept is whether the window is shown.
 */
#include "app/debug_overlay.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace app {
namespace {

const ImVec4 kInactive(0.55f, 0.55f, 0.55f, 1);

// Draws one tree row and calls itself for the children, but only while the row is open, so closed
// branches cost nothing.
void ShowObject(const vk::GameObject& object) {
    if (object.IsDestroyed()) return;
    const auto& children = object.GetTransform().GetChildren();
    std::string label = (object.IsActiveSelf() ? "[on]  " : "[off] ") + object.GetName();
    if (object.IsPersistent()) label += "  (kept across loads)";
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanAvailWidth;
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    // The label tells the object's own flag, the grey colour whether it is active once its parents
    // count: an "[on]" row under an inactive parent is grey.
    if (!object.IsActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, kInactive);
    // The node is identified by the object's index and not its label, so namesakes stay apart and
    // a row stays open when its label changes. Adding 1 keeps index 0 from becoming a null
    // pointer.
    const bool open =
        ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(object.GetId().index + 1)),
                          flags, "%s", label.c_str());
    if (!object.IsActiveInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) {
        std::string components;
        for (const auto& c : object.GetAllComponents())
            if (!c->IsDestroyed())
                components += c->GetTypeName() + (c->IsEnabled() ? "\n" : " (off)\n");
        ImGui::SetTooltip("%s\n%s", object.GetPath().c_str(),
                          components.empty() ? "no components" : components.c_str());
    }
    // ImGui wants TreePop only for a node that reported open. Leaves report open too, so they pass
    // through an empty loop and are popped like the rest.
    if (!open) return;
    for (const vk::Transform* child : children) ShowObject(child->GetGameObject());
    ImGui::TreePop();
}

void ShowPrefs(const vk::PrefStore& prefs) {
    const std::vector<std::string> keys = prefs.GetKeys();
    ImGui::TextWrapped("%zu keys in %s%s", keys.size(), prefs.GetPath().c_str(),
                       prefs.IsDirty() ? " (unsaved writes)" : "");
    // When BeginTable returns false the table was not begun, and EndTable must not be called.
    if (keys.empty() ||
        !ImGui::BeginTable("prefs", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders))
        return;
    ImGui::TableSetupColumn("key");
    ImGui::TableSetupColumn("type");
    ImGui::TableSetupColumn("value");
    ImGui::TableHeadersRow();
    for (const std::string& key : keys) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(key.c_str());
        ImGui::TableNextColumn();
        // A key with no known type is shown as text.
        switch (prefs.GetType(key).value_or(vk::PrefType::String)) {
            case vk::PrefType::Int:
                ImGui::TextUnformatted("int");
                ImGui::TableNextColumn();
                ImGui::Text("%d", prefs.GetInt(key));
                break;
            case vk::PrefType::Float:
                ImGui::TextUnformatted("float");
                ImGui::TableNextColumn();
                ImGui::Text("%g", prefs.GetFloat(key));
                break;
            case vk::PrefType::String:
                ImGui::TextUnformatted("text");
                ImGui::TableNextColumn();
                ImGui::Text("\"%s\"", prefs.GetString(key).c_str());
                break;
        }
    }
    ImGui::EndTable();
}

}  // namespace

// Shrinks first and moves second, so the upper limit of each clamp can't fall below the lower one,
// which std::clamp requires. On a 1280x720 display with margin 10, a 440 wide window at x 900
// moves to 10 + 1260 - 440 = 830; on a 400 wide display it shrinks to 380 and sits at 10.
vk::Rect FitOverlay(const vk::Rect& wanted, vk::Vec2 display, float margin) {
    const float roomX = std::max(0.0f, display.x - 2 * margin);
    const float roomY = std::max(0.0f, display.y - 2 * margin);
    vk::Rect r = wanted;
    r.width = std::min(r.width, roomX);
    r.height = std::min(r.height, roomY);
    r.x = std::clamp(r.x, margin, margin + roomX - r.width);
    r.y = std::clamp(r.y, margin, margin + roomY - r.height);
    return r;
}

// Overwrites the oldest entry once the ring is full; count_ stops at kFrames, so averages taken
// before that cover only the frames really recorded.
void DebugOverlay::AddFrameTime(double seconds) {
    times_[next_] = static_cast<float>(seconds * 1000);
    next_ = (next_ + 1) % kFrames;
    count_ = std::min(count_ + 1, kFrames);
}

void DebugOverlay::Show(vk::App& app, const std::string& renderer) {
    if (!shown_ || !app.HasWorld()) return;
    vk::World& world = app.GetWorld();
    // It keeps to the window, however small the window is or becomes.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const vk::Rect first = FitOverlay({10, 10, 440, 520}, {display.x, display.y});
    // FirstUseEver leaves a window alone that already has a place, so these are only starting
    // values.
    ImGui::SetNextWindowPos(ImVec2(first.x, first.y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(first.width, first.height), ImGuiCond_FirstUseEver);
    // The 20 is the default margin of FitOverlay on both sides. The floor of 1 keeps the upper
    // limit positive on a tiny display.
    ImGui::SetNextWindowSizeConstraints(
        ImVec2(0, 0), ImVec2(std::max(1.0f, display.x - 20), std::max(1.0f, display.y - 20)));
    ImGui::SetNextWindowBgAlpha(0.85f);
    // ImGui needs End after every Begin, even one that returns false for a collapsed window.
    // Passing shown_ lets the window's close button clear the same flag that Toggle flips.
    if (!ImGui::Begin("Vessik (F1)", &shown_)) {
        ImGui::End();
        return;
    }
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const vk::Rect fitted = FitOverlay({at.x, at.y, size.x, size.y}, {display.x, display.y});
    // Only the position is set here, since the size is already held by the constraints above.
    if (fitted.x != at.x || fitted.y != at.y) ImGui::SetWindowPos(ImVec2(fitted.x, fitted.y));
    float sum = 0, worst = 0;
    for (size_t n = 0; n < count_; ++n) sum += times_[n], worst = std::max(worst, times_[n]);
    const float average = count_ ? sum / static_cast<float>(count_) : 0;
    ImGui::TextWrapped("%.0f frames/s, %.2f ms a frame (worst %.2f) over %zu frames",
                       average > 0 ? 1000 / average : 0, average, worst, count_);
    // Oldest first, so the newest frame is on the right.
    std::array<float, kFrames> ordered{};
    for (size_t n = 0; n < count_; ++n)
        ordered[n] = times_[(next_ + kFrames - count_ + n) % kFrames];
    // The scale reaches at least 20 ms, so small jitter in fast frames does not fill the graph.
    ImGui::PlotLines("##frames", ordered.data(), static_cast<int>(count_), 0, "ms a frame", 0,
                     std::max(worst, 20.0f), ImVec2(-1, 40));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", renderer.c_str());
    ImGui::PopStyleColor();
    const vk::Clock& clock = world.GetClock();
    ImGui::TextWrapped("scene %d \"%s\", %zu objects", world.GetActiveSceneIndex(),
                       world.GetActiveSceneName().c_str(), world.GetObjectCount());
    ImGui::TextWrapped("time %.2f s, real %.2f s, frame %lld, time scale %g%s", clock.GetTime(),
                       clock.GetRealtime(), static_cast<long long>(clock.GetFrameCount()),
                       clock.GetTimeScale(), app.IsInBackground() ? ", in the background" : "");
    if (std::string cover = app.GetScreenCover(); !cover.empty())
        ImGui::TextWrapped("covered by %s", cover.c_str());
    if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen))
        for (const vk::GameObject* root : world.GetRootObjects()) ShowObject(*root);
    if (ImGui::CollapsingHeader("Preferences", ImGuiTreeNodeFlags_DefaultOpen))
        ShowPrefs(app.GetPrefs());
    ImGui::End();
}

}  // namespace app
