/*
 * Builds the five milestone models from boxes, cones, cylinders and spheres and adds a builder for
 * each to the ModelRegistry. There is no static flag: the has() test on each path is what makes
 * repeated calls harmless.
 */
#include "game/assets/milestone_standins.h"

#include <string>

#include "engine/animation/mesh_builder.h"
#include "engine/animation/model_registry.h"
#include "engine/animation/standin_models.h"
#include "engine/core/system.h"

namespace varnhold {

namespace {

using eng::MeshBuilder;
using eng::rgb;

// Two posts 6 m apart with a beam over the open passage, in the model's own frame.
eng::MeshData gate_mesh(bool stone) {
    MeshBuilder mb;
    const glm::vec4 post = stone ? rgb(0x9a948a) : rgb(0x7a5230), beam = stone ? rgb(0x7d786f) : rgb(0x5e3d22);
    // Posts 2 wide centred at x = -3 and 3 leave a passage 4 wide between their inner faces.
    for (float x : {-3.0f, 3.0f}) {
        mb.box(MeshBuilder::at({x, 2.9f, 0.0f}), {2.0f, 5.8f, 3.5f}, post);
        mb.cone(MeshBuilder::at({x, 5.8f, 0.0f}), 1.5f, 1.4f, rgb(0x7d2f24));
    }
    // At 4.2 wide the beam reaches 0.1 into each post, so no seam shows. Its underside is at 5.0 -
    // 0.6 = 4.4, the clear height of the passage.
    mb.box(MeshBuilder::at({0.0f, 5.0f, 0.0f}), {4.2f, 1.2f, 2.6f}, beam);
    return mb.take();
}

// A row of three houses filling a 10 x 5 m plot.
eng::MeshData houses_mesh() {
    MeshBuilder mb;
    for (float x : {-3.3f, 0.0f, 3.3f}) {
        mb.box(MeshBuilder::at({x, 1.5f, 0.0f}), {3.0f, 3.0f, 4.6f}, rgb(0xc8b48c));
        // The roof is a square bar turned 45 degrees, with its lower half sunk between the walls.
        // Its half diagonal of about 1.56 just clears the 1.5 half width of the house and puts the
        // ridge near 5.16.
        mb.box(MeshBuilder::at({x, 3.6f, 0.0f}, {0.0f, 0.0f, 45.0f}), {2.2f, 2.2f, 4.8f}, rgb(0x8a5a2b));
    }
    return mb.take();
}

eng::MeshData flag_base_mesh() {
    MeshBuilder mb;
    mb.box(MeshBuilder::at({0.0f, 1.0f, 0.0f}), {4.0f, 2.0f, 3.8f}, rgb(0x9a948a));
    mb.cylinder(MeshBuilder::at({0.0f, 2.0f, 0.0f}), 0.12f, 0.1f, 6.0f, rgb(0xd8c27a));
    // The cloth's centre is half its width from the pole, so its inner edge meets the pole's axis.
    mb.box(MeshBuilder::at({0.9f, 7.2f, 0.0f}), {1.8f, 1.1f, 0.05f}, rgb(0xb3262a));
    return mb.take();
}

eng::MeshData lanterns_mesh() {
    MeshBuilder mb;
    for (float x : {-3.0f, 3.0f}) {
        mb.cylinder(MeshBuilder::at({x, 0.0f, 0.0f}), 0.1f, 0.08f, 2.4f, rgb(0x5e3d22));
        mb.sphere(MeshBuilder::at({x, 2.6f, 0.0f}), 0.35f, rgb(0xe0452f));
    }
    return mb.take();
}

}  // namespace

void register_milestone_standins() {
    auto& models = eng::system<eng::ModelRegistry>();
    const std::pair<std::string_view, eng::MeshData (*)()> rows[] = {
        {MILESTONE_FORT_GATE, [] { return gate_mesh(false); }},
        {MILESTONE_STONE_GATE, [] { return gate_mesh(true); }},
        {MILESTONE_HOUSES, houses_mesh},
        {MILESTONE_FLAG_BASE, flag_base_mesh},
        {MILESTONE_LANTERNS, lanterns_mesh},
    };
    for (const auto& [path, mesh] : rows) {
        if (models.has(path)) continue;
        const std::string name(path);
        // The builder takes copies of the path and function pointer because rows is a local array
        // that is gone once this function returns.
        auto make = mesh;
        models.add(path, [name, make] { return eng::make_static_model(name, make()); });
    }
}

}  // namespace varnhold
