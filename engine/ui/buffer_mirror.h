#pragma once
// The CPU copy of what was last sent to a GPU buffer: finds which parts of
// new contents differ, so a frame uploads only those.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class BufferMirror {
public:
    // Compared in blocks of this many bytes; changed neighbouring blocks send as one range.
    static constexpr size_t BLOCK_BYTES = 4096;

    struct Range {
        size_t offset = 0, bytes = 0;
    };

    // Takes the new contents and returns the ranges that differ from the last
    // contents taken. When they outgrow the capacity, `needs_new_storage()` is
    // true and the one range is everything: the GPU buffer must be made anew
    // with `capacity()` bytes.
    const std::vector<Range>& update(const void* data, size_t bytes);
    bool needs_new_storage() const { return grew_; }
    size_t capacity() const { return capacity_; }
    size_t size() const { return copy_.size(); }
    // Bytes in the ranges of the last update.
    size_t changed_bytes() const;
    // Forgets the copy: the next update sends everything (the GPU buffer was lost).
    void reset();

private:
    std::vector<uint8_t> copy_;
    std::vector<Range> ranges_;
    size_t capacity_ = 0;
    bool grew_ = false;
};

}  // namespace eng
