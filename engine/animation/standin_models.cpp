/*
 * Builds vertex-coloured box, cylinder and cone meshes in code and packs them as ModelData, either
 * skinned characters or plain scenery. A character starts from a rig: rest positions of its bone
 * roles place the parts, and the bone index given with a part ties it to that bone. The finished
 * mesh, the same rig and a clip library then go through one shared packing step, so bone indices
 * and inverse binds agree. Passing null for the clips gets a set built from that rig. Scenery
 * skips rig and clips, and the keep is assembled from the house and tower meshes.
 */
#include "engine/animation/standin_models.h"

#include <cmath>

#include "engine/animation/standin_clips.h"

namespace eng {

// Puts the origin at the midpoint and local y along the segment, so a centred box whose y size is
// the segment length spans it exactly. The reference axis switches from z to x once the direction
// is within 0.9 of z, because a cross product of near-parallel vectors has no usable length to
// normalise. Cross-section axes depend on that choice: an upright segment gives the identity
// basis, while one along +z gives local x pointing up and local z along world x. Coincident ends
// fall back to the upright basis.
Transform3 segment_frame(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    glm::vec3 y = len > 1e-9f ? d / len : glm::vec3(0, 1, 0);
    glm::vec3 ref = std::fabs(y.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    glm::vec3 x = glm::normalize(glm::cross(y, ref));
    glm::vec3 z = glm::cross(x, y);
    return {glm::mat3(x, y, z), (from + to) * 0.5f};
}

namespace {

// Packs one skin, two nodes, one material and one mesh surface, linked by index: the zeros below
// refer to the first entry of the respective list. Keep the push order and those indices in step.
// The body must be skinned to bone indices of this same rig.
ModelData character_model(const std::string& name, const StandinRig& rig, MeshData body, const ClipLibraryRef& clips) {
    ModelData m;
    m.name = name;
    ModelSkin skin;
    skin.rig = rig.rig;
    // One inverse per bone, in rig order, because vertices refer to bones by index. Each takes a
    // vertex from its rest place into the bone's own space, so a skeleton at rest leaves the mesh
    // unchanged.
    for (const Transform3& g : rig.rig.global_rests()) skin.inverse_binds.push_back(g.inverse().to_mat4());
    m.skins.push_back(std::move(skin));

    ModelNode sk;
    sk.name = "Skeleton";
    sk.kind = ModelNodeKind::Skeleton;
    sk.skin = 0;
    // Vertices and rests stay in rig units; this uniform scale on the root node sizes them, and
    // the body node inherits it as a child.
    sk.local.basis = glm::mat3(rig.skeleton_scale);
    m.nodes.push_back(sk);

    ModelNode mesh_node;
    mesh_node.name = "Body";
    mesh_node.parent = 0;
    mesh_node.kind = ModelNodeKind::Mesh;
    mesh_node.mesh = 0;
    mesh_node.skin = 0;
    m.nodes.push_back(mesh_node);

    ModelMaterial mat;
    mat.name = name;
    mat.vertex_colors = true;
    m.materials.push_back(mat);

    ModelMesh mesh;
    mesh.name = "Body";
    // Names are copied out before the body is moved into the surface on the next line, and in the
    // same order as the shapes.
    for (const auto& shape : body.blend_shapes) mesh.blend_shape_names.push_back(shape.name);
    mesh.surfaces.push_back({std::move(body), 0});
    m.meshes.push_back(std::move(mesh));

    if (clips) {
        for (const auto& [clip_name, clip] : clips->clips()) m.clips.emplace_back(clip_name, clip);
    }
    return m;
}

// Offsets that pull a vertex range toward its centre (a closing hand).
void add_squeeze_shape(MeshData& mesh, const std::string& name, const std::vector<std::pair<size_t, size_t>>& ranges,
                       float amount, const glm::vec3& shift) {
    // Reuses a shape of that name if there is one, otherwise adds it with a zero offset per
    // vertex. Vertices outside the given ranges therefore stay put, and the mesh must already hold
    // its final vertex count.
    int existing = mesh.find_blend_shape(name);
    if (existing < 0) {
        mesh.blend_shapes.push_back({name, std::vector<glm::vec3>(mesh.positions.size(), glm::vec3(0.0f)), {}});
        existing = static_cast<int>(mesh.blend_shapes.size()) - 1;
    }
    auto& offsets = mesh.blend_shapes[existing].position_offsets;
    for (auto [begin, end] : ranges) {
        // An empty range has no centre; going on would divide by zero.
        if (end <= begin) continue;
        glm::vec3 centre(0.0f);
        for (size_t v = begin; v < end; ++v) centre += mesh.positions[v];
        centre /= static_cast<float>(end - begin);
        // Offsets are relative to the rest position. With amount 0.35, a vertex 0.06 from the
        // centre moves 0.021 towards it, then the shift is added. Each range has its own centre,
        // so two hands close separately instead of being drawn together.
        for (size_t v = begin; v < end; ++v) offsets[v] = (centre - mesh.positions[v]) * amount + shift;
    }
}

}  // namespace

StandinRig humanoid_rig_for(const HumanoidLook& look) { return make_humanoid_rig(look.naming, look.height); }

ModelData make_humanoid_model(const HumanoidLook& look, ClipLibraryRef clips) {
    const StandinRig rig = humanoid_rig_for(look);
    // Part sizes below are written in metres for a 1.8 m figure and multiplied by this. A rig with
    // unit 0.01 gives 100 at full height and 50 for a 0.9 m figure.
    const float u = 1.0f / rig.unit * (look.height / 1.8f);  // rig units per metre of a 1.8 m figure
    const float b = look.bulk;
    MeshBuilder mb;
    auto bone = [&](const char* role) { return rig.bone_for_role(role); };
    auto pos = [&](const char* role) {
        int i = bone(role);
        // A role the rig lacks yields the origin rather than an invalid bone lookup.
        return i >= 0 ? rig.rest_global_position(i) : glm::vec3(0.0f);
    };
    // Spans two joints with a box bound to the first one's bone. The box starts `extend` before
    // the first joint and runs half as far past the second, hence 1.5 times in the length: 0.04
    // adds 4 cm at the shoulder and 2 cm at the elbow, which covers the gap when the joint bends.
    // The two joints must not coincide, since the direction is normalised.
    auto limb = [&](const char* from, const char* to, float w, float d, const glm::vec4& c, float extend = 0.0f) {
        glm::vec3 a = pos(from), z = pos(to);
        glm::vec3 dir = glm::normalize(z - a);
        Transform3 f = segment_frame(a - dir * (extend * u), z + dir * (extend * u * 0.5f));
        float len = glm::length(z - a) + extend * u * 1.5f;
        mb.box(f, glm::vec3(w * u, len, d * u), c, bone(from));
    };

    const glm::vec3 hips = pos("hips"), chest = pos("chest"), head = pos("head");
    const glm::vec3 spine = pos("spine");
    // Pelvis and belt.
    mb.box(MeshBuilder::at(hips + glm::vec3(0, 0.02f, 0) * u), glm::vec3(0.34f * b, 0.18f, 0.22f * b) * u, look.trousers, bone("hips"));
    mb.box(MeshBuilder::at(hips + glm::vec3(0, 0.1f, 0) * u), glm::vec3(0.35f * b, 0.05f, 0.23f * b) * u, look.accent, bone("hips"));
    // Belly and chest.
    mb.box(MeshBuilder::at((spine + chest) * 0.5f + glm::vec3(0, 0.02f, 0) * u), glm::vec3(0.32f * b, 0.22f, 0.2f * b) * u,
           look.tunic, bone("spine"));
    mb.box(MeshBuilder::at(chest + glm::vec3(0, 0.1f, 0) * u), glm::vec3(0.42f * b, 0.26f, 0.24f * b) * u, look.tunic, bone("chest"));
    // Neck and head, with eyes on the +z face so the facing reads at a glance.
    const char* neck_role = bone("neck") >= 0 ? "neck" : "chest";
    // A cylinder grows up from its base, so the height runs from 0.2 above the chest to 0.1 above
    // the head joint, inside the head box. With u = 1, chest at 1.3 and head at 1.55, it starts at
    // 1.5, is 0.15 tall and ends at 1.65.
    mb.cylinder(MeshBuilder::at(chest + glm::vec3(0, 0.2f, 0) * u), 0.06f * u, 0.055f * u, (head.y - chest.y - 0.16f * u) + 0.06f * u,
                look.skin, bone(neck_role), 6);
    const glm::vec3 face = head + glm::vec3(0, 0.12f, 0.01f) * u;
    mb.box(MeshBuilder::at(face), glm::vec3(0.21f, 0.24f, 0.23f) * u, look.skin, bone("head"));
    // The face box reaches 0.115 forward, so an eye centred at 0.116 and 0.01 thick stands out by
    // about 6 mm instead of sharing the face's surface.
    mb.box(MeshBuilder::at(face + glm::vec3(0.05f, 0.03f, 0.116f) * u), glm::vec3(0.04f, 0.03f, 0.01f) * u, rgb(0x141414), bone("head"));
    mb.box(MeshBuilder::at(face + glm::vec3(-0.05f, 0.03f, 0.116f) * u), glm::vec3(0.04f, 0.03f, 0.01f) * u, rgb(0x141414), bone("head"));
    // Only rigs with a jaw role get a chin, bound to that bone so it can move apart from the head.
    if (bone("jaw") >= 0) {
        mb.box(MeshBuilder::at(face + glm::vec3(0, -0.12f, 0.03f) * u), glm::vec3(0.16f, 0.05f, 0.15f) * u, look.skin, bone("jaw"));
    }
    // Hair is drawn only for a bare head; the other cases leave it out.
    switch (look.headgear) {
        case Headgear::None:
            mb.box(MeshBuilder::at(face + glm::vec3(0, 0.11f, -0.02f) * u), glm::vec3(0.23f, 0.06f, 0.24f) * u, look.hair, bone("head"));
            break;
        case Headgear::Hat:
            mb.cone(MeshBuilder::at(face + glm::vec3(0, 0.1f, 0) * u), 0.28f * u, 0.18f * u, look.headgear_color, bone("head"), 10);
            break;
        case Headgear::Helmet:
            mb.box(MeshBuilder::at(face + glm::vec3(0, 0.07f, 0) * u), glm::vec3(0.25f, 0.14f, 0.27f) * u, look.headgear_color, bone("head"));
            mb.cone(MeshBuilder::at(face + glm::vec3(0, 0.14f, 0) * u), 0.05f * u, 0.1f * u, look.accent, bone("head"), 6);
            break;
        case Headgear::Hood:
            mb.box(MeshBuilder::at(face + glm::vec3(0, 0.04f, -0.03f) * u), glm::vec3(0.26f, 0.3f, 0.24f) * u, look.headgear_color, bone("head"));
            break;
        case Headgear::Horns:
            // A negative turn about z leans the cone towards +x, so the signs are opposite to lean
            // both horns outward.
            mb.cone(MeshBuilder::at(face + glm::vec3(0.09f, 0.1f, 0) * u, {0, 0, -35}), 0.04f * u, 0.16f * u, look.headgear_color, bone("head"), 6);
            mb.cone(MeshBuilder::at(face + glm::vec3(-0.09f, 0.1f, 0) * u, {0, 0, 35}), 0.04f * u, 0.16f * u, look.headgear_color, bone("head"), 6);
            break;
    }
    // Arms: upper arm in the tunic, forearm and hand bare.
    std::vector<std::pair<size_t, size_t>> left_hand, right_hand;
    for (const char* side : {".L", ".R"}) {
        std::string s(side);
        std::string ua = "upper_arm" + s, fa = "forearm" + s, hd = "hand" + s;
        limb(ua.c_str(), fa.c_str(), 0.11f * b, 0.11f * b, look.tunic, 0.04f);
        limb(fa.c_str(), hd.c_str(), 0.09f * b, 0.09f * b, look.skin);
        // The marks before and after the box bracket the hand's vertices as a half-open range for
        // the grip shapes. Geometry added between them would be squeezed along with the hand.
        size_t begin = mb.mark();
        mb.box(MeshBuilder::at(pos(hd.c_str()) + glm::vec3(0, -0.06f, 0) * u), glm::vec3(0.07f, 0.12f, 0.09f) * u, look.skin, bone(hd.c_str()));
        (s == ".L" ? left_hand : right_hand).push_back({begin, mb.mark()});
    }
    // Legs, or a robe that hides them.
    for (const char* side : {".L", ".R"}) {
        std::string s(side);
        std::string th = "thigh" + s, sh = "shin" + s, ft = "foot" + s;
        // A robe replaces thighs and shins, but the boots are still built below and follow the
        // feet.
        if (!look.robe) {
            limb(th.c_str(), sh.c_str(), 0.15f * b, 0.15f * b, look.trousers, 0.02f);
            limb(sh.c_str(), ft.c_str(), 0.12f * b, 0.12f * b, look.trousers);
        }
        mb.box(MeshBuilder::at(pos(ft.c_str()) + glm::vec3(0, -0.045f, 0.05f) * u), glm::vec3(0.11f, 0.09f, 0.25f) * u, look.boots,
               bone(ft.c_str()));
    }
    if (look.robe) {
        // The whole robe is bound to the hips, so it does not bend with the legs. It narrows
        // upward from 0.08 above the ground to 0.06 above the hip joint.
        mb.cylinder(MeshBuilder::at(glm::vec3(hips.x, 0.08f * u, hips.z)), 0.3f * u * b, 0.19f * u * b, hips.y - 0.02f * u,
                    look.tunic, bone("hips"), 10);
    }
    // Shapes are added after the last part, since they need one offset per vertex of the finished
    // body; the hand ranges stay valid because parts are only appended.
    MeshData body = mb.take();
    if (look.hand_shapes) {
        std::vector<std::pair<size_t, size_t>> both = left_hand;
        both.insert(both.end(), right_hand.begin(), right_hand.end());
        add_squeeze_shape(body, "grip_bow", left_hand, 0.35f, glm::vec3(0.0f));
        add_squeeze_shape(body, "grip_sword", both, 0.3f, glm::vec3(0.0f));
        // Only the right hand closes here, and it also shifts 2 cm back along z.
        add_squeeze_shape(body, "hook_string", right_hand, 0.2f, glm::vec3(0, 0, -0.02f) * u);
    }
    // The path matches the name of the skeleton node made in character_model; rename the two
    // together.
    if (!clips) clips = make_humanoid_clips(rig, "Skeleton");
    return character_model("Humanoid", rig, std::move(body), clips);
}

StandinRig quadruped_rig_for(const QuadrupedLook& look) { return make_quadruped_rig(look.shape); }

ModelData make_quadruped_model(const QuadrupedLook& look, ClipLibraryRef clips) {
    const StandinRig rig = quadruped_rig_for(look);
    const float b = look.bulk;
    MeshBuilder mb;
    auto bone = [&](const char* role) { return rig.bone_for_role(role); };
    // There is no fallback for a missing role here, so the rig must supply the roles used below.
    // Only the saddle is tested first.
    auto pos = [&](const char* role) { return rig.rest_global_position(bone(role)); };
    auto limb = [&](const char* from, const char* to, float w, const glm::vec4& c, float extend = 0.0f) {
        glm::vec3 a = pos(from), z = pos(to);
        glm::vec3 dir = glm::normalize(z - a);
        // Unlike the humanoid limb, this one is lengthened at its first joint only and ends
        // exactly at the second.
        mb.box(segment_frame(a - dir * extend, z), glm::vec3(w, glm::length(z - a) + extend, w), c, bone(from));
    };
    const glm::vec3 hips = pos("hips"), chest = pos("chest"), neck = pos("neck"), head = pos("head");
    const float depth = 0.4f * b, width = 0.36f * b;
    // Body in two halves so the back can bend.
    mb.box(segment_frame(hips - glm::vec3(0, 0, 0.14f), (hips + chest) * 0.5f), glm::vec3(width, glm::length(chest - hips) * 0.5f + 0.14f, depth),
           look.coat, bone("hips"));
    // Both halves meet midway between hips and chest, each bound to its own bone. With those
    // joints 0.8 apart along z, the rear half is 0.4 + 0.14 = 0.54 long and the front 0.4 + 0.16 =
    // 0.56; the front is also slightly thicker.
    mb.box(segment_frame((hips + chest) * 0.5f, chest + glm::vec3(0, 0, 0.16f)), glm::vec3(width * 1.05f, glm::length(chest - hips) * 0.5f + 0.16f, depth * 1.08f),
           look.coat, bone("chest"));
    // Neck, head and muzzle.
    limb("neck", "head", 0.2f * b, look.coat, 0.12f);
    const glm::vec3 hc = head + glm::vec3(0, 0.02f, 0.12f);
    mb.box(MeshBuilder::at(hc), glm::vec3(0.2f * b, 0.2f, look.paws ? 0.26f : 0.34f), look.coat, bone("head"));
    // The muzzle is bound to the jaw. Its distance follows the head length so the boxes overlap:
    // the short head ends at 0.13 and its muzzle starts at 0.11, the long one ends at 0.17 with
    // the muzzle from 0.13.
    mb.box(MeshBuilder::at(hc + glm::vec3(0, -0.05f, look.paws ? 0.18f : 0.2f)), glm::vec3(0.15f * b, 0.1f, 0.14f), look.muzzle, bone("jaw"));
    mb.box(MeshBuilder::at(hc + glm::vec3(0.07f * b, 0.05f, 0.1f)), glm::vec3(0.02f, 0.03f, 0.03f), rgb(0x101010), bone("head"));
    mb.box(MeshBuilder::at(hc + glm::vec3(-0.07f * b, 0.05f, 0.1f)), glm::vec3(0.02f, 0.03f, 0.03f), rgb(0x101010), bone("head"));
    if (look.ears) {
        mb.cone(MeshBuilder::at(hc + glm::vec3(0.06f, 0.09f, -0.1f)), 0.035f, 0.1f, look.coat, bone("head"), 5);
        mb.cone(MeshBuilder::at(hc + glm::vec3(-0.06f, 0.09f, -0.1f)), 0.035f, 0.1f, look.coat, bone("head"), 5);
    }
    if (look.horns) {
        // Out to the sides, then up and forward at the tips.
        for (float side : {1.0f, -1.0f}) {
            glm::vec3 base = hc + glm::vec3(side * 0.1f * b, 0.08f, -0.06f);
            // Turned 80 degrees, the 0.16 long stub ends about 0.158 out and 0.028 up, close to
            // where the cone starts.
            mb.cylinder(MeshBuilder::at(base, {0, 0, -side * 80}), 0.055f, 0.045f, 0.16f, look.horn_color, bone("head"), 6);
            mb.cone(MeshBuilder::at(base + glm::vec3(side * 0.16f, 0.02f, 0), {-25, 0, -side * 20}), 0.045f, 0.3f, look.horn_color,
                    bone("head"), 6);
        }
    }
    if (look.hump) {
        mb.box(MeshBuilder::at(chest + glm::vec3(0, depth * 0.55f, -0.05f), {-12, 0, 0}), glm::vec3(width * 0.8f, 0.22f, 0.45f), look.mane,
               bone("chest"));
    }
    // Mane along the top of the neck.
    {
        glm::vec3 a = neck + glm::vec3(0, 0.1f, -0.02f), z = head + glm::vec3(0, 0.12f, -0.12f);
        mb.box(segment_frame(a, z), glm::vec3(0.05f, glm::length(z - a), 0.1f), look.mane, bone("neck"));
    }
    // Legs with hooves or paws.
    for (const char* leg : {"front", "hind"}) {
        for (const char* side : {".L", ".R"}) {
            std::string up = std::string(leg) + "_upper" + side, lo = std::string(leg) + "_lower" + side,
                        ft = std::string(leg) + "_foot" + side;
            // The square root makes legs thicken more slowly than the trunk: a bulk of 1.44 widens
            // them by 1.2.
            limb(up.c_str(), lo.c_str(), 0.13f * std::sqrt(b), look.coat, 0.1f);
            limb(lo.c_str(), ft.c_str(), 0.09f * std::sqrt(b), look.coat);
            glm::vec3 f = pos(ft.c_str());
            // Centred at half the joint's height and just as tall, the foot fills the space from
            // the ground at y = 0 up to the joint.
            mb.box(MeshBuilder::at(glm::vec3(f.x, f.y * 0.5f, f.z + 0.02f)), glm::vec3(0.11f, f.y, 0.13f),
                   look.paws ? look.coat : look.hoof, bone(ft.c_str()));
        }
    }
    limb("tail", "tail_tip", 0.06f, look.mane, 0.04f);
    if (bone("saddle") >= 0) {
        glm::vec3 s = pos("saddle");
        mb.box(MeshBuilder::at(s + glm::vec3(0, -0.02f, 0)), glm::vec3(width + 0.06f, 0.05f, 0.42f), look.saddle, bone("saddle"));
        mb.box(MeshBuilder::at(s + glm::vec3(0, 0.03f, -0.16f)), glm::vec3(0.3f, 0.08f, 0.06f), rgb(0x4a2a16), bone("saddle"));
        mb.box(MeshBuilder::at(s + glm::vec3(0, 0.03f, 0.16f)), glm::vec3(0.22f, 0.1f, 0.06f), rgb(0x4a2a16), bone("saddle"));
    }
    if (!clips) clips = make_quadruped_clips(rig, "Skeleton");
    return character_model("Quadruped", rig, mb.take(), clips);
}

ModelData make_bird_model(const BirdLook& look, ClipLibraryRef clips) {
    const StandinRig rig = make_bird_rig(look.size);
    // Sizes below are written for a bird of size 0.6; a size of 1.2 doubles them.
    const float s = look.size / 0.6f;
    MeshBuilder mb;
    auto bone = [&](const char* role) { return rig.bone_for_role(role); };
    auto pos = [&](const char* role) { return rig.rest_global_position(bone(role)); };
    const glm::vec3 body = pos("body"), head = pos("head"), tail = pos("tail");
    mb.box(MeshBuilder::at(body + glm::vec3(0, 0.02f, 0) * s), glm::vec3(0.2f, 0.18f, 0.34f) * s, look.feathers, bone("body"));
    mb.box(MeshBuilder::at(head + glm::vec3(0, 0.02f, 0.02f) * s), glm::vec3(0.12f, 0.12f, 0.13f) * s, look.feathers, bone("head"));
    // Cones point along local +y, so 90 degrees about x aims the beak forward along +z.
    mb.cone(MeshBuilder::at(head + glm::vec3(0, 0.01f, 0.08f) * s, {90, 0, 0}), 0.035f * s, 0.12f * s, look.beak, bone("head"), 5);
    mb.box(MeshBuilder::at(head + glm::vec3(0.062f, 0.04f, 0.04f) * s), glm::vec3(0.01f, 0.025f, 0.025f) * s, look.eyes, bone("head"));
    mb.box(MeshBuilder::at(head + glm::vec3(-0.062f, 0.04f, 0.04f) * s), glm::vec3(0.01f, 0.025f, 0.025f) * s, look.eyes, bone("head"));
    mb.box(MeshBuilder::at(tail + glm::vec3(0, 0, -0.1f) * s), glm::vec3(0.16f, 0.03f, 0.22f) * s, look.feathers, bone("tail"));
    for (const char* side : {".L", ".R"}) {
        std::string w = std::string("wing") + side, t = std::string("wing_tip") + side, l = std::string("leg") + side;
        glm::vec3 a = pos(w.c_str()), z = pos(t.c_str());
        // Taking the outward direction from the joints themselves lets one loop body serve both
        // wings.
        float dir = z.x > a.x ? 1.0f : -1.0f;
        // The box is not turned to the bone and uses only the x distance, so it relies on a rest
        // pose with wings spread along x.
        mb.box(MeshBuilder::at((a + z) * 0.5f), glm::vec3(std::fabs(z.x - a.x), 0.025f * s, 0.22f * s), look.feathers, bone(w.c_str()));
        // Shifted out by half its 0.24 width, the panel begins at the tip joint and folds there.
        mb.box(MeshBuilder::at(z + glm::vec3(dir * 0.12f, 0, -0.03f) * s), glm::vec3(0.24f * s, 0.02f * s, 0.16f * s), look.feathers,
               bone(t.c_str()));
        glm::vec3 leg = pos(l.c_str());
        mb.box(MeshBuilder::at(leg + glm::vec3(0, -0.08f, 0) * s), glm::vec3(0.02f, 0.16f, 0.02f) * s, look.beak, bone(l.c_str()));
    }
    if (!clips) clips = make_bird_clips(rig, "Skeleton");
    return character_model("Bird", rig, mb.take(), clips);
}

// Wraps a mesh as a single root node with no skin or clips. Surface, node and material are tied
// together by index 0, and shape names are read before the mesh is moved.
ModelData make_static_model(const std::string& name, MeshData mesh, const std::string& mesh_name) {
    ModelData m;
    m.name = name;
    ModelMaterial mat;
    mat.name = name;
    mat.vertex_colors = true;
    m.materials.push_back(mat);
    ModelMesh mm;
    mm.name = mesh_name;
    for (const auto& shape : mesh.blend_shapes) mm.blend_shape_names.push_back(shape.name);
    mm.surfaces.push_back({std::move(mesh), 0});
    m.meshes.push_back(std::move(mm));
    ModelNode node;
    node.name = mesh_name;
    node.kind = ModelNodeKind::Mesh;
    node.mesh = 0;
    m.nodes.push_back(node);
    return m;
}

MeshData build_wall_mesh(float length, float height, const glm::vec4& stone) {
    MeshBuilder mb;
    const float thick = 0.8f;
    mb.box(MeshBuilder::at({0, height * 0.5f, 0}), {length, height, thick}, stone);
    glm::vec4 top = stone * glm::vec4(0.85f, 0.85f, 0.85f, 1.0f);
    mb.box(MeshBuilder::at({0, height + 0.05f, 0}), {length + 0.1f, 0.1f, thick + 0.1f}, top);
    // About one merlon per 0.8 of length, rounded down but at least two, so a short wall still has
    // a gap.
    int merlons = std::max(2, static_cast<int>(length / 0.8f));
    for (int i = 0; i < merlons; ++i) {
        // Centres one merlon in each equal slot. A wall 5 long has 6 slots of 0.833, the first
        // centred at -2.083; at 55% of a slot, each merlon is 0.458 wide.
        float x = -length * 0.5f + (i + 0.5f) * length / merlons;
        // The underside lies at height + 0.1, exactly on top of the coping slab.
        mb.box(MeshBuilder::at({x, height + 0.3f, 0.2f}), {length / merlons * 0.55f, 0.4f, 0.3f}, top);
    }
    return mb.take();
}

MeshData build_tower_mesh(float height, float radius, const glm::vec4& wall, const glm::vec4& roof) {
    MeshBuilder mb;
    mb.cylinder(MeshBuilder::at({0, 0, 0}), radius * 1.08f, radius, height, wall, -1, 12);
    mb.cylinder(MeshBuilder::at({0, height, 0}), radius * 1.25f, radius * 1.25f, 0.35f, wall * glm::vec4(0.85f, 0.85f, 0.85f, 1), -1, 12);
    // The parts stack by their bases: the cap starts at the shaft's height and the cone 0.35
    // higher, at the cap's top.
    mb.cone(MeshBuilder::at({0, height + 0.35f, 0}), radius * 1.4f, radius * 1.6f, roof, -1, 12);
    mb.box(MeshBuilder::at({0, 0.6f, radius * 1.02f}), {0.7f, 1.2f, 0.12f}, rgb(0x3a2a1c));
    mb.box(MeshBuilder::at({0, height * 0.65f, radius * 0.98f}), {0.3f, 0.5f, 0.12f}, rgb(0x1c1a18));
    return mb.take();
}

MeshData build_house_mesh(const glm::vec3& size, const glm::vec4& wall, const glm::vec4& roof) {
    MeshBuilder mb;
    mb.box(MeshBuilder::at({0, size.y * 0.5f, 0}), size, wall);
    // A gable roof from two slabs leaning on each other along x.
    const float pitch = 35.0f;
    // Half the roof's span, with 0.25 of overhang past the wall. For a width of 2.6 this is 1.55,
    // giving a slab about 1.89 long and a rise of about 1.09.
    const float half = size.x * 0.5f + 0.25f;
    const float slab = half / std::cos(glm::radians(pitch));
    const float rise = half * std::tan(glm::radians(pitch));
    for (float side : {-1.0f, 1.0f}) {
        // Each slab is centred halfway between ridge and eave and slopes down outward, so the two
        // meet above x = 0 and their eaves end level with the wall top.
        Transform3 t = MeshBuilder::at({side * half * 0.5f, size.y + rise * 0.5f, 0}, {0, 0, -side * pitch});
        mb.box(t, {slab, 0.12f, size.z + 0.4f}, roof);
    }
    mb.box(MeshBuilder::at({0, size.y + rise * 0.45f, 0}), {0.1f, rise * 0.9f, size.z - 0.05f}, wall);  // gable fill
    mb.box(MeshBuilder::at({0, 0.7f, size.z * 0.5f + 0.02f}), {0.8f, 1.4f, 0.06f}, rgb(0x4a3020));
    mb.box(MeshBuilder::at({size.x * 0.3f, size.y * 0.6f, size.z * 0.5f + 0.02f}), {0.5f, 0.45f, 0.06f}, rgb(0x2a2a30));
    return mb.take();
}

MeshData build_keep_mesh(int tier) {
    // Out-of-range tiers are pulled to 1 or 8, so the size formulas and tower counts below see
    // only that range.
    tier = std::clamp(tier, 1, 8);
    if (tier == 1) return build_house_mesh({2.6f, 1.8f, 2.4f}, rgb(0xb89a6a), rgb(0xc8a84a));  // thatched hut
    MeshBuilder mb;
    const float w = 3.0f + tier * 0.35f, h = 2.0f + tier * 0.3f;
    MeshData hall = build_house_mesh({w, h, w * 0.8f}, tier >= 5 ? rgb(0xa8a29a) : rgb(0xc0a47a),
                                     tier >= 5 ? rgb(0x3c4a6a) : rgb(0x8a3a22));
    // Refers to the builder's own mesh, so appended buildings and the parts added through the
    // builder later end up in the same result. Finish using it before take().
    MeshData& out = mb.mesh();
    out.append(hall);
    // No towers at tier 2, two from 3 to 5, four from 6. The first pair stands at +z, the door
    // side, and the second at the back; at tier 3 they are at x = ±2.425, z = 1.62.
    const int towers = tier >= 6 ? 4 : tier >= 3 ? 2 : 0;
    for (int i = 0; i < towers; ++i) {
        float x = (i % 2 ? 1.0f : -1.0f) * (w * 0.5f + 0.4f);
        float z = (i < 2 ? 1.0f : -1.0f) * (w * 0.4f);
        MeshData tower = build_tower_mesh(h + 1.2f, 0.55f, rgb(0x8c8478), rgb(0x7d2f24));
        // Towers are built around the origin and moved before merging. Changing positions alone is
        // enough, as a shift leaves normals unchanged.
        for (auto& p : tower.positions) p += glm::vec3(x, 0, z);
        out.append(tower);
    }
    // A banner pole marks the hall from afar.
    mb.cylinder(MeshBuilder::at({0, h + w * 0.35f, 0}), 0.05f, 0.05f, 1.6f, rgb(0x5a4a3a), -1, 6);
    // Starts at x = 0.05, the pole's radius, and ends 0.1 below the pole's top.
    mb.box(MeshBuilder::at({0.35f, h + w * 0.35f + 1.3f, 0}), {0.6f, 0.4f, 0.03f}, rgb(0xc8302a));
    return mb.take();
}

}  // namespace eng
