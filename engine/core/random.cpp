/*
 * Holds the one shared generator, built with its default seed on first call.
 */
#include "engine/core/random.h"

namespace eng {

RandomGenerator& global_rng() {
    static RandomGenerator rng;
    return rng;
}

}  // namespace eng
