#pragma once
// Reading a glTF accessor's elements with every offset, stride and count checked against its
// buffer first, so a hostile file cannot make the reader step outside it or allocate for data it
// does not hold. For the model reader only.
#include <tiny_gltf.h>

#include <cstddef>
#include <vector>

namespace eng::gltf {

// Every element of accessor `index` as `width` doubles (extra components dropped, missing ones 0;
// non-finite floats read as 0). False, with out empty, when the accessor is missing, of an unknown
// type, or reaches outside its buffer.
bool read_accessor(const tinygltf::Model& m, int index, int width, std::vector<double>& out);
// Its element count, 0 for a missing accessor.
size_t accessor_count(const tinygltf::Model& m, int index);

}  // namespace eng::gltf
