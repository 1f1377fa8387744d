#pragma once
// Private to engine/nav: Recast's and Detour's headers, read as system
// headers so that their own warnings stay out of our build. Their folder is
// on the engine's private include path only.
#pragma GCC system_header

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <RecastAlloc.h>
