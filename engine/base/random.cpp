/*
 * Advances a 48-bit state and derives each draw from it after the step.
 */
#include "engine/base/random.h"

namespace eng {
namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (1ULL << 48) - 1;
}  // namespace

void Rand48::seed(int64_t value) { x_ = ((static_cast<uint64_t>(value) << 16) | 0x330E) & kMask; }

void Rand48::step() { x_ = (kMultiplier * x_ + kIncrement) & kMask; }

int32_t Rand48::nextNonNegative() {
    step();
    // Keeps the top 31 of the 48 bits, so the value fits a signed 32-bit integer.
    return static_cast<int32_t>(x_ >> 17);
}

double Rand48::nextDouble() {
    step();
    return static_cast<double>(x_) / static_cast<double>(1ULL << 48);
}

Rand48& Rand48::process() {
    static Rand48 generator;
    return generator;
}

}  // namespace eng
