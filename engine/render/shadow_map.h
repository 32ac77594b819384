#pragma once
#include <cstdint>

namespace eng {

// The sun's depth texture, sampled with depth comparison. Always exists once made (1x1 while no
// sun casts), so the shadow sampler of every program has a depth texture behind it.
class ShadowMap {
public:
    ~ShadowMap();
    // (Re)makes the texture when the size changes; false with a log line on failure.
    bool ensure(int size);
    void bind_for_drawing();
    std::uint32_t texture() const { return texture_; }
    int size() const { return size_; }

private:
    void release();
    int size_ = 0;
    std::uint32_t fbo_ = 0, texture_ = 0;
};

}  // namespace eng
