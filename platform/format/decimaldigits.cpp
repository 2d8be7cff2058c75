/*
 * Produces and rounds DecimalDigits. shortestDigits reads the digits out of the scientific text of
 * std::to_chars, and exactDigits writes out a count of ten-thousandths. roundToDigits rounds in
 * place. Each of these ends with stripTrailingZeros, so the struct always keeps its form without
 * trailing zeros.
 */
#include "platform/format/decimaldigits.h"

#include <charconv>
#include <cstdlib>

namespace platform::format::detail {

void DecimalDigits::stripTrailingZeros()
{
    while (count > 0 && d[count - 1] == '0')
        --count;
}

void DecimalDigits::roundToDigits(int keep)
{
    if (keep >= count)
        return;
    // The rounding position lies more than one place left of the first digit, so the value is
    // below half a unit and becomes zero: 0.006 to one fraction digit has point -2, so keep is -1.
    if (keep < 0) {
        count = 0;
        return;
    }
    // The first dropped digit decides; a half rounds up in magnitude and the sign is untouched,
    // hence half away from zero.
    const bool up = d[keep] >= '5';
    count = keep;
    if (up) {
        int i = count - 1;
        // Carry through trailing nines: 1.995 to two fraction digits (digits "1995", point 1, keep
        // 3) becomes "200", which is stripped to "2".
        while (i >= 0 && d[i] == '9') {
            d[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d[i];
        } else {
            // Every kept digit was a nine (or none was kept): the value grows by one digit.
            d[0] = '1';
            count = 1;
            // 999 kept to two digits becomes "1" at point 4, that is 1000; with keep 0, 0.6
            // (digits "6", point 0) becomes 1.
            ++point;
        }
    }
    stripTrailingZeros();
}

DecimalDigits shortestDigits(double value)
{
    DecimalDigits out;
    // Both +0.0 and -0.0 give the zero value with negative unset.
    if (value == 0.0)
        return out;
    // Shortest round-trip text in scientific form, such as "-1.2345e+02".
    char text[40];
    // The last byte stays free for the terminator written on the next line.
    const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific);
    *result.ptr = '\0';
    const char* p = text;
    if (*p == '-') {
        out.negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            out.d[out.count++] = *p;
    }
    const int exponent = std::atoi(p + 1);
    // to_chars gives the exponent of d.ddd, while this struct puts the point before the first
    // digit, hence one more: "1.2345e+02" (123.45) gives digits 12345 at point 3.
    out.point = exponent + 1;
    out.stripTrailingZeros();
    return out;
}

DecimalDigits exactDigits(std::int64_t tenThousandths)
{
    DecimalDigits out;
    if (tenThousandths == 0)
        return out;
    out.negative = tenThousandths < 0;
    // Negating in unsigned arithmetic also handles the most negative int64.
    std::uint64_t magnitude = out.negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                           : static_cast<std::uint64_t>(tenThousandths);
    char reversed[24];
    int n = 0;
    while (magnitude != 0) {
        reversed[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    for (int i = 0; i < n; ++i)
        out.d[i] = reversed[n - 1 - i];
    out.count = n;
    // Four of the digits are the fraction: 12345 (1.2345) gives point 1, and 5 (0.0005) gives
    // digits "5" at point -3.
    out.point = n - 4;
    out.stripTrailingZeros();
    return out;
}

} // namespace platform::format::detail
