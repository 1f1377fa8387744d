#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace vk {
namespace {

bool IsShown(const Component* c) {
    return c && c->IsActiveAndEnabled();
}

// The button an event on this object reaches: the nearest one up the tree.
Button* FindButton(GameObject& object) {
    for (Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (Button* b = t->GetGameObject().GetComponent<Button>()) return IsShown(b) ? b : nullptr;
    return nullptr;
}

// The target a pointer down on this object reaches: the nearest one up the
// tree, if it is on; one switched off takes the pointer from those above it.
PointerTarget* FindTarget(GameObject& object) {
    for (Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (PointerTarget* p = t->GetGameObject().GetComponent<PointerTarget>())
            return IsShown(p) ? p : nullptr;
    return nullptr;
}

// Where layout units land on the canvas: canvas = offset + scale * layout,
// per axis. An object scaled in its transform (a pulsing button) scales its
// whole subtree about its pivot.
struct Placement {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};

    Rect Apply(const Rect& r) const {
        Rect out{offset.x + scale.x * r.x, offset.y + scale.y * r.y, scale.x * r.width,
                 scale.y * r.height};
        // A mirrored axis keeps the rect's corner at its lower left.
        if (out.width < 0) out = {out.x + out.width, out.y, -out.width, out.height};
        if (out.height < 0) out = {out.x, out.y + out.height, out.width, -out.height};
        return out;
    }
    Placement ScaledAbout(Vec2 pivot, Vec2 by) const {
        return {
            {offset.x + scale.x * pivot.x * (1 - by.x), offset.y + scale.y * pivot.y * (1 - by.y)},
            {scale.x * by.x, scale.y * by.y}};
    }
};

struct Walker {
    Vec2 screen;
    float scale;
    std::vector<UiDrawItem>* items;
    const GameObject* wanted;
    std::optional<Rect>* found;

    Rect ToScreen(const Rect& r) const {
        // Canvas units are y-up from the bottom-left; the screen is y-down from the top-left.
        return {r.x * scale, screen.y - (r.y + r.height) * scale, r.width * scale,
                r.height * scale};
    }

    void Visit(GameObject& object, const Rect& parentRect, Placement placement, bool isRoot) {
        if (!object.IsActiveInHierarchy()) return;
        // A nested canvas switched off hides its part of the tree.
        if (!isRoot)
            if (Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->IsEnabled())
                return;
        Rect rect = parentRect;
        if (!isRoot) {
            RectTransform* rt = object.GetComponent<RectTransform>();
            if (rt) rect = rt->GetRectIn(parentRect);
            const Vec3 local = object.GetTransform().GetLocalScale();
            if (local.x != 1 || local.y != 1) {
                const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
                placement = placement.ScaledAbout(
                    {rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y},
                    {local.x, local.y});
            }
        }
        const Rect placed = placement.Apply(rect);
        if (wanted == &object && found) *found = ToScreen(placed);
        if (items) {
            // Texts grow and shrink with the element's height.
            const float drawScale = scale * std::fabs(placement.scale.y);
            for (Graphic* g : object.GetComponents<Graphic>()) {
                if (!g->IsEnabled()) continue;
                Color color = g->color;
                if (Button* b = FindButton(object); b && b->GetTargetGraphic() == g) {
                    Color tint = b->GetTint();
                    color = {color.r * tint.r, color.g * tint.g, color.b * tint.b,
                             color.a * tint.a};
                }
                items->push_back({g, ToScreen(placed), drawScale, color});
            }
        }
        // Children are laid out in the unscaled rect and placed with this one.
        for (Transform* child : object.GetTransform().GetChildren())
            Visit(child->GetGameObject(), rect, placement, false);
    }
};

// Root canvases back to front: by sorting order, then in creation order.
std::vector<Canvas*> RootCanvases(const World& world) {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
        if (!canvas->IsEnabled()) continue;
        bool nested = false;
        for (Transform* t = canvas->GetTransform().GetParent(); t && !nested; t = t->GetParent())
            nested = t->GetGameObject().GetComponent<Canvas>() != nullptr;
        if (!nested) roots.push_back(canvas);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

void Walk(const World& world, Vec2 screen, std::vector<UiDrawItem>* items, const GameObject* wanted,
          std::optional<Rect>* found) {
    for (Canvas* canvas : RootCanvases(world)) {
        const float scale = canvas->GetScaleFactor(screen);
        Walker walker{screen, scale, items, wanted, found};
        walker.Visit(canvas->GetGameObject(), Rect{0, 0, screen.x / scale, screen.y / scale}, {},
                     true);
    }
}

// The last shown back action in drawing order under the object.
void FindLastBackAction(GameObject& object, bool isRoot, BackAction*& found) {
    if (!object.IsActiveInHierarchy()) return;
    if (!isRoot)
        if (Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->IsEnabled()) return;
    if (BackAction* action = object.GetComponent<BackAction>(); action && action->IsEnabled())
        found = action;
    for (Transform* child : object.GetTransform().GetChildren())
        FindLastBackAction(child->GetGameObject(), false, found);
}

}  // namespace

BackAction* UiSystem::FindBackAction() const {
    BackAction* found = nullptr;
    for (Canvas* canvas : RootCanvases(world_))
        FindLastBackAction(canvas->GetGameObject(), true, found);
    return found;
}

bool UiSystem::PressBack() {
    BackAction* action = FindBackAction();
    if (!action) return false;
    action->Press();
    return true;
}

void UiSystem::AfterUpdate(World& world) {
    if (world.GetSystem<InputSystem>().GetBackDown()) PressBack();
}

std::vector<UiDrawItem> UiSystem::CollectDrawList() const {
    std::vector<UiDrawItem> items;
    Walk(world_, screen_, &items, nullptr, nullptr);
    return items;
}

bool UiSystem::IsOnShownCanvas(const GameObject& object) {
    if (!object.IsActiveInHierarchy()) return false;
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (const Canvas* canvas = t->GetGameObject().GetComponent<Canvas>())
            if (!canvas->IsEnabled()) return false;
    return true;
}

float UiSystem::GetScaleFactor(const GameObject& object) const {
    const Canvas* root = nullptr;
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (const Canvas* canvas = t->GetGameObject().GetComponent<Canvas>()) root = canvas;
    return root ? root->GetScaleFactor(screen_) : 1.0f;
}

std::optional<Rect> UiSystem::GetScreenRect(const GameObject& object) const {
    std::optional<Rect> found;
    Walk(world_, screen_, nullptr, &object, &found);
    return found;
}

UiSystem::Hit UiSystem::HitTest(Vec2 point) const {
    std::vector<UiDrawItem> items = CollectDrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->rect.Contains(point)) continue;
        GameObject& object = it->graphic->GetGameObject();
        return {it->graphic, FindButton(object), FindTarget(object)};
    }
    return {};
}

PointerTarget* UiSystem::CheckHolder(int pointer) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return nullptr;
    PointerTarget* target = it->second.target.Get();
    if (IsShown(target) && IsOnShownCanvas(target->GetGameObject())) return target;
    const Pointer event{pointer, it->second.position};
    held_.erase(it);
    if (target) target->OnPointerCancel(event);
    return nullptr;
}

PointerTarget* UiSystem::GetHolder(int pointer) const {
    auto it = held_.find(pointer);
    return it == held_.end() ? nullptr : it->second.target.Get();
}

void UiSystem::PointerDown(int pointer, Vec2 point) {
    PointerCancel(pointer);
    PointerTarget* target = HitTest(point).target;
    if (!target) return;
    // Held before it hears the down, so what it does then (cancel itself) finds it.
    held_[pointer] = {target, point};
    if (!target->OnPointerDown({pointer, point})) held_.erase(pointer);
}

void UiSystem::PointerMove(int pointer, Vec2 point, Vec2 delta) {
    if (PointerTarget* target = CheckHolder(pointer)) {
        held_[pointer].position = point;
        target->OnPointerMove({pointer, point, delta});
        return;
    }
    // Screen y grows downwards; "Mouse Y" grows upwards.
    InputSystem& input = world_.GetSystem<InputSystem>();
    input.AddAxisDelta(InputSystem::kMouseX, delta.x * kAxisPerPixel);
    input.AddAxisDelta(InputSystem::kMouseY, -delta.y * kAxisPerPixel);
}

void UiSystem::PointerUp(int pointer, Vec2 point) {
    PointerTarget* target = CheckHolder(pointer);
    if (!target) return;
    held_.erase(pointer);
    target->OnPointerUp({pointer, point}, HitTest(point).target == target);
}

void UiSystem::PointerCancel(int pointer) {
    PointerTarget* target = CheckHolder(pointer);
    if (!target) return;
    const Pointer event{pointer, held_[pointer].position};
    held_.erase(pointer);
    target->OnPointerCancel(event);
}

void UiSystem::CancelAll() {
    while (!held_.empty()) PointerCancel(held_.begin()->first);
}

void UiSystem::BeginFrame(World& /*world*/) {
    std::vector<int> pointers;
    for (const auto& [pointer, held] : held_) pointers.push_back(pointer);
    for (int pointer : pointers) CheckHolder(pointer);
}

}  // namespace vk
