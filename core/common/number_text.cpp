/*
 * Rounds half to even, then writes the digits from the right, putting a comma before each further
 * group of three: 1234.5 rounds to 1234 and reads "1,234".
 */
#include "core/common/number_text.h"

#include <cstdint>

#include "core/common/rounding.h"

namespace skar {

std::string FormatThousands(double value) {
    auto whole = static_cast<int64_t>(RoundHalfEven(value));
    bool negative = whole < 0;
    std::string digits = std::to_string(negative ? -whole : whole);
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return negative ? "-" + out : out;
}

}  // namespace skar
