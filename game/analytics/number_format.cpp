#include "game/analytics/number_format.h"

#include <charconv>
#include <cmath>

namespace game {

std::string FormatGeneral(float value, int digits, std::string_view decimalSeparator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // to_chars' general format is printf's %g in the C locale: the same
    // choice of notation and rounding, whatever the process's locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, digits);
    std::string text;
    for (const char* p = buffer; p != result.ptr; ++p) {
        if (*p == '.')
            text += decimalSeparator;
        else
            text += *p == 'e' ? 'E' : *p;
    }
    return text;
}

}  // namespace game
