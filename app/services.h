#pragma once
// The platform services outside the engine, made for one app: the simulated
// ad networks and the analytics service. The app owns them (vk::AppService)
// and drives them: it pumps the ad networks after every frame, also in the
// background, and flushes the analytics queue when it goes to the background
// and when it quits. From its launch on, game code reaches them through
// sdk::Services.

#include "engine/platform/app.h"
#include "sdk/ads_config.h"
#include "sdk/services.h"

namespace app {

// Adds the services to an app that has not launched yet.
void InstallServices(vk::App& app, const sdk::AdsConfig& ads = {});

}  // namespace app
