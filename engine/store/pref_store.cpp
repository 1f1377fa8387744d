/*
 * Keeps typed values in a sorted in-memory map and moves them to and from a checksummed text file
 * through the StoreFile interface. Load follows links, drops leftover temp files and lets Parse
 * fill a separate map, which replaces entries_ only when the whole file is valid. The setters meet
 * in Assign, which raises dirty_; Commit turns the map into text, WriteFile puts it in place, and
 * dirty_ is then cleared. blocked_ ties the two halves together: Load sets it when a file must
 * stay where it is, and Commit refuses while it holds a reason. Load belongs before the first
 * Commit, which otherwise goes through only if nothing exists at the path.
 */
#include "engine/store/pref_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace vk {
namespace {

static_assert(sizeof(int) == 4, "int values are stored as 32-bit integers");

// The first line must equal kHeader exactly. The prefix without the version only serves to tell a
// file of another version from one without such a header. A changed kHeader makes Parse reject
// existing files, and Load then moves them aside.
constexpr std::string_view kHeader = "vessik-prefs 1";
constexpr std::string_view kHeaderPrefix = "vessik-prefs ";
// Entry lines start with i, f or s and a space, so no entry can be mistaken for the closing line,
// whatever its key holds.
constexpr std::string_view kEndPrefix = "end ";
constexpr size_t kMaxFileSize = PrefStore::kMaxFileSize;
// As many links as the kernel follows before it reports ELOOP.
constexpr int kMaxLinks = 40;
// The longest wait between automatic commits that keep failing, in seconds.
constexpr double kMaxCommitDelay = 64;
// Bounds the EINTR retries so a misbehaving file layer cannot hang a commit.
constexpr int kMaxRetries = 100;
// The highest suffix MoveAside tries, so its search for a free name ends.
constexpr int kMaxAside = 10000;

// Entry i is what remains after byte i has been shifted out bit by bit, lowest bit first, so Crc32
// needs one lookup per byte instead of eight steps. For i = 128, seven shifts leave 1 and the
// eighth gives the polynomial itself, so table[128] is 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// CRC-32 with the reflected polynomial 0xEDB88320, starting from and finally
// xored with 0xFFFFFFFF (the one zlib and PNG use), so common tools check the file.
uint32_t Crc32(std::string_view data) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : data) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Fills the digits from the last to the first and keeps leading zeros, because Parse accepts
// exactly eight: 0x2A gives "0000002a".
std::string Hex8(uint32_t v) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 0xF];
    return out;
}

// The number stands beside the text because the wording can differ between platforms.
std::string ErrnoText(int err) {
    return std::generic_category().message(err) + " (errno " + std::to_string(err) + ")";
}

// escapeHigh: messages escape non-ASCII bytes too, so garbage stays readable in a log.
void AppendQuoted(std::string& out, std::string_view text, bool escapeHigh = false) {
    static constexpr char digits[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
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
                // Control bytes must leave as escapes: ParseQuoted rejects raw ones, and a raw
                // newline would split one entry into two lines. Byte 0x01 becomes \x01. In a store
                // file, bytes from 0x80 up pass unchanged, so UTF-8 text stays legible.
                if (c < 0x20 || c == 0x7F || (escapeHigh && c >= 0x80)) {
                    out += "\\x";
                    out += digits[c >> 4];
                    out += digits[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// A piece of file text for an error line: quoted, escaped, cut short.
std::string Shown(std::string_view text) {
    // The limit counts input bytes before escaping, so 40 bytes of garbage can grow to 160
    // characters, four for each \x escape.
    constexpr size_t kMax = 40;
    std::string out;
    AppendQuoted(out, text.substr(0, kMax), true);
    if (text.size() > kMax) out += "...";
    return out;
}

std::string IntText(int32_t v) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room and
    // r.ec needs no check.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Shortest text that reads back to the same bits; locale-independent, unlike printf.
std::string FloatText(float v) {
    // Without a format argument to_chars picks the shorter of fixed and scientific notation, so
    // 0.1f gives 0.1. A float needs about 15 characters at most, well within the buffer.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Takes both letter cases, so a caller that wants lowercase only, as the closing line does, has to
// exclude A to F itself.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at line[pos]; pos ends past the closing quote.
bool ParseQuoted(std::string_view line, size_t& pos, std::string& out, std::string& error) {
    // Parse reuses one key string for all lines, so it must start empty. On failure pos keeps its
    // old value and out may hold the part decoded so far.
    out.clear();
    if (pos >= line.size() || line[pos] != '"') {
        error = "expected a quoted text at column " + std::to_string(pos + 1);
        return false;
    }
    for (size_t i = pos + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            error = "raw control byte in a quoted text at column " + std::to_string(i + 1);
            return false;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last byte has nothing to escape. Leaving the loop here reports it as
        // a text that is not closed.
        if (++i >= line.size()) break;
        switch (line[i]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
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
            case 'x': {
                // Exactly two digits are read, and one missing at the end of the line counts as
                // -1, like a bad one. For \x1F this gives 1 * 16 + 15 = 31; the loop then steps
                // over both digits.
                const int hi = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
                const int lo = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    // i is the zero-based index of the x, which read as a one-based column is the
                    // backslash before it. The unknown escape below counts the same way.
                    error = "bad \\x escape at column " + std::to_string(i);
                    return false;
                }
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                error = "unknown escape \\" + std::string(1, line[i]) + " at column " +
                        std::to_string(i);
                return false;
        }
    }
    error = "a quoted text is not closed";
    return false;
}

// The line counts from 1, as an editor shows it; MoveAside puts both fields into the log.
struct ParseError {
    size_t line = 0;
    std::string what;
};

// A template because PrefStore's Map is private and cannot be named here, only deduced. The checks
// run from the outside in: header, complete lines, closing line, CRC, and only then the entries.
// out must come in empty, since its size is compared with the stored count, and after a failure it
// may hold the entries read before the error.
template <typename Map>
bool Parse(std::string_view bytes, Map& out, ParseError& err) {
    using Value = typename Map::mapped_type;
    if (bytes.empty()) {
        err = {1, "the file is empty (0 bytes)"};
        return false;
    }
    const size_t headerEnd = bytes.find('\n');
    const std::string_view header = bytes.substr(0, headerEnd);
    if (header != kHeader) {
        // Without its newline the first line may have been cut inside the version number, so only
        // a complete line is reported as another version.
        if (headerEnd != std::string_view::npos && header.starts_with(kHeaderPrefix)) {
            err = {1, "unsupported format version " + Shown(header.substr(kHeaderPrefix.size()))};
        } else {
            err = {1, "bad header: expected \"vessik-prefs 1\", found " + Shown(header)};
        }
        return false;
    }

    std::vector<std::string_view> lines;
    // Each line needs its newline, the last one too, so bytes after the final newline mean a cut
    // file. The views point into bytes and copy nothing. Blank lines are kept, so an index plus
    // one is the line number.
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            err = {lines.size() + 1, "the file ends in the middle of this line (truncated): " +
                                         Shown(bytes.substr(start))};
            return false;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }

    const std::string_view last = lines.back();
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with(kEndPrefix)) {
            err = {i + 2, "unexpected lines after the closing line " + std::to_string(i + 1)};
            return false;
        }
    }
    if (lines.size() < 2 || !last.starts_with(kEndPrefix)) {
        err = {lines.size(), "the file ends without its closing \"end\" line (truncated)"};
        return false;
    }
    // The closing line is "end <count> <crc>", with exactly 8 lowercase hex digits.
    const std::string_view tail = last.substr(kEndPrefix.size());
    const size_t space = tail.find(' ');
    size_t count = 0;
    // The test against npos comes first, so the subtraction cannot wrap. For the tail "2 0a1b2c3d"
    // the size is 10 and the space is at 1, which leaves 10 - 1 - 1 = 8 digits.
    bool closingOk = space != std::string_view::npos && space > 0 && tail.size() - space - 1 == 8;
    if (closingOk) {
        auto r = std::from_chars(tail.data(), tail.data() + space, count);
        // The count must fill all the text before the space: "2x" stops early and fails on r.ptr,
        // and a number too large for size_t fails on r.ec.
        closingOk = r.ec == std::errc{} && r.ptr == tail.data() + space;
    }
    uint32_t stored = 0;
    if (closingOk) {
        const std::string_view hex = tail.substr(space + 1);
        // Allows just what Hex8 writes. With eight checked digits the conversion below can neither
        // fail nor overflow 32 bits, so its result is not looked at.
        for (char c : hex) closingOk = closingOk && HexDigit(c) >= 0 && !(c >= 'A' && c <= 'F');
        if (closingOk) std::from_chars(hex.data(), hex.data() + hex.size(), stored, 16);
    }
    if (!closingOk) {
        err = {lines.size(), "bad closing line " + Shown(last)};
        return false;
    }
    // The sum covers everything before the closing line, including the newline of the line above
    // it; the extra 1 is the closing line's own newline. Commit computes it over the same range.
    const uint32_t actual = Crc32(bytes.substr(0, bytes.size() - last.size() - 1));
    if (actual != stored) {
        err = {lines.size(), "the content's CRC-32 is " + Hex8(actual) +
                                 " but the closing line says " + Hex8(stored) +
                                 " (altered or incomplete)"};
        return false;
    }

    // Where each key was first seen, only to point at both lines of a duplicate.
    std::map<std::string, size_t, std::less<>> firstLine;
    std::string key;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const size_t number = i + 1;
        if (line.size() < 2 || line[1] != ' ' ||
            (line[0] != 'i' && line[0] != 'f' && line[0] != 's')) {
            err = {number,
                   "bad entry " + Shown(line) + ": expected i, f or s, a quoted key and a value"};
            return false;
        }
        size_t pos = 2;
        std::string problem;
        if (!ParseQuoted(line, pos, key, problem)) {
            err = {number, "bad key: " + problem};
            return false;
        }
        if (pos >= line.size() || line[pos] != ' ') {
            err = {number, "no value after key " + Shown(key)};
            return false;
        }
        ++pos;
        const std::string_view text = line.substr(pos);
        const char* const first = text.data();
        const char* const end = text.data() + text.size();
        Value value;
        if (line[0] == 'i') {
            int32_t v = 0;
            // from_chars takes no leading space or plus sign and stops at the first byte that does
            // not fit. Comparing r.ptr with end is therefore what rejects "12x".
            auto r = std::from_chars(first, end, v);
            if (r.ec == std::errc::result_out_of_range) {
                err = {number, "int entry " + Shown(key) + " holds " + Shown(text) +
                                   ", outside the 32-bit range"};
                return false;
            }
            if (text.empty() || r.ec != std::errc{} || r.ptr != end) {
                err = {number, "int entry " + Shown(key) + " holds " + Shown(text) +
                                   ", which is not an integer"};
                return false;
            }
            value = v;
        } else if (line[0] == 'f') {
            float v = 0;
            // Also reads inf and nan, the words FloatText writes for such values, so they survive
            // a save and a load.
            auto r = std::from_chars(first, end, v);
            if (r.ec == std::errc::result_out_of_range) {
                err = {number, "float entry " + Shown(key) + " holds " + Shown(text) +
                                   ", outside the 32-bit float range"};
                return false;
            }
            if (text.empty() || r.ec != std::errc{} || r.ptr != end) {
                err = {number, "float entry " + Shown(key) + " holds " + Shown(text) +
                                   ", which is not a number"};
                return false;
            }
            value = v;
        } else {
            std::string s;
            size_t at = pos;
            if (!ParseQuoted(line, at, s, problem)) {
                err = {number, "bad text value of " + Shown(key) + ": " + problem};
                return false;
            }
            // The closing quote must be the last byte of the line, since a text entry has nothing
            // after its value.
            if (at != line.size()) {
                err = {number, "unexpected bytes after the text value of " + Shown(key)};
                return false;
            }
            value = std::move(s);
        }
        // emplace leaves an existing element alone, so for a duplicate seen still points at the
        // first line. Keys are compared after unescaping, which makes "a" and "\x61" the same key.
        auto [seen, fresh] = firstLine.emplace(key, number);
        if (!fresh) {
            err = {number, "key " + Shown(key) + " appears again (first on line " +
                               std::to_string(seen->second) + ")"};
            return false;
        }
        out.emplace(key, std::move(value));
    }
    // The CRC does not cover the closing line, so a count altered there shows up only here.
    if (out.size() != count) {
        err = {lines.size(), "the closing line counts " + std::to_string(count) +
                                 " entries but the file has " + std::to_string(out.size())};
        return false;
    }
    return true;
}

// "prefs" gives ".", "/prefs" gives "/", and "/a/prefs" gives "/a". The result is never empty, so
// it can be handed to SyncDir as it is.
std::string DirOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Closes the temp file when a commit is cut short by an exception, as the
// kernel would for a dead process; nothing else is cleaned up then.
class HandleGuard {
public:
    HandleGuard(StoreFile& io, StoreFile::Handle handle) : io_(io), handle_(handle) {}
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    ~HandleGuard() {
        if (open_) io_.Close(handle_);
    }
    // open_ drops before the call, so a close that reports an error is not repeated by abandon or
    // the destructor; the handle may belong to another file by then. A second call does nothing
    // and returns 0.
    int Close() {
        if (!open_) return 0;
        open_ = false;
        return io_.Close(handle_);
    }

private:
    StoreFile& io_;
    StoreFile::Handle handle_;
    bool open_ = true;
};

}  // namespace

// io_ is a reference, so a StoreFile passed in must outlive the store. No file is touched until
// Load or Commit.
PrefStore::PrefStore(std::string path, StoreFile* io)
    : path_(std::move(path)), io_(io ? *io : PosixStoreFile()) {}

bool PrefStore::Load() {
    // The old state goes first, so each failure below leaves an empty store that answers with
    // defaults. unsyncedDirs_ stays, since those folders still need their parents synced whatever
    // the file holds.
    entries_.clear();
    dirty_ = false;
    loaded_ = false;
    blocked_.clear();
    dirtySeen_ = -1;
    commitDelay_ = kCommitDelay;

    std::string file, refusal;
    if (!Resolve(file, refusal)) {
        blocked_ = refusal + ", so it is not written over";
        Log::Error("store", refusal +
                                "; it is left as it is and never written over (commits are "
                                "refused), serving defaults");
        return false;
    }

    // A temp file is only ever a commit that did not reach its rename: the
    // real file is still the last good one, so the temp file is dropped.
    for (const std::string& tmp : FindLeftoverTemps(file)) {
        const int u = io_.Unlink(tmp);
        if (u == 0) {
            // A leftover that is already gone is fine, and one that cannot be removed is only
            // logged: neither stops the load.
            Log::Info("store", "removed " + tmp + ", left by a commit that did not finish");
        } else if (u != ENOENT && u != ENOTDIR) {
            Log::Error("store", "could not remove leftover " + tmp + ": " + ErrnoText(u));
        }
    }

    std::string bytes;
    int e = io_.ReadAll(file, bytes, kMaxFileSize);
    // ENOTDIR: a file stands where a parent folder should be, so there is no store file.
    if (e == ENOENT || e == ENOTDIR) {
        // An absent file counts as loaded, so the first Commit may create it without the check for
        // a file that was not read.
        loaded_ = true;
        return true;
    }
    if (e == EFBIG) {
        MoveAside(file, 1, "the file is larger than " + std::to_string(kMaxFileSize) + " bytes");
        return false;
    }
    // A failed read says nothing about the content, so the file is not treated as damaged and
    // moved. blocked_ keeps the reason that later commits report.
    if (e != 0) {
        blocked_ =
            file + " could not be read at load (" + ErrnoText(e) + "), so it is not replaced";
        Log::Error("store", "cannot read " + file + ": " + ErrnoText(e) +
                                "; it is left as it is, commits are refused, serving defaults");
        return false;
    }

    Map parsed;
    ParseError err;
    if (!Parse(bytes, parsed, err)) {
        MoveAside(file, err.line, err.what);
        return false;
    }
    entries_ = std::move(parsed);
    loaded_ = true;
    return true;
}

// Follows symbolic links from the store's path to the file they end at, so a
// commit replaces that file in its own folder and the links keep leading to
// it. False with the reason when the chain cannot be followed or ends at
// anything else than a regular file or a free name.
bool PrefStore::Resolve(std::string& target, std::string& refusal) const {
    target = path_;
    for (int hops = 0;; ++hops) {
        FileKind kind = FileKind::Missing;
        int e = io_.GetKind(target, kind);
        // A file where a parent folder should be: there is no store file.
        if (e == ENOTDIR) return true;
        if (e != 0) {
            refusal = "cannot check " + target + ": " + ErrnoText(e);
            return false;
        }
        // A free name at the end of a link is accepted too, so a commit creates the file there.
        if (kind == FileKind::Missing || kind == FileKind::Regular) return true;
        const std::string named =
            target == path_ ? path_ : path_ + " leads through links to " + target + ", which";
        if (kind != FileKind::Link) {
            refusal = named + " is " + Describe(kind) + ", not a regular file";
            return false;
        }
        // hops counts the links already followed, so 40 pass and the 41st is refused. This also
        // ends a chain that loops back on itself.
        if (hops == kMaxLinks) {
            refusal =
                path_ + " is a chain of more than " + std::to_string(kMaxLinks) + " symbolic links";
            return false;
        }
        std::string text;
        e = io_.ReadLink(target, text);
        // An empty link text comes without an error code, so EINVAL fills in. Followed as it is,
        // it would lead to the folder instead of a file.
        if (e != 0 || text.empty()) {
            refusal = "cannot read the symbolic link " + target + ": " + ErrnoText(e ? e : EINVAL);
            return false;
        }
        // A relative link starts from the folder that holds it, not from the working directory:
        // /d/p linking to real/p leads to /d/real/p.
        target = text.front() == '/' ? text : DirOf(target) + "/" + text;
    }
}

// Renames the file to the first free numbered name: with .damaged-1 and .damaged-2 taken it
// becomes .damaged-3. Success sets loaded_, because the place is now free and commits may write a
// new file. Failure sets blocked_ instead.
void PrefStore::MoveAside(const std::string& file, size_t line, const std::string& what) {
    const std::string damage = file + " is damaged at line " + std::to_string(line) + ": " + what;
    std::string reason;
    for (int n = 1; n <= kMaxAside && reason.empty(); ++n) {
        const std::string aside = file + ".damaged-" + std::to_string(n);
        bool taken = true;
        int e = io_.Exists(aside, taken);
        if (e != 0) {
            reason = "cannot check " + aside + ": " + ErrnoText(e);
            break;
        }
        // A rename replaces an existing file, so a taken name must be skipped or an earlier
        // damaged copy would be lost.
        if (taken) continue;
        e = io_.Rename(file, aside);
        if (e != 0) {
            reason = "renaming it to " + aside + " failed: " + ErrnoText(e);
            break;
        }
        // Without this a power cut could bring the damaged file back; it would
        // just be moved aside again, so a failure here is only worth a mention.
        e = io_.SyncDir(DirOf(file));
        Log::Error("store", damage + "; kept as " + aside + ", serving defaults" +
                                (e ? "; syncing its folder failed: " + ErrnoText(e) : ""));
        loaded_ = true;
        return;
    }
    // No reason yet means the loop tried each name without an error and found none free.
    if (reason.empty()) reason = "all " + std::to_string(kMaxAside) + " aside names are taken";
    blocked_ = file + " is damaged and still in place (" + reason + "), so it is not replaced";
    Log::Error("store", damage + "; it could not be moved aside (" + reason +
                            "), so it is kept in place and commits are refused; serving defaults");
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    // get_if gives null for another type, and nothing is converted: an int 1 read through GetFloat
    // yields the default. The other getters work the same way.
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

void PrefStore::SetInt(std::string_view key, int value) {
    Assign(key, Value{int32_t{value}});
}
void PrefStore::SetFloat(std::string_view key, float value) {
    Assign(key, Value{value});
}
void PrefStore::SetString(std::string_view key, std::string_view value) {
    Assign(key, Value{std::string(value)});
}

void PrefStore::Assign(std::string_view key, Value value) {
    // Writing a value that is already there returns before dirty_ and the observer, so a caller
    // that sets the same value each frame causes no commits.
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        const Value& old = it->second;
        // Floats compare by bits: -0 differs from 0, and a NaN equals itself.
        const bool same = old.index() == value.index() &&
                          (std::holds_alternative<float>(old)
                               ? std::bit_cast<uint32_t>(std::get<float>(old)) ==
                                     std::bit_cast<uint32_t>(std::get<float>(value))
                               : old == value);
        if (same) return;
        it->second = std::move(value);
    } else {
        it = entries_.emplace(std::string(key), std::move(value)).first;
    }
    dirty_ = true;
    // Leaves before any number is turned into text when nobody listens.
    if (!observer_) return;
    const Value& v = it->second;
    if (const auto* i = std::get_if<int32_t>(&v)) {
        Emit(PrefEvent::Set, key, IntText(*i));
    } else if (const auto* f = std::get_if<float>(&v)) {
        Emit(PrefEvent::Set, key, FloatText(*f));
    } else {
        Emit(PrefEvent::Set, key, std::get<std::string>(v));
    }
}

bool PrefStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

std::optional<PrefType> PrefStore::GetType(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    // The variant's alternatives are listed in PrefType's order.
    return static_cast<PrefType>(it->second.index());
}

void PrefStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    dirty_ = true;
    Emit(PrefEvent::Delete, key, {});
}

void PrefStore::DeleteAll() {
    if (entries_.empty()) return;
    Map removed;
    // The store is emptied before the first event, so an observer sees it empty and may set keys
    // without disturbing this loop.
    removed.swap(entries_);
    dirty_ = true;
    for (const auto& [key, value] : removed) Emit(PrefEvent::Delete, key, {});
}

bool PrefStore::Commit() {
    // Comes before the test of blocked_, so a store with nothing to write succeeds even when
    // commits are refused.
    if (!dirty_) return true;
    if (!blocked_.empty()) return Fail(blocked_);
    // Again at each commit: a link or a FIFO may have been put there since the load.
    std::string file, refusal;
    if (!Resolve(file, refusal)) return Fail(refusal + ", so it is not written over");
    if (!loaded_) {
        bool exists = true;
        const int e = io_.Exists(path_, exists);
        if (e != 0)
            return Fail("Load() was not called and " + path_ +
                        " cannot be checked: " + ErrnoText(e));
        if (exists)
            return Fail("Load() was not called and " + path_ +
                        " exists; a file that was not read is not replaced");
    }

    std::string content;
    // Only an estimate that saves reallocations; longer keys and texts just make the string grow.
    content.reserve(64 + entries_.size() * 48);
    content += kHeader;
    content += '\n';
    // Map order makes equal contents give equal bytes. An int 5 under hp becomes the line i "hp"
    // 5, and keys go through AppendQuoted so that ParseQuoted can undo them.
    for (const auto& [key, value] : entries_) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            content += "i ";
            AppendQuoted(content, key);
            content += ' ';
            content += IntText(*i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            content += "f ";
            AppendQuoted(content, key);
            content += ' ';
            content += FloatText(*f);
        } else {
            content += "s ";
            AppendQuoted(content, key);
            content += ' ';
            AppendQuoted(content, std::get<std::string>(value));
        }
        content += '\n';
    }
    // Must be taken before the closing line is appended, because that line carries the result.
    const uint32_t crc = Crc32(content);
    content += kEndPrefix;
    content += std::to_string(entries_.size());
    content += ' ';
    content += Hex8(crc);
    content += '\n';

    // Written, it would be moved aside as damage by the next launch.
    if (content.size() > kMaxFileSize)
        return Fail("the store holds " + std::to_string(content.size()) + " bytes, more than the " +
                    std::to_string(kMaxFileSize) + " a load accepts; the previous file stays");

    std::string error;
    if (!WriteFile(file, content, error)) return Fail(error);
    // Reached only after the rename and the folder syncs, so a failure on the way leaves the
    // changes pending. The event comes last: a key set by the observer marks the store dirty again
    // and is not lost.
    dirty_ = false;
    loaded_ = true;
    dirtySeen_ = -1;
    commitDelay_ = kCommitDelay;
    Emit(PrefEvent::Commit, {}, std::to_string(entries_.size()));
    return true;
}

// Returns false so that Commit can return it directly. dirty_ is left alone, which is what keeps
// the changes pending.
bool PrefStore::Fail(const std::string& error) {
    Log::Error("store", "commit of " + path_ + " failed: " + error + "; changes stay pending");
    Emit(PrefEvent::CommitFailed, {}, error);
    return false;
}

bool PrefStore::CommitIfDue(double now) {
    // A blocked store counts as not due; otherwise it would log a failure again and again.
    if (!dirty_ || !blocked_.empty()) return true;
    // now must not be negative, as a negative dirtySeen_ means no change was seen. Later changes
    // do not restart the wait, so a store that changes each frame is still written.
    if (dirtySeen_ < 0) dirtySeen_ = now;
    if (now - dirtySeen_ < commitDelay_) return true;
    if (Commit()) return true;
    // The wait restarts at the failed try. A change first seen at 10.0 is tried at 11.0, then at
    // 13.0 and 17.0, with the gap doubling up to 64 seconds until a commit succeeds.
    dirtySeen_ = now;
    commitDelay_ = std::min(commitDelay_ * 2, kMaxCommitDelay);
    return false;
}

bool PrefStore::WriteFile(const std::string& target, const std::string& content,
                          std::string& error) {
    // The order is temp file, sync, close, rename, folder sync. Syncing before the rename keeps a
    // power cut from leaving the target's name on data that never reached the disk. Until the
    // rename succeeds the previous file is untouched.
    const std::string tmp = GetTempPath(target);
    const std::string dir = DirOf(target);

    StoreFile::Handle handle = -1;
    int e = io_.OpenTemp(tmp, handle);
    if (e == ENOENT) {
        // mkdir -p of the folder, one level at a time from the top.
        for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
            // For /a/b/c the parts are /a, /a/b and, once no slash is left, the whole path. The
            // search starts at index 1 to pass over the root. A level that exists already is fine.
            const std::string part = dir.substr(0, slash);
            const int m = io_.MakeDir(part);
            if (m == 0) {
                unsyncedDirs_.push_back(part);
            } else if (m != EEXIST) {
                error = "creating folder " + part + ": " + ErrnoText(m);
                return false;
            }
            if (slash == std::string::npos) break;
        }
        e = io_.OpenTemp(tmp, handle);
    }
    if (e != 0) {
        error = "creating " + tmp + ": " + ErrnoText(e);
        return false;
    }

    HandleGuard guard(io_, handle);
    // The ending for failures once the temp file is open, up to the rename. The result of Close is
    // dropped because the content is thrown away, and the return value lets callers return it
    // directly.
    auto abandon = [&](std::string what) {
        guard.Close();
        const int u = io_.Unlink(tmp);
        if (u != 0 && u != ENOENT) what += "; removing " + tmp + " failed: " + ErrnoText(u);
        error = std::move(what);
        return false;
    };

    size_t done = 0;
    int retries = 0;
    while (done < content.size()) {
        size_t written = 0;
        e = io_.Write(handle, content.data() + done, content.size() - done, written);
        // done has not moved, so the same piece is tried again. The count runs over the whole
        // content, and after 100 interruptions EINTR is reported like other errors.
        if (e == EINTR && ++retries <= kMaxRetries) continue;
        if (e != 0) return abandon("writing " + tmp + ": " + ErrnoText(e));
        // A write that neither fails nor advances would loop for ever.
        if (written == 0) return abandon("writing " + tmp + ": no progress, " + ErrnoText(EIO));
        // A write may take only part: if 4 of 10 bytes went out, the next call starts at offset 4
        // with 6 left.
        done += written;
    }
    retries = 0;
    do e = io_.Sync(handle);
    while (e == EINTR && ++retries <= kMaxRetries);
    if (e != 0) return abandon("syncing " + tmp + ": " + ErrnoText(e));
    // Close is checked because some file systems report a failed write only then, and the rename
    // must not follow one.
    e = guard.Close();
    if (e != 0) return abandon("closing " + tmp + ": " + ErrnoText(e));

    e = io_.Rename(tmp, target);
    if (e != 0) return abandon("renaming " + tmp + " to " + target + ": " + ErrnoText(e));

    // The rename is in place but not yet durable: report it, and the pending
    // writes make the next commit redo it.
    retries = 0;
    do e = io_.SyncDir(dir);
    while (e == EINTR && ++retries <= kMaxRetries);
    if (e != 0) {
        error = "the file was replaced but syncing folder " + dir + " failed: " + ErrnoText(e);
        return false;
    }
    // A folder made by this commit, or by one that failed, is only durable once
    // its parent is synced.
    while (!unsyncedDirs_.empty()) {
        const std::string parent = DirOf(unsyncedDirs_.front());
        e = io_.SyncDir(parent);
        if (e != 0) {
            error =
                "the file was replaced but syncing folder " + parent + " failed: " + ErrnoText(e);
            return false;
        }
        // A folder leaves the list only after its parent is synced, so after a failure the next
        // commit carries on with the rest. Having made /a and then /a/b, this syncs / first and
        // then /a.
        unsyncedDirs_.erase(unsyncedDirs_.begin());
    }
    return true;
}

bool PrefStore::IsDirty() const {
    return dirty_;
}
// The path as it was given, not the file a link leads to.
const std::string& PrefStore::GetPath() const {
    return path_;
}

// There is one observer at a time, and an empty function turns the events off.
void PrefStore::SetObserver(std::function<void(const PrefEvent&)> observer) {
    observer_ = std::move(observer);
}

void PrefStore::Emit(PrefEvent::Kind kind, std::string_view key, std::string_view value) const {
    if (!observer_) return;
    // A copy, so an observer may replace itself from inside the call.
    const auto observer = observer_;
    // The event gets its own copies of key and value before the call, so an observer may change or
    // delete the very entry they came from.
    observer(PrefEvent{kind, std::string(key), std::string(value)});
}

std::vector<std::string> PrefStore::GetKeys() const {
    // The keys are copied, so the list stays valid while entries are set or deleted.
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& [key, value] : entries_) keys.push_back(key);
    return keys;
}

}  // namespace vk
