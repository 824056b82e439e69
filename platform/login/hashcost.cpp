/*
 * Holds one process-wide hash cost in an atomic; the setter returns the previous value.
 */
#include "logins.h"

#include <atomic>

namespace logins {

namespace {
std::atomic<HashCost> gHashCost{HashCost::Program};
} // namespace

HashCost setHashCost(HashCost cost) { return gHashCost.exchange(cost); }
HashCost hashCost() { return gHashCost.load(); }

} // namespace logins
