/*
 * Fills a vector from getrandom in a loop, since one call may return fewer bytes than asked or be
 * interrupted by a signal.
 */
#include "engine/io/random_bytes.h"

#include <cerrno>
#include <sys/random.h>

namespace eng {

std::optional<std::vector<uint8_t>> secure_random_bytes(size_t count) {
    std::vector<uint8_t> out(count);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::getrandom(out.data() + done, count - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        done += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace eng
