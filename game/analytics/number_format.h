#pragma once
// Numbers as the game writes them into texts: the general format with a
// number of significant digits, as a phone's number formatting gives it.

#include <string>
#include <string_view>

namespace game {

// Rounded to `digits` significant digits with trailing zeros dropped: "0",
// "12", "2.5" (or "2,5" with a comma separator). Exponent notation when the
// exponent is below -4 or at least `digits`: "1E+07", "1.5E-05". Not a
// number and the infinities read "NaN", "Infinity" and "-Infinity".
std::string FormatGeneral(float value, int digits, std::string_view decimalSeparator);

}  // namespace game
