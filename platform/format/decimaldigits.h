#pragma once

// Internal to platform/format: the decimal digits of a double or a Money, the common
// ground of exact money arithmetic and of number formatting.

#include <array>
#include <cstdint>

namespace platform::format::detail {

// A finite value as significant decimal digits: value = ±0.d[0]d[1]...d[count-1] × 10^point.
// Zero has count 0. The digits carry no leading or trailing zeros.
struct DecimalDigits
{
    std::array<char, 24> d{};
    int count = 0;
    int point = 0;
    bool negative = false;

    bool isZero() const { return count == 0; }
    void stripTrailingZeros();
    // Rounds half away from zero so that at most `keep` digits remain
    // (keep may be zero or negative: everything from the point's side is dropped).
    void roundToDigits(int keep);
    // Rounds half away from zero to `fractionDigits` digits after the decimal point.
    void roundToFraction(int fractionDigits) { roundToDigits(point + fractionDigits); }
};

// The shortest decimal text that reads back as `value` (std::to_chars). `value` must be finite.
DecimalDigits shortestDigits(double value);
// The exact digits of a count of ten-thousandths.
DecimalDigits exactDigits(std::int64_t tenThousandths);

} // namespace platform::format::detail
