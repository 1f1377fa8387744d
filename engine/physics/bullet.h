#pragma once
// Private to engine/physics: Bullet's headers, read as system headers so that
// their own warnings stay out of our -Wall -Wextra build. Bullet's include
// folder is on the engine's private include path only.
#pragma GCC system_header

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
