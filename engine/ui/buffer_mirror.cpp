#include "engine/ui/buffer_mirror.h"

#include <algorithm>
#include <cstring>

namespace eng {

const std::vector<BufferMirror::Range>& BufferMirror::update(const void* data, size_t bytes) {
    ranges_.clear();
    const auto* src = static_cast<const uint8_t*>(data);
    grew_ = bytes > capacity_;
    if (grew_) {
        // Room to grow by half again, so a list that grows a little each frame is not made anew each time.
        capacity_ = bytes + bytes / 2;
        copy_.assign(src, src + bytes);
        if (bytes > 0) ranges_.push_back({0, bytes});
        return ranges_;
    }
    const size_t common = std::min(bytes, copy_.size());
    for (size_t at = 0; at < common; at += BLOCK_BYTES) {
        const size_t n = std::min(BLOCK_BYTES, common - at);
        if (std::memcmp(copy_.data() + at, src + at, n) == 0) continue;
        if (!ranges_.empty() && ranges_.back().offset + ranges_.back().bytes == at) ranges_.back().bytes += n;
        else ranges_.push_back({at, n});
    }
    // Contents past the old end are new; a shorter buffer leaves its tail unused.
    if (bytes > common) {
        if (!ranges_.empty() && ranges_.back().offset + ranges_.back().bytes == common)
            ranges_.back().bytes += bytes - common;
        else ranges_.push_back({common, bytes - common});
    }
    copy_.resize(bytes);
    for (const Range& r : ranges_) std::memcpy(copy_.data() + r.offset, src + r.offset, r.bytes);
    return ranges_;
}

size_t BufferMirror::changed_bytes() const {
    size_t n = 0;
    for (const Range& r : ranges_) n += r.bytes;
    return n;
}

void BufferMirror::reset() {
    copy_.clear();
    ranges_.clear();
    capacity_ = 0;
    grew_ = false;
}

}  // namespace eng
