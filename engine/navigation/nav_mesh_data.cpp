/*
 * Starts as an empty holder and frees the Detour mesh it owns.
 */
#include "engine/navigation/nav_mesh_data.h"

#include <DetourNavMesh.h>

namespace eng {

NavMeshData::NavMeshData() = default;

NavMeshData::~NavMeshData() {
    if (mesh_) dtFreeNavMesh(mesh_);
}

}  // namespace eng
