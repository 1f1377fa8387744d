/*
 * Writes text as a quoted JSON string and reads back a line that holds one flat object.
 * ParseFlatJson drives Parser, whose position only moves forward, and collects the pairs as it
 * meets them. A value is a string or starts like a number; nested objects, arrays, true, false and
 * null make the whole line fail, and no partial result is returned.
 */
#include "sdk/analytics/json_line.h"

#include <cctype>
#include <cstdio>

namespace sdk {

// The result holds no raw newline, so a quoted text cannot split a queue line in two: a, newline,
// b comes out with a backslash and an n between the letters. Bytes from 0x80 up, such as UTF-8,
// pass unchanged and are not validated.
std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Plain char may be signed. Without the cast a UTF-8 byte such as 0xC3 could be negative,
        // fall under 0x20 below and be escaped as a control byte.
        const auto ch = static_cast<unsigned char>(c);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += static_cast<char>(ch);
                }
        }
    }
    return out + "\"";
}

namespace {

// n_ is the index of the next unread byte and never passes s_.size(), because each read is checked
// against it first. The view does not own the line, which must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    // A carriage return or newline is not skipped, so AtEnd is false for a line that still carries
    // one.
    void Space() {
        while (n_ < s_.size() && (s_[n_] == ' ' || s_[n_] == '\t')) ++n_;
    }
    // On a mismatch only the blanks before the character are consumed, so the caller can test for
    // one character after another, as ParseFlatJson does with the comma and the closing brace.
    bool Take(char ch) {
        Space();
        if (n_ < s_.size() && s_[n_] == ch) {
            ++n_;
            return true;
        }
        return false;
    }
    bool AtEnd() {
        Space();
        return n_ == s_.size();
    }

    // Appends to out without clearing it, so the caller passes an empty string. A raw control
    // byte, an unknown escape or a line that ends before the closing quote gives false.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (n_ < s_.size()) {
            char ch = s_[n_++];
            if (ch == '"') return true;
            if (static_cast<unsigned char>(ch) < 0x20) return false;
            if (ch != '\\') {
                out += ch;
                continue;
            }
            if (n_ >= s_.size()) return false;
            switch (char e = s_[n_++]) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    // The queue writes \u only for control bytes; others are kept as UTF-8.
                    if (n_ + 4 > s_.size()) return false;
                    // Builds the value from the highest digit down: 00e9 goes 0, 0, 14, 233.
                    unsigned value = 0;
                    for (int k = 0; k < 4; ++k) {
                        char h = s_[n_++];
                        if (!std::isxdigit(static_cast<unsigned char>(h))) return false;
                        value = value * 16 +
                                static_cast<unsigned>(
                                    std::isdigit(static_cast<unsigned char>(h))
                                        ? h - '0'
                                        : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
                    }
                    // The size of the value decides the number of UTF-8 bytes: 0x1f stays one
                    // byte, 0xe9 becomes C3 A9, and 0x20ac becomes E2 82 AC.
                    if (value < 0x80)
                        out += static_cast<char>(value);
                    else if (value < 0x800) {
                        out += static_cast<char>(0xC0 | (value >> 6));
                        out += static_cast<char>(0x80 | (value & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (value >> 12));
                        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (value & 0x3F));
                    }
                    break;
                }
                default:
                    (void)e;
                    return false;
            }
        }
        return false;
    }

    // Takes the run of number characters as text and converts nothing; FromJson turns the fields
    // it needs into integers with ParseWhole.
    bool Number(std::string& out) {
        Space();
        size_t start = n_;
        if (n_ < s_.size() && s_[n_] == '-') ++n_;
        size_t digits = n_;
        while (n_ < s_.size() &&
               (std::isdigit(static_cast<unsigned char>(s_[n_])) || s_[n_] == '.' ||
                s_[n_] == 'e' || s_[n_] == 'E' || s_[n_] == '+' || s_[n_] == '-'))
            ++n_;
        // Nothing followed the optional minus, so an empty value or a lone "-" is refused.
        if (n_ == digits) return false;
        out = std::string(s_.substr(start, n_ - start));
        return true;
    }

private:
    std::string_view s_;
    size_t n_ = 0;
};

}  // namespace

// Repeated keys are all kept, in the order of the line; choosing between them is left to the
// caller.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseFlatJson(
    std::string_view line) {
    Parser p(line);
    std::vector<std::pair<std::string, std::string>> out;
    if (!p.Take('{')) return std::nullopt;
    if (p.Take('}')) return p.AtEnd() ? std::optional(out) : std::nullopt;
    for (;;) {
        std::string key, value;
        if (!p.String(key) || !p.Take(':')) return std::nullopt;
        p.Space();
        if (!p.String(value) && !p.Number(value)) return std::nullopt;
        out.emplace_back(std::move(key), std::move(value));
        // The loop then demands another key, so a comma right before the closing brace fails the
        // line.
        if (p.Take(',')) continue;
        if (p.Take('}')) break;
        return std::nullopt;
    }
    if (!p.AtEnd()) return std::nullopt;
    return out;
}

}  // namespace sdk
