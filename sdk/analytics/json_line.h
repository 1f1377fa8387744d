#pragma once
// The analytics queue's lines: one flat JSON object each, with text and
// number values only. Enough JSON to write them and read them back.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

// "text" with \" \\ \n \r \t and \u00XX for the other control bytes.
std::string JsonQuote(std::string_view text);

// {"key":"text","n":12,...}: the values as texts (numbers as written), in
// order. Nullopt when the line is not such an object.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseFlatJson(
    std::string_view line);

}  // namespace sdk
