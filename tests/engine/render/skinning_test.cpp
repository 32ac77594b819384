// Skinned instances of one mesh and material draw in one call whatever their poses, and look
// exactly as each drawn alone.
#include <gtest/gtest.h>

#include "engine/render/draw_list.h"
#include "engine/render/mesh.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// A box whose every vertex follows bone 1.
std::shared_ptr<Mesh> skinned_box(glm::vec3 size, std::shared_ptr<Material> material) {
    SurfaceArrays arrays = box_arrays(size);
    // One entry per vertex, with full weight on bone 1. The box then moves rigidly with that bone,
    // and reading bone 0 or another instance's palette shows as a wrong position.
    arrays.bone_indices.assign(arrays.positions.size(), glm::ivec4(1, 0, 0, 0));
    arrays.bone_weights.assign(arrays.positions.size(), glm::vec4(1, 0, 0, 0));
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(arrays, std::move(material));
    return mesh;
}

// Bone 0 stays at identity and bone 1 lifts by dy, so raised_by(0.03f) draws the box 0.03 above
// its own transform.
std::vector<glm::mat4> raised_by(float dy) { return {glm::mat4(1), glm::translate(glm::mat4(1), {0, dy, 0})}; }

TEST(SkinnedBatching, InstancesOfOneSurfaceShareABatchWithAPaletteEach) {
    RenderWorld world;
    const RenderId cam = world.cameras.create();
    world.cameras.get(cam)->view.transform = Transform3::aimed_at({0, 0, 30}, {0, 0, 0});
    auto mesh = skinned_box({0.3f, 0.3f, 0.3f}, std::make_shared<SurfaceMaterial>());
    auto overlay = std::make_shared<SurfaceMaterial>();
    overlay->transparent = true;
    constexpr int COUNT = 50;
    for (int i = 0; i < COUNT; ++i) {
        RenderInstance* inst = world.instances.get(world.instances.create());
        inst->mesh = mesh;
        // The x position doubles as the instance's identity: 50 boxes from -10 to 9.6, each with a
        // lift of 0.01 * i, so position and pose can be matched up later.
        inst->transform = glm::translate(glm::mat4(1), {i * 0.4f - 10, 0, 0});
        inst->bone_palette = raised_by(0.01f * i);
        if (i == 3) inst->overlay = overlay;  // drawn twice, one palette
    }
    DrawList list;
    list.build(world, *world.cameras.get(cam), {640, 480});
    // One batch for the 50 boxes and one for the single overlay.
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_TRUE(list.batches[0].skinned);
    EXPECT_EQ(list.batches[0].instance_count, static_cast<std::uint32_t>(COUNT));
    ASSERT_EQ(list.palette_bones, 2);
    // There are 51 rows but 50 palettes, because the overlay reuses the one its instance already
    // has.
    ASSERT_EQ(list.palette_count(), COUNT);
    // Two bones of 16 floats each.
    const std::size_t stride = 2 * 16;
    // Each row names the palette holding its own pose.
    for (int row = 0; row < COUNT; ++row) {
        // The palette index is kept as a float at offset 20 of the row, and the transform's x
        // translation at offset 12.
        const int palette = static_cast<int>(list.rows[row * INSTANCE_ROW_FLOATS + 20]);
        ASSERT_GE(palette, 0);
        const float* bones = &list.palettes[static_cast<std::size_t>(palette) * stride];
        const float x = list.rows[row * INSTANCE_ROW_FLOATS + 12];
        // Undoes the placement formula, so the check does not depend on row order: x = -8.8 gives
        // 1.2 / 0.4 = 3. Rounding absorbs float error.
        const int instance = static_cast<int>(std::lround((x + 10) / 0.4f));
        // Matrices are stored by column: 16 skips bone 0, and 13 is column 3, row 1. Instance 3
        // must read 0.03.
        EXPECT_NEAR(bones[16 + 13], 0.01f * instance, 1e-6f) << row;  // bone 1's y translation
        EXPECT_EQ(bones[13], 0.0f);  // bone 0 at rest
        EXPECT_EQ(bones[0], 1.0f);
    }
    // The overlay's row comes straight after the 50 box rows, and 0.03 shows that it points at
    // instance 3's pose.
    const int overlay_palette = static_cast<int>(list.rows[COUNT * INSTANCE_ROW_FLOATS + 20]);
    EXPECT_NEAR(list.palettes[static_cast<std::size_t>(overlay_palette) * stride + 16 + 13], 0.03f, 1e-6f);
}

TEST_F(OffscreenScene, SkinnedCrowdIsOneDrawPerSurfaceAndMaterialWithShadows) {
    auto mesh = skinned_box({0.2f, 0.2f, 0.2f}, flat({1, 1, 1, 1}));
    const RenderId sun = world().suns.create();
    world().suns.get(sun)->shadow = true;
    for (int count : {1, 12, 240}) {
        std::vector<RenderId> ids;
        for (int i = 0; i < count; ++i) {
            // Fills rows of 20: i = 45 goes to column 5, row 2. Integer division is what makes the
            // rows.
            ids.push_back(add_mesh(mesh, {(i % 20) * 0.2f - 2, (i / 20) * 0.2f - 1.2f, 0}));
            world().instances.get(ids.back())->bone_palette = raised_by(0.05f * (i % 3));
        }
        frame();
        // The total includes the shadow pass: one call for the shadow and one for the colour,
        // whatever the crowd size.
        EXPECT_EQ(renderer->stats().draw_calls, 2) << count << " instances";
        EXPECT_EQ(renderer->stats().shadow_draw_calls, 1) << count << " instances";
        // Empties the world so that the next count starts from nothing.
        for (RenderId id : ids) world().instances.destroy(id);
    }
}

TEST_F(OffscreenScene, BatchedPosesMatchEachInstanceDrawnAlone) {
    auto mesh = skinned_box({0.5f, 0.5f, 0.5f}, flat({1, 1, 1, 1}));
    // Boxes 0.5 wide stand 1 apart, so none covers another and each lit pixel belongs to one
    // instance.
    const float xs[4] = {-1.5f, -0.5f, 0.5f, 1.5f}, lifts[4] = {-0.8f, 0.6f, -0.2f, 0.9f};
    const glm::vec4 colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    std::vector<RenderId> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(add_mesh(mesh, {xs[i], 0, 0}));
        world().instances.get(ids[i])->bone_palette = raised_by(lifts[i]);
        world().instances.get(ids[i])->color = colours[i];
    }
    const Image together = frame();
    // Colour is per instance, so four colours do not split the batch.
    EXPECT_EQ(renderer->stats().draw_calls, 1);
    int covered = 0;
    for (int i = 0; i < 4; ++i) {
        // Hides all but instance i, leaving its palette and colour untouched.
        for (int j = 0; j < 4; ++j) world().instances.get(ids[j])->visible = i == j;
        const Image alone = frame();
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x) {
                const glm::vec4 a = alone.get_pixel(x, y);
                // Skips the black background; even a box of one pure colour averages about 0.33.
                if (brightness(a) < 0.01f) continue;
                ++covered;
                const glm::vec4 t = together.get_pixel(x, y);
                ASSERT_LT(glm::length(a - t), 0.02f) << "instance " << i << " at " << x << "," << y;
            }
    }
    // Without this, blank frames would pass, as no pixel would have been compared.
    EXPECT_GT(covered, 40);
}

}  // namespace
}  // namespace eng::test
