#pragma once
// An SDK object's event (an ad's "opened", a banner's "loaded"): the engine's
// signal (engine/core/signal.h). A handler whose owner is gone is skipped.

#include "engine/core/signal.h"

namespace sdk {

using vk::Signal;

}  // namespace sdk
