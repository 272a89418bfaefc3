// The 48-bit linear congruential generator family (the drand48 family):
// x' = (0x5DEECE66D * x + 0xB) mod 2^48. seed(s) sets x to s << 16 | 0x330E,
// like srand48, so a given seed gives the same draws as on the phone.
#pragma once

#include <cstdint>

namespace eng {

class Rand48 {
public:
    explicit Rand48(int64_t seedValue = 0) { seed(seedValue); }
    void seed(int64_t value);
    int32_t nextNonNegative();  // 0 .. 2^31 - 1, like lrand48
    double nextDouble();        // [0, 1), like drand48
    uint64_t state() const { return x_; }

    // The process-wide generator behind every random draw of the game.
    static Rand48& process();

private:
    void step();
    uint64_t x_ = 0;
};

}  // namespace eng
