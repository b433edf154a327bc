/*
 * Turns values of the turn report's Json into the short texts that both report writers share:
 * numbers, wounds, hexes, orders and routes.
 */
#include "core/reports/report_format.h"

#include "core/common/number_text.h"

namespace skar::report {

std::string Number(const Json& value) {
    return FormatThousands(value.get<double>());
}

std::string Wounds(const Json& wounds) {
    // Only exactly 1 is singular; 0 gives "0 wounds".
    return wounds.get<int64_t>() == 1 ? "1 wound" : Number(wounds) + " wounds";
}

std::string Hex(const Json& x, const Json& y) {
    return std::to_string(x.get<int64_t>()) + "," + std::to_string(y.get<int64_t>());
}

std::string OrderList(const Json& orders) {
    std::string text;
    // Each order's "text" field, joined with "; " only between orders.
    for (const Json& order : orders)
        text += (text.empty() ? "" : "; ") + order["text"].get<std::string>();
    return text;
}

std::string RouteList(const Json& steps, std::string_view separator) {
    std::string text;
    for (const Json& step : steps) {
        if (!text.empty()) text += separator;
        text += Hex(step["x"], step["y"]);
        // A step without orders shows only its hex, so two steps with a separator of "; " can read
        // "3,2 (Search); 4,2".
        if (!step["orders"].empty()) text += " (" + OrderList(step["orders"]) + ")";
    }
    return text;
}

}  // namespace skar::report
