/*
 * Launches a headless app on one empty scene, with its data in a temporary folder that goes when
 * the app does.
 */
#include "app/host_app.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "app/services.h"

namespace app {

HostApp::HostApp(const std::string& name) {
    std::string pattern = "/tmp/vessik-" + name + "-XXXXXX";
    // mkdtemp fills in the pattern in place; on failure dir_ stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data())) dir_ = pattern;
    vk::AppOptions options;
    options.dataDir = dir_.empty() ? "/tmp/vessik-" + name : dir_;
    std::vector<vk::SceneEntry> scenes{{"Host", {}, [](vk::World&) {}}};
    app_ = std::make_unique<vk::App>(options, std::make_unique<vk::HeadlessPlatform>(), scenes);
    InstallServices(*app_);
    app_->Launch();
}

HostApp::~HostApp() {
    // The app goes first, while its data folder still exists.
    app_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

}  // namespace app
