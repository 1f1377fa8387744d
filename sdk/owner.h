#pragma once
// Who asked for an asynchronous operation: the engine's owner (engine/core/owner.h).
// An SDK checks the asker before each callback it delivers and drops the
// callback when the asker is gone, so a late answer to a destroyed component
// or a released object does nothing.

#include "engine/core/owner.h"

namespace sdk {

using vk::Owner;
using vk::OwnerOfListener;

}  // namespace sdk
