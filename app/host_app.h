#pragma once
// An app for tools that build worlds of their own (the scene benchmarks, the
// scene fuzzer): launched headless on an empty scene, with the simulated
// services and a temporary data folder, so that the game's components made
// in those worlds reach the preference store and the services as on a device.

#include <memory>
#include <string>

#include "engine/platform/app.h"

namespace app {

class HostApp {
public:
    // `name` marks the temporary data folder (/tmp/vessik-<name>-XXXXXX).
    explicit HostApp(const std::string& name);
    ~HostApp();
    HostApp(const HostApp&) = delete;
    HostApp& operator=(const HostApp&) = delete;

    vk::App& Get() { return *app_; }

private:
    std::string dir_;
    std::unique_ptr<vk::App> app_;
};

}  // namespace app
