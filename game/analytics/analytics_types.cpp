/*
 * Passes the analytics registration on to G_Analytics, which lists its own methods.
 */
#include "game/analytics/analytics_types.h"

#include "game/analytics/g_analytics.h"

namespace game {

void RegisterAnalyticsTypes() {
    G_Analytics::Register();
}

}  // namespace game
