/*
 * Converts a binary glTF file, or its bytes in memory, into the engine's ModelData. The bytes go
 * through tinygltf, then a Reader checks the node tree, copies materials, meshes and skins, walks
 * the scene into a flat list of model nodes, and finally builds the animation clips. Later passes
 * use what earlier ones stored: placing nodes needs the skins, and track paths need the placed
 * nodes. Joint nodes turn into bones of a rig, and skinned meshes move under their skeleton. A
 * failure of the whole model is logged and gives nullopt, while an unusable primitive or channel
 * is just left out.
 */
#include "engine/animation/gltf_reader.h"

#include <tiny_gltf.h>

#include "engine/animation/gltf_accessors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Textures are not used by the game's models; skip decoding them.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Returning true reports success to the loader; false would make it fail the model over an
    // image nobody needs.
    return true;
}

using gltf::accessor_count;
using gltf::read_accessor;

// Deeper node trees are refused; real models nest a few dozen levels.
constexpr int MAX_NODE_DEPTH = 512;
// Joint indices are stored as unsigned bytes or shorts.
constexpr double MAX_JOINT_INDEX = 65535.0;

// A node carries either a full matrix or separate translation, rotation and scale; the matrix wins
// when it has 16 values. Parts that are absent or of the wrong length keep the BonePose defaults.
Transform3 node_transform(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 mat;
        // glTF and glm both store matrices by column, so i / 4 picks the column and i % 4 the row:
        // value 12 lands in mat[3][0], the x of the translation.
        for (int i = 0; i < 16; ++i) mat[i / 4][i % 4] = static_cast<float>(n.matrix[i]);
        return Transform3::from_mat4(mat);
    }
    BonePose p;
    if (n.translation.size() == 3) p.position = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
    if (n.rotation.size() == 4) {
        // glTF stores a quaternion as x, y, z, w, but this glm constructor takes w first, hence
        // index 3 before 0.
        glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                    static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
        float len = glm::length(q);
        // A zero quaternion cannot be normalized, and dividing by its length would spread NaN
        // through the transform, so it becomes the identity.
        p.rotation = len > 1e-12f ? q / len : glm::quat(1, 0, 0, 0);
    }
    if (n.scale.size() == 3) p.scale = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
    return p.to_transform();
}

// Holds the state of one conversion. run() moves the result out at the end, so a Reader serves for
// a single run. It keeps a reference to the tinygltf model, which must outlive it.
class Reader {
public:
    Reader(const tinygltf::Model& m, std::string name) : m_(m) { out_.name = std::move(name); }

    // The order of the passes is part of the design. Surfaces check their material against
    // out_.materials, skins walk parent_, add_node reads joint_skin_, and clips look up the model
    // nodes that add_node created.
    std::optional<ModelData> run() {
        const size_t n = m_.nodes.size();
        parent_.assign(n, -1);
        for (size_t i = 0; i < n; ++i) {
            for (int c : m_.nodes[i].children) {
                // Accepting a child just once gives each node at most one parent, so parent_ can
                // hold a single index. A child listed twice is refused too. Longer loops, such as
                // 0 -> 1 -> 0, pass this test and are caught by tree_depth_ok.
                if (c < 0 || c >= static_cast<int>(n) || parent_[c] != -1 || c == static_cast<int>(i)) {
                    log_error(strformat("model %s: bad node tree at node %d", out_.name.c_str(), c));
                    return std::nullopt;
                }
                parent_[c] = static_cast<int>(i);
            }
        }
        // Must pass before anything follows parent_ upwards or recurses through children: those
        // walks have no limit of their own and rely on the tree being finite and shallow.
        if (!tree_depth_ok()) {
            log_error(strformat("model %s: node tree has a cycle or is deeper than %d", out_.name.c_str(), MAX_NODE_DEPTH));
            return std::nullopt;
        }
        read_materials();
        read_meshes();
        read_skins();
        std::vector<int> roots = scene_roots();
        for (int r : roots) add_node(r, -1);
        read_clips();
        // out_ is a member, so without the explicit move the whole model would be copied into the
        // optional.
        return std::move(out_);
    }

private:
    // Depth of every node, each worked out once (linear in the node count); false on a cycle
    // or a tree too deep to walk recursively.
    bool tree_depth_ok() const {
        std::vector<int> depth(parent_.size(), -1);
        std::vector<int> chain;
        for (size_t i = 0; i < parent_.size(); ++i) {
            chain.clear();
            int n = static_cast<int>(i);
            // Climbs until it meets a node whose depth is known or passes a root. The nodes on the
            // way are kept in chain, so later climbs stop at them.
            while (n >= 0 && depth[n] < 0) {
                if (chain.size() > static_cast<size_t>(MAX_NODE_DEPTH)) return false;  // also ends a cycle
                chain.push_back(n);
                n = parent_[n];
            }
            // Going back down the chain, depth grows by one per node. For a chain 5, 3, 0 ending
            // above root 0, d starts at -1 and nodes 0, 3 and 5 get 0, 1 and 2. If the climb
            // stopped at a node of depth 4, the next one down gets 5.
            int d = n >= 0 ? depth[n] : -1;
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                depth[*it] = ++d;
                if (d > MAX_NODE_DEPTH) return false;
            }
        }
        return true;
    }

    // Picks where the walk starts: the nodes of the default scene, or of scene 0 when no default
    // is set. If that scene does not exist, the parentless nodes are used. A scene entry that has
    // a parent is dropped, because the walk reaches it through that parent if at all.
    std::vector<int> scene_roots() const {
        std::vector<int> roots;
        int s = m_.defaultScene >= 0 ? m_.defaultScene : 0;
        if (s < static_cast<int>(m_.scenes.size())) {
            for (int r : m_.scenes[s].nodes) {
                if (r >= 0 && r < static_cast<int>(m_.nodes.size()) && parent_[r] == -1) roots.push_back(r);
            }
        } else {
            for (size_t i = 0; i < m_.nodes.size(); ++i) {
                if (parent_[i] == -1) roots.push_back(static_cast<int>(i));
            }
        }
        return roots;
    }

    // Bones, followers and animation paths get their names here, so one node must give the same
    // name at each call. A track finds its bone by this name; an unnamed node 7 is "Node7" in the
    // rig and in the path alike.
    std::string node_name(int i) const {
        const auto& nm = m_.nodes[i].name;
        return nm.empty() ? strformat("Node%d", i) : nm;
    }

    // Adds one entry per glTF material, in file order, so a primitive's material index can be used
    // on out_.materials directly.
    void read_materials() {
        for (const auto& mat : m_.materials) {
            ModelMaterial mm;
            mm.name = mat.name;
            const auto& pbr = mat.pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() == 4)
                mm.albedo = glm::vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2], pbr.baseColorFactor[3]);
            mm.roughness = static_cast<float>(pbr.roughnessFactor);
            mm.metallic = static_cast<float>(pbr.metallicFactor);
            if (mat.emissiveFactor.size() == 3)
                mm.emission = glm::vec3(mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]);
            mm.double_sided = mat.doubleSided;
            // The other alpha modes, including cut-out "MASK", count as opaque here.
            mm.transparent = mat.alphaMode == "BLEND";
            mm.unshaded = mat.extensions.count("KHR_materials_unlit") > 0;
            out_.materials.push_back(std::move(mm));
        }
    }

    // Runs after read_materials, since it checks material indices against out_.materials and marks
    // materials whose surfaces carry vertex colors.
    void read_meshes() {
        for (const auto& mesh : m_.meshes) {
            ModelMesh mm;
            mm.name = mesh.name;
            size_t target_count = 0;
            // Primitives of one mesh may list different numbers of targets. Names are made for the
            // longest list, so a target index in any primitive has a name.
            for (const auto& prim : mesh.primitives) target_count = std::max(target_count, prim.targets.size());
            mm.blend_shape_names = target_names(mesh, target_count);
            for (const auto& prim : mesh.primitives) {
                if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;  // points and lines unused
                ModelSurface surf;
                // A material index outside the list becomes -1, which stands for no material and
                // is tested before the access below.
                surf.material = prim.material >= 0 && prim.material < static_cast<int>(out_.materials.size()) ? prim.material : -1;
                if (read_surface(prim, mm.blend_shape_names, surf.geometry)) {
                    // The flag sits on the material, so one colored surface switches it on for the
                    // other surfaces that share the material.
                    if (surf.material >= 0 && !surf.geometry.colors.empty()) out_.materials[surf.material].vertex_colors = true;
                    mm.surfaces.push_back(std::move(surf));
                } else {
                    log_warning(strformat("model %s: skipped unusable mesh %s", out_.name.c_str(), mesh.name.c_str()));
                }
            }
            // Pushed even when no surface was usable: nodes refer to meshes by glTF index, and
            // leaving one out would shift the ones after it.
            out_.meshes.push_back(std::move(mm));
        }
    }

    static std::vector<std::string> target_names(const tinygltf::Mesh& mesh, size_t count) {
        std::vector<std::string> names;
        if (mesh.extras.Has("targetNames") && mesh.extras.Get("targetNames").IsArray()) {
            const auto& arr = mesh.extras.Get("targetNames");
            for (size_t i = 0; i < arr.ArrayLen(); ++i)
                names.push_back(arr.Get(static_cast<int>(i)).IsString() ? arr.Get(static_cast<int>(i)).Get<std::string>() : "");
        }
        // The name list comes from free-form extras and may be shorter or longer than the real
        // targets. Resizing cuts the surplus and adds empty names, which the loop then fills: with
        // 3 targets and only "smile" given, the result is smile, shape1, shape2.
        names.resize(count);
        for (size_t i = 0; i < count; ++i) {
            if (names[i].empty()) names[i] = strformat("shape%d", static_cast<int>(i));
        }
        return names;
    }

    // Gives -1 for a missing attribute, which read_accessor refuses. That makes POSITION required,
    // while stream treats -1 as simply absent.
    int attribute(const tinygltf::Primitive& prim, const char* name) const {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    }

    // Fills g from one primitive. On false g may be half filled, and the caller throws the surface
    // away. The single buf is reused by each read, so its values must be stored before the next
    // read_accessor call.
    bool read_surface(const tinygltf::Primitive& prim, const std::vector<std::string>& shape_names, MeshData& g) {
        std::vector<double> buf;
        int pos = attribute(prim, "POSITION");
        if (!read_accessor(m_, pos, 3, buf)) return false;
        const size_t vc = accessor_count(m_, pos);
        g.positions.resize(vc);
        for (size_t i = 0; i < vc; ++i) g.positions[i] = glm::vec3(buf[i * 3], buf[i * 3 + 1], buf[i * 3 + 2]);

        // Reads an optional vertex attribute. Absent is fine and leaves the array empty; present
        // but unreadable, or with a count other than vc, fails the surface. The equal count is
        // what lets store() index buf up to vc.
        auto stream = [&](const char* name, int width, auto&& store) {
            int a = attribute(prim, name);
            if (a < 0) return true;
            if (accessor_count(m_, a) != vc || !read_accessor(m_, a, width, buf)) return false;
            store();
            return true;
        };
        // The ok && chain stops at the first attribute that fails, so later ones are not read for
        // a surface that will be dropped.
        bool ok = stream("NORMAL", 3, [&] {
            g.normals.resize(vc);
            for (size_t i = 0; i < vc; ++i) g.normals[i] = glm::vec3(buf[i * 3], buf[i * 3 + 1], buf[i * 3 + 2]);
        });
        ok = ok && stream("TEXCOORD_0", 2, [&] {
            g.uvs.resize(vc);
            for (size_t i = 0; i < vc; ++i) g.uvs[i] = glm::vec2(buf[i * 2], buf[i * 2 + 1]);
        });
        ok = ok && stream("COLOR_0", 4, [&] {
            int a = attribute(prim, "COLOR_0");
            // read_accessor fills a missing fourth component with 0, which would make RGB colors
            // fully transparent, so alpha is set to 1 for VEC3 data.
            bool rgb = m_.accessors[a].type == TINYGLTF_TYPE_VEC3;
            g.colors.resize(vc);
            for (size_t i = 0; i < vc; ++i)
                g.colors[i] = glm::vec4(buf[i * 4], buf[i * 4 + 1], buf[i * 4 + 2], rgb ? 1.0 : buf[i * 4 + 3]);
        });
        // Joint indices must be whole numbers a joint list can hold; any other value (negative,
        // fractional, huge, from a float or signed accessor) makes the surface unusable.
        bool joints_ok = true;
        // The store callback returns nothing, so a bad index is reported through joints_ok, tested
        // right after. These values are still positions in the skin's joint list; add_skinned_mesh
        // turns them into bone indices.
        ok = ok && stream("JOINTS_0", 4, [&] {
            g.joints.resize(vc);
            for (size_t i = 0; i < vc * 4; ++i) {
                const double d = buf[i];
                if (!(d >= 0.0 && d <= MAX_JOINT_INDEX && d == std::floor(d))) {
                    joints_ok = false;
                    return;
                }
                g.joints[i / 4][static_cast<int>(i % 4)] = static_cast<uint32_t>(d);
            }
        });
        if (!joints_ok) return false;
        ok = ok && stream("WEIGHTS_0", 4, [&] {
            g.weights.resize(vc);
            for (size_t i = 0; i < vc; ++i) {
                glm::vec4 w(buf[i * 4], buf[i * 4 + 1], buf[i * 4 + 2], buf[i * 4 + 3]);
                // Clamping comes before the sum so that negative weights cannot cancel others out.
                // Weights 0.5, 0.5, 0.5, 0 sum to 1.5 and become a third each. A vertex with no
                // weight at all is tied fully to its first joint, which avoids dividing by zero.
                w = glm::clamp(w, glm::vec4(0.0f), glm::vec4(1.0f));
                float sum = w.x + w.y + w.z + w.w;
                g.weights[i] = sum > 1e-6f ? w / sum : glm::vec4(1, 0, 0, 0);
            }
        });
        if (!ok) return false;
        // Joints without weights, or weights without joints, are of no use for skinning. Both
        // arrays are either empty or vc long, so a size difference means one is absent, and both
        // are cleared.
        if (g.joints.size() != g.weights.size()) {
            g.joints.clear();
            g.weights.clear();
        }

        if (prim.indices >= 0) {
            if (!read_accessor(m_, prim.indices, 1, buf)) return false;
            g.indices.reserve(buf.size());
            for (double d : buf) {
                // Checked here so that later code can use the indices on the vertex arrays without
                // testing them. One index outside 0 to vc - 1 refuses the whole surface.
                if (d < 0 || d >= static_cast<double>(vc)) return false;
                g.indices.push_back(static_cast<uint32_t>(d));
            }
        } else {
            // Without an index list the vertices are taken in order, three per triangle, so the
            // result is indexed either way.
            for (size_t i = 0; i < vc; ++i) g.indices.push_back(static_cast<uint32_t>(i));
        }
        // Integer division drops an incomplete last triangle: 8 indices become 6.
        g.indices.resize(g.indices.size() / 3 * 3);

        for (size_t t = 0; t < prim.targets.size() && t < shape_names.size(); ++t) {
            BlendShapeOffsets shape;
            shape.name = shape_names[t];
            // As with stream, a missing target attribute leaves dst empty and counts as success,
            // while a count other than vc refuses the surface.
            auto read_offsets = [&](const char* name, std::vector<glm::vec3>& dst) {
                auto it = prim.targets[t].find(name);
                if (it == prim.targets[t].end()) return true;
                if (accessor_count(m_, it->second) != vc || !read_accessor(m_, it->second, 3, buf)) return false;
                dst.resize(vc);
                for (size_t i = 0; i < vc; ++i) dst[i] = glm::vec3(buf[i * 3], buf[i * 3 + 1], buf[i * 3 + 2]);
                return true;
            };
            if (!read_offsets("POSITION", shape.position_offsets) || !read_offsets("NORMAL", shape.normal_offsets)) return false;
            g.blend_shapes.push_back(std::move(shape));
        }
        if (g.normals.empty()) g.compute_flat_normals();
        return true;
    }

    // Builds a rig per skin and records in joint_skin_ which skin owns each joint node. One entry
    // is pushed to skins_ and out_.skins for each glTF skin, even an empty one, so glTF skin
    // indices stay valid for both.
    void read_skins() {
        joint_skin_.assign(m_.nodes.size(), -1);
        for (size_t s = 0; s < m_.skins.size(); ++s) {
            const auto& skin = m_.skins[s];
            SkinInfo info;
            std::set<int> members;
            for (int j : skin.joints) {
                if (j < 0 || j >= static_cast<int>(m_.nodes.size()) || members.count(j)) continue;
                members.insert(j);
            }
            std::vector<double> ibm;
            // The matrices are used only if there is one per listed joint, which keeps ibm[j * 16
            // + k] in range below. Otherwise the ones worked out from the rest pose stay in place.
            bool have_ibm = skin.inverseBindMatrices >= 0 && read_accessor(m_, skin.inverseBindMatrices, 16, ibm) &&
                            accessor_count(m_, skin.inverseBindMatrices) >= skin.joints.size();
            // Bones in parent-first order; the skin's joint list may be in any order.
            std::vector<int> order;
            std::function<int(int)> depth = [&](int node) {
                int d = 0;
                // Counts the joints of this skin above the node, not the nodes. A joint has more
                // of them than its parent joint, so sorting by this number puts parents first, and
                // info.node_to_bone knows the parent bone when a child asks for it.
                for (int p = parent_[node]; p >= 0; p = parent_[p]) d += members.count(p) ? 1 : 0;
                return d;
            };
            std::vector<int> sorted(members.begin(), members.end());
            std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return depth(a) < depth(b); });
            for (int node : sorted) {
                if (joint_skin_[node] != -1) continue;  // shared joints belong to the first skin
                int parent_bone = -1;
                Transform3 between;  // non-joint nodes between this joint and its parent joint
                for (int p = parent_[node]; p >= 0; p = parent_[p]) {
                    if (members.count(p)) {
                        auto it = info.node_to_bone.find(p);
                        parent_bone = it == info.node_to_bone.end() ? -1 : it->second;
                        break;
                    }
                    // The walk goes upwards, so each node found is multiplied on the left. For
                    // joint J under plain nodes A and then B below the parent joint, between
                    // becomes B * A, and the rest pose B * A * J.
                    between = node_transform(m_.nodes[p]) * between;
                }
                // A root bone hangs straight from the skeleton node, placed at its own parent.
                Transform3 rest = parent_bone >= 0 ? between * node_transform(m_.nodes[node]) : node_transform(m_.nodes[node]);
                int b = info.rig.add(node_name(node), parent_bone, BonePose::from_transform(rest));
                info.node_to_bone[node] = b;
                joint_skin_[node] = static_cast<int>(s);
            }
            // Skin joint index -> bone index, and inverse binds per bone.
            info.joint_to_bone.assign(skin.joints.size(), 0);
            ModelSkin ms;
            ms.rig = info.rig;
            ms.inverse_binds.assign(info.rig.bones.size(), glm::mat4(1.0f));
            std::vector<Transform3> rests = info.rig.global_rests();
            // Default inverse binds come from the rest pose, so a skin without usable matrices is
            // bound as it rests. Matrices from the file replace them joint by joint below.
            for (size_t b = 0; b < rests.size(); ++b) ms.inverse_binds[b] = rests[b].inverse().to_mat4();
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                auto it = info.node_to_bone.find(skin.joints[j]);
                if (it == info.node_to_bone.end()) continue;
                info.joint_to_bone[j] = static_cast<uint32_t>(it->second);
                if (have_ibm) {
                    glm::mat4 mat;
                    for (int k = 0; k < 16; ++k) mat[k / 4][k % 4] = static_cast<float>(ibm[j * 16 + k]);
                    ms.inverse_binds[it->second] = mat;
                }
            }
            info.skin_index = static_cast<int>(out_.skins.size());
            out_.skins.push_back(std::move(ms));
            skins_.push_back(std::move(info));
        }
    }

    // Adds glTF node i (and its subtree) under model node `parent`.
    void add_node(int i, int parent) {
        const auto& n = m_.nodes[i];
        int js = joint_skin_[i];
        if (js >= 0) {
            // Called for each joint reached, but only the first call for a skin adds a skeleton
            // node. It has to come before the loop, which reads model_node as the followers'
            // parent.
            place_skeleton(js, parent);
            // Joint nodes become bones; their non-joint children follow the bone.
            for (int c : n.children) {
                if (joint_skin_[c] >= 0) {
                    // The child joint gets the same model parent, since its place in the hierarchy
                    // is already held by the rig. The call still matters: it may belong to another
                    // skin, and its own children need followers.
                    add_node(c, parent);
                    continue;
                }
                // A plain node under a joint, such as a held item, needs a model node that moves
                // with the bone. The follower names that bone and the child is added beneath it
                // with its own local transform.
                ModelNode att;
                att.name = node_name(c) + "Follower";
                att.parent = skins_[js].model_node;
                att.kind = ModelNodeKind::Follower;
                att.bone = node_name(i);
                out_.nodes.push_back(att);
                add_plain(c, static_cast<int>(out_.nodes.size()) - 1);
            }
            return;
        }
        add_plain(i, parent);
    }

    // Adds the skeleton node of skin s once; model_node staying at -1 marks it as not yet placed.
    void place_skeleton(int s, int parent) {
        SkinInfo& info = skins_[s];
        if (info.model_node >= 0) return;
        ModelNode sk;
        sk.name = m_.skins[s].name.empty() ? (s == 0 ? std::string("Skeleton") : strformat("Skeleton%d", s)) : m_.skins[s].name;
        sk.parent = parent;
        sk.kind = ModelNodeKind::Skeleton;
        sk.skin = info.skin_index;
        out_.nodes.push_back(sk);
        info.model_node = static_cast<int>(out_.nodes.size()) - 1;
        // The walk may meet a skinned mesh before any joint of its skin. Such meshes wait in
        // pending_skinned_ and are added here, now that model_node gives them a parent.
        for (auto& [mesh_node, mesh] : pending_skinned_[s]) add_skinned_mesh(mesh_node, mesh, s);
        pending_skinned_[s].clear();
    }

    // Adds a node that is not a joint, then its subtree. The mesh index is valid for out_.meshes
    // because read_meshes keeps one entry per glTF mesh.
    void add_plain(int i, int parent) {
        const auto& n = m_.nodes[i];
        const bool has_mesh = n.mesh >= 0 && n.mesh < static_cast<int>(out_.meshes.size());
        const bool skinned = has_mesh && n.skin >= 0 && n.skin < static_cast<int>(skins_.size());
        if (skinned) {
            // Skinned meshes ignore their own placement: they go under their skeleton.
            if (skins_[n.skin].model_node >= 0) {
                add_skinned_mesh(i, n.mesh, n.skin);
            } else {
                pending_skinned_[n.skin].push_back({i, n.mesh});
            }
            // A skinned leaf needs nothing more than its mesh node. One with children also gets a
            // plain node, without the mesh, so that the children keep their placement.
            if (n.children.empty()) return;
        }
        ModelNode node;
        node.name = node_name(i);
        node.parent = parent;
        node.local = node_transform(n);
        if (has_mesh && !skinned) {
            node.kind = ModelNodeKind::Mesh;
            node.mesh = n.mesh;
        }
        out_.nodes.push_back(node);
        // Kept as an index, not a reference: the recursive calls grow out_.nodes, which may move
        // its elements.
        int me = static_cast<int>(out_.nodes.size()) - 1;
        gltf_to_model_[i] = me;
        for (int c : n.children) add_node(c, me);
    }

    void add_skinned_mesh(int gltf_node, int mesh, int s) {
        ModelNode node;
        node.name = node_name(gltf_node);
        node.parent = skins_[s].model_node;
        node.kind = ModelNodeKind::Mesh;
        node.mesh = mesh;
        node.skin = skins_[s].skin_index;
        // Joint indices in the surfaces refer to the skin's joint list; remap to bones once.
        if (remapped_meshes_.insert(mesh).second)
        for (auto& surf : out_.meshes[mesh].surfaces) {
            for (auto& j : surf.geometry.joints) {
                for (int k = 0; k < 4; ++k) {
                    uint32_t v = j[k];
                    // An index past the end of the joint list falls back to bone 0, so it cannot
                    // point outside the rig.
                    j[k] = v < skins_[s].joint_to_bone.size() ? skins_[s].joint_to_bone[v] : 0;
                }
            }
        }
        out_.nodes.push_back(node);
        // Kept apart from gltf_to_model_, because a skinned node with children has two model
        // nodes: the plain one and the one holding the mesh.
        skinned_mesh_node_[gltf_node] = static_cast<int>(out_.nodes.size()) - 1;
    }

    // Runs last, since track paths are built from nodes already placed. A channel that is
    // malformed or has no target in the model is skipped, and the rest of its clip is still read.
    void read_clips() {
        std::vector<double> times, values;
        for (size_t a = 0; a < m_.animations.size(); ++a) {
            const auto& anim = m_.animations[a];
            auto clip = std::make_shared<Clip>(0.0f);
            float length = 0.0f;
            for (const auto& ch : anim.channels) {
                if (ch.sampler < 0 || ch.sampler >= static_cast<int>(anim.samplers.size())) continue;
                if (ch.target_node < 0 || ch.target_node >= static_cast<int>(m_.nodes.size())) continue;
                const auto& smp = anim.samplers[ch.sampler];
                if (!read_accessor(m_, smp.input, 1, times)) continue;
                Interpolation interp = smp.interpolation == "STEP"          ? Interpolation::Step
                                       : smp.interpolation == "CUBICSPLINE" ? Interpolation::Cubic
                                                                            : Interpolation::Linear;
                // CUBICSPLINE output stores three values per key: in-tangent, value, out-tangent.
                // Only the middle one is read, hence three per key and an offset of 1.
                const size_t per_key = interp == Interpolation::Cubic ? 3 : 1;
                const size_t value_offset = interp == Interpolation::Cubic ? 1 : 0;  // skip in-tangent
                if (ch.target_path == "weights") {
                    add_weight_tracks(*clip, ch.target_node, smp.output, times, per_key, value_offset, interp);
                } else {
                    TrackKind kind;
                    int width;
                    if (ch.target_path == "translation") {
                        kind = TrackKind::Position, width = 3;
                    } else if (ch.target_path == "rotation") {
                        kind = TrackKind::Rotation, width = 4;
                    } else if (ch.target_path == "scale") {
                        kind = TrackKind::Scale, width = 3;
                    } else {
                        continue;
                    }
                    // The size test covers the largest index used below. Two cubic rotation keys
                    // need 2 * 3 * 4 = 24 doubles, and key 1 is read from (1 * 3 + 1) * 4 = 16 up
                    // to 19.
                    if (!read_accessor(m_, smp.output, width, values) || values.size() < times.size() * per_key * width) continue;
                    std::string path = target_path(ch.target_node);
                    if (path.empty()) continue;
                    int t = clip->append_track(kind, path, interp);
                    for (size_t k = 0; k < times.size(); ++k) {
                        const double* v = &values[(k * per_key + value_offset) * width];
                        glm::vec4 val = kind == TrackKind::Rotation ? glm::vec4(v[0], v[1], v[2], v[3])
                                                                    : glm::vec4(v[0], v[1], v[2], 0.0);
                        if (kind == TrackKind::Rotation) {
                            float len = glm::length(val);
                            // Rotations are made unit length, and a zero one becomes the identity,
                            // here in x, y, z, w order with w last.
                            val = len > 1e-12f ? val / len : glm::vec4(0, 0, 0, 1);
                        }
                        clip->set_key(t, static_cast<float>(times[k]), val);
                    }
                }
                // The clip lasts until the latest key among its channels. Channels skipped by a
                // continue above do not lengthen it.
                for (double tm : times) length = std::max(length, static_cast<float>(tm));
            }
            clip->set_length(length);
            std::string name = anim.name.empty() ? strformat("clip%d", static_cast<int>(a)) : anim.name;
            out_.clips.emplace_back(name, clip);
        }
    }

    // One weights channel drives all shapes of a mesh at once, so it is split into a track per
    // shape. Nothing is added if the node has no mesh, the values are too few, or the node is not
    // in the model.
    void add_weight_tracks(Clip& clip, int node, int output, const std::vector<double>& times, size_t per_key,
                           size_t value_offset, Interpolation interp) {
        const auto& n = m_.nodes[node];
        if (n.mesh < 0 || n.mesh >= static_cast<int>(out_.meshes.size())) return;
        const auto& names = out_.meshes[n.mesh].blend_shape_names;
        std::vector<double> values;
        if (names.empty() || !read_accessor(m_, output, 1, values)) return;
        const size_t shapes = names.size();
        if (values.size() < times.size() * per_key * shapes) return;
        auto it = skinned_mesh_node_.find(node);
        // The skinned mesh node is looked up first, because a skinned node's plain twin has no
        // mesh and so no shapes to drive.
        int model_node = it != skinned_mesh_node_.end() ? it->second : gltf_to_model_.count(node) ? gltf_to_model_[node] : -1;
        if (model_node < 0) return;
        std::string base = out_.node_path(model_node);
        for (size_t s = 0; s < shapes; ++s) {
            int t = clip.append_track(TrackKind::BlendShape, base + ":" + names[s], interp);
            // Values run key by key, with a weight for each shape inside a key. With 3 shapes and
            // linear keys, shape 1 of key 2 is at (2 * 1 + 0) * 3 + 1 = 7. For cubic keys the
            // in-tangents of all shapes come first, which value_offset steps over.
            for (size_t k = 0; k < times.size(); ++k)
                clip.set_weight_key(t, static_cast<float>(times[k]), static_cast<float>(values[(k * per_key + value_offset) * shapes + s]));
        }
    }

    // A joint is addressed as a bone, by its skeleton's path, a colon and the bone name; a plain
    // node by its own path. Empty means the node has no place in the model, and the caller then
    // drops the track.
    std::string target_path(int node) {
        int js = joint_skin_[node];
        if (js >= 0) {
            if (skins_[js].model_node < 0) return {};
            return out_.node_path(skins_[js].model_node) + ":" + node_name(node);
        }
        auto it = gltf_to_model_.find(node);
        return it == gltf_to_model_.end() ? std::string() : out_.node_path(it->second);
    }

    // What the later passes need to know about a skin. node_to_bone maps glTF node indices to
    // bones, joint_to_bone maps positions in the skin's joint list to bones, and model_node is -1
    // until place_skeleton has run.
    struct SkinInfo {
        Rig rig;
        std::map<int, int> node_to_bone;
        std::vector<uint32_t> joint_to_bone;
        int skin_index = -1;
        int model_node = -1;
    };

    const tinygltf::Model& m_;
    ModelData out_;
    // Parent of each glTF node, -1 for a root; filled by run() before the other passes.
    std::vector<int> parent_;
    // Owning skin of each glTF node, -1 if it is no joint. It has one entry per node, so a valid
    // node index needs no further check.
    std::vector<int> joint_skin_;
    std::vector<SkinInfo> skins_;
    std::map<int, int> gltf_to_model_;
    std::map<int, int> skinned_mesh_node_;
    std::set<int> remapped_meshes_;
    // Keyed by skin; each pair is the glTF node and its mesh index.
    std::map<int, std::vector<std::pair<int, int>>> pending_skinned_;
};

// Exceptions thrown while reading, such as a failed allocation, end here as a logged nullopt, so
// callers have one kind of failure to handle.
std::optional<ModelData> convert(const tinygltf::Model& model, const std::string& name) {
    try {
        return Reader(model, name).run();
    } catch (const std::exception& e) {
        log_error(strformat("model %s: cannot be read (%s)", name.c_str(), e.what()));
        return std::nullopt;
    }
}

}  // namespace

std::optional<ModelData> read_glb_memory(std::span<const uint8_t> bytes, const std::string& name) {
    // The loader takes the length as an unsigned int. A larger size would be cut short by the cast
    // below, so it is refused first.
    if (bytes.size() < 20 || bytes.size() > 0xffffffffu) {
        log_error("model " + name + ": not a glTF binary");
        return std::nullopt;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skip_image, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    // An exception from the loader leaves ok false and puts its text in err, so it is reported
    // like an ordinary parse error.
    try {
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        log_error(strformat("model %s: not a valid glTF binary (%s)", name.c_str(), err.c_str()));
        return std::nullopt;
    }
    return convert(model, name);
}

std::optional<ModelData> read_glb_file(const std::string& path) {
    // Opening at the end lets tellg give the file size straight away; seekg(0) below goes back
    // before reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        log_error("model " + path + ": cannot be opened");
        return std::nullopt;
    }
    // Sized before reading, so a huge or endless file is refused without being read.
    const std::streamoff size = in.tellg();
    // tellg gives -1 when it fails, so the sign is tested before the cast to unsigned.
    if (size < 0 || static_cast<uint64_t>(size) > MAX_GLB_FILE_BYTES) {
        log_error(strformat("model %s: larger than %llu MiB, not read", path.c_str(),
                            static_cast<unsigned long long>(MAX_GLB_FILE_BYTES >> 20)));
        return std::nullopt;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and is then refused by read_glb_memory for being too short.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        log_error("model " + path + ": cannot be read");
        return std::nullopt;
    }
    return read_glb_memory(bytes, path);
}

}  // namespace eng
