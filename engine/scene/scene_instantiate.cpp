// Making a read scene: its objects and components first, then their fields
// (so references reach objects made after their holder), then their
// creation steps.

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace vk {

using namespace scene_detail;

namespace {

// A created component with the definitions it came from: def holds its field values, and owner is
// the object its references are resolved from. Converter::Made is a different thing, the map from
// definitions to objects.
struct Made {
    const ComponentDef* def;
    const ObjectDef* owner;
    Component* component;
};

// Creates one object and everything below it, parents before children since a child needs its
// parent to exist. Fields are not touched; each component is queued in `components` for
// Instantiate to fill.
void Make(World& world, const ObjectDef& def, GameObject* parent, Converter::Made& made,
          std::vector<Made>& components) {
    GameObject& object = world.CreateObject(def.name, parent);
    object.SetTag(def.tag);
    object.SetLayer(def.layer);
    Transform& t = object.GetTransform();
    t.SetLocalPosition(def.position);
    t.SetLocalRotation(Euler(def.rotation));
    t.SetLocalScale(def.scale);
    made[&def] = &object;
    for (const ComponentDef& c : def.components) {
        Component* component = object.AddComponent(*c.type);
        // A component that could not be added is not queued, so its fields are skipped too.
        if (!component) continue;
        if (!c.enabled) component->SetEnabled(false);
        components.push_back({&c, &def, component});
    }
    for (const ObjectDef& child : def.children) Make(world, child, &object, made, components);
    object.SetActive(def.active);
}

}  // namespace

std::vector<GameObject*> SceneFile::Instantiate(World& world, GameObject* parent) const {
    // Holds back the creation steps until EndCreation, so they see filled fields and the whole
    // hierarchy.
    world.BeginCreation();
    Converter::Made made;
    std::vector<Made> components;
    std::vector<GameObject*> roots;
    for (const ObjectDef& def : impl_->roots) {
        Make(world, def, parent, made, components);
        roots.push_back(made[&def]);
    }
    // Fields last, so references reach objects made after their holder.
    Converter converter(impl_->roots, nullptr, &made);
    for (const auto& [def, owner, component] : components) {
        for (const FieldDef& field : def->fields) {
            const FieldInfo* info = def->type->FindField(field.name);
            Value value;
            std::string error;
            // A value that does not convert leaves the field as the component was created with it.
            if (!converter.Convert(field.value, info->type, *owner, field.where, value)) continue;
            // A refused value is logged and the rest of the scene is still filled in.
            if (!info->set(component, value, &error))
                Log::Error("scene", impl_->name + ": " + field.where.pointer + ": " + error);
        }
    }
    world.EndCreation();
    return roots;
}

}  // namespace vk
