#pragma once
// Helpers for the menu screens' tests: the shipped scene files as text (to
// open one directly as scene 0, without the splash screen and its ad
// manager), a component's public method called by name as a button would, and
// the panels of the scene by path.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace menutest {

inline std::string ReadScene(std::string_view file) {
    std::ifstream in(std::string(VESSIK_SOURCE_DIR "/assets/scenes/") + std::string(file));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << file;
    return text.str();
}

// Calls a registered method, as a button's binding would.
inline void Call(vk::Component& component, std::string_view method, int argument = 0) {
    const vk::MethodInfo* info = component.GetType().FindMethod(method);
    ASSERT_NE(info, nullptr) << method;
    info->call(static_cast<vk::Component*>(&component), argument);
}

// Active in the hierarchy; a path that finds nothing is a failure.
inline bool IsActive(vk::World& world, std::string_view path) {
    vk::GameObject* object = world.Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object && object->IsActiveInHierarchy();
}

}  // namespace menutest
