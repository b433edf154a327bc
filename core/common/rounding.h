// Rounding as the game does it: every computed value that is stored or used as a whole number is rounded
// to the nearest integer with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace skar {

inline double RoundHalfEven(double value) {
    double r = std::nearbyint(value);  // default rounding mode is round-to-nearest-even
    if (std::fabs(value - std::trunc(value)) == 0.5) {
        double lower = std::floor(value);
        r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
    return r;
}

// Rounds half to even and checks the range of a 32-bit (or 16-bit) whole number; throws RuntimeFault 6
// ("Overflow") when the value does not fit, as assigning it to a whole-number field would.
int32_t RoundToInt32(double value);
int16_t RoundToInt16(double value);

// Whether a stored whole number fits a smaller integer type.
template <class Narrow>
constexpr bool FitsInt(int64_t value) {
    return value >= std::numeric_limits<Narrow>::min() && value <= std::numeric_limits<Narrow>::max();
}

// A stored whole number narrowed to a smaller integer type: a value that does not fit is a RuntimeFault 6
// ("Overflow"), as assigning it to a field of that size would be, never a value cut down to another one.
// The one way the core narrows a number it has read; Value::AsInt32 and Row::Int16 and their kin use it.
[[noreturn]] void ThrowOverflow();
template <class Narrow>
Narrow NarrowInt(int64_t value) {
    if (!FitsInt<Narrow>(value)) ThrowOverflow();
    return static_cast<Narrow>(value);
}

// Real division that refuses a zero divisor (RuntimeFault 11, "Division by zero"), so that the engine's
// trap logs the failure instead of carrying an infinity into the database.
double Divide(double numerator, double denominator);

// Integer division truncating towards zero (the "\" of the rules); a zero divisor is a RuntimeFault 11.
int64_t IntDivide(int64_t numerator, int64_t denominator);

}  // namespace skar
