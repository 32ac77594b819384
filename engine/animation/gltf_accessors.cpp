/*
 * Turns a glTF accessor into a flat array of doubles, whatever component type and stride the file
 * stores. The element size comes from two small lookups that answer 0 for a type they do not know,
 * and that 0 becomes a refusal. The bounds of view and buffer are settled once for the whole
 * accessor, so the copy loop can then decode component by component without further checks. No
 * state is kept between calls.
 */
#include "engine/animation/gltf_accessors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::gltf {

namespace {

int component_size(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

int component_count(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
    }
}

// The bytes are copied out with memcpy because an element may start at an address not aligned for
// its type. A double holds every 32-bit integer exactly, so vertex indices pass through unchanged.
double read_component(const unsigned char* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return std::isfinite(f) ? f : 0.0;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? p[0] / 255.0 : p[0];
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            int8_t v;
            std::memcpy(&v, p, 1);
            // Signed values reach one step further below zero than above it: -128 / 127 is about
            // -1.008, so the result is clamped to -1.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_INT: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default: return 0.0;
    }
}

constexpr size_t MAX_UNBACKED_ELEMENTS = 1u << 16;

}  // namespace

bool read_accessor(const tinygltf::Model& m, int index, int width, std::vector<double>& out) {
    out.clear();
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) return false;
    const auto& acc = m.accessors[index];
    const int csize = component_size(acc.componentType);
    const int ccount = component_count(acc.type);
    // The cap on count also bounds the count * width allocation below: at width 16 it is at most
    // 2^30 doubles.
    if (csize == 0 || ccount == 0 || acc.count > (1u << 26)) return false;
    const size_t elem = static_cast<size_t>(csize) * ccount;
    if (acc.bufferView < 0) {
        // All zeros, as the format says; nothing backs the count, so keep it small.
        if (acc.count > MAX_UNBACKED_ELEMENTS) return false;
        out.assign(acc.count * width, 0.0);
        return true;
    }
    if (acc.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
    const auto& view = m.bufferViews[acc.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return false;
    const auto& data = m.buffers[view.buffer].data;
    const size_t stride = view.byteStride ? view.byteStride : elem;
    // Checked before allocating, so a count the buffer cannot hold costs nothing. Each step
    // compares against what is left, so no sum of hostile offsets can wrap around.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) return false;
    if (acc.byteOffset > view.byteLength || stride < elem) return false;
    const size_t room = view.byteLength - acc.byteOffset;
    // The last element needs elem bytes, not a whole stride. With elem 12, stride 16 and room 44,
    // (44 - 12) / 16 is 2, so 3 elements fit and the last ends at byte 44. Testing elem > room
    // first keeps room - elem from wrapping.
    if (acc.count > 0 && (elem > room || acc.count - 1 > (room - elem) / stride)) return false;
    const size_t start = view.byteOffset + acc.byteOffset;
    out.assign(acc.count * width, 0.0);
    for (size_t i = 0; i < acc.count; ++i) {
        const unsigned char* p = data.data() + start + stride * i;
        // Output slots beyond the stored components keep the 0 from assign, so a VEC3 read at
        // width 4 gives x, y, z, 0.
        for (int c = 0; c < std::min(ccount, width); ++c)
            out[i * width + c] = read_component(p + c * csize, acc.componentType, acc.normalized);
    }
    return true;
}

size_t accessor_count(const tinygltf::Model& m, int index) {
    return index >= 0 && index < static_cast<int>(m.accessors.size()) ? m.accessors[index].count : 0;
}

}  // namespace eng::gltf
