#pragma once

#include <cmath>
#include <cstdint>

namespace database {

// A small, fast pseudo-random generator (SplitMix64) whose sequence depends on
// the seed alone: the same seed gives the same demo chain on every machine and
// with every standard library, which the distributions of <random> do not promise.
class Random
{
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Uniform integer in [low, high].
    int64_t between(int64_t low, int64_t high) { return low + int64_t(next() % uint64_t(high - low + 1)); }
    bool chance(double probability) { return uniform() < probability; }
    // Log-uniform in [low, high]: as many values between 10 and 100 as between 100 and 1000.
    double logUniform(double low, double high) { return std::exp(uniform(std::log(low), std::log(high))); }

private:
    uint64_t state_;
};

} // namespace database
