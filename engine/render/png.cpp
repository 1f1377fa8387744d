/*
 * Turns PNG bytes into RGBA pixels and back. Decoding walks the chunks up to the end marker,
 * checking lengths and checksums while it gathers the header, palette and compressed data; only
 * then does it check the format, inflate the data, undo the row filters and widen each pixel to
 * four bytes. Encoding goes the other way but writes a single kind, 8-bit RGBA with one row
 * filter. The two file functions wrap these and put the path in front of the reason. No state is
 * kept between calls.
 */
#include "engine/render/png.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vk {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Larger pictures than these are refused before any memory is taken for them.
constexpr uint32_t kMaxSide = 8192;
constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

// PNG numbers have their highest byte first: 00 00 01 02 is 258. Each byte is widened before the
// shift, as a plain int would overflow when the top byte is 0x80 or more.
uint32_t ReadU32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The inverse of ReadU32. Shifting rather than copying memory gives the same bytes on a machine of
// either byte order.
void PutU32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// The length counts the data alone, while the checksum covers the type and the data, so those two
// are joined in `body` first.
void PutChunk(std::string& out, const char type[4], const std::string& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                            static_cast<uInt>(body.size()))));
}

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours: the one nearest to a
// + b - c wins, ties going to a, then b. With a = 10, b = 20, c = 12 the target is 18, the
// distances are 8, 2 and 6, and the result is 20. The tie order is part of the format; another one
// would decode wrong pixels.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Inflates exactly `expected` bytes; false when the stream is damaged or of another size.
bool Inflate(const std::string& in, std::vector<uint8_t>& out, size_t expected) {
    out.assign(expected, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // One call is enough, since all the input and room for all the output are there. A stream that
    // holds more than `expected` runs out of room and never reports its end; a shorter one ends
    // with a smaller total_out.
    int rc = inflate(&z, Z_FINISH);
    const bool whole = rc == Z_STREAM_END && z.total_out == expected;
    inflateEnd(&z);
    return whole;
}

bool Fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

}  // namespace

std::optional<Pixels> DecodePng(std::string_view bytes, std::string& error) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    uint32_t width = 0, height = 0;
    // -1 stands for "no IHDR seen yet" and is tested after the loop.
    int depth = 0, colorType = -1;
    std::string compressed;
    std::vector<uint8_t> palette;  // RGBA
    bool ended = false;
    // Only IEND ends the loop. A file that stops earlier fails the length test below, and bytes
    // after IEND are not looked at.
    for (size_t at = 8; !ended;) {
        if (size - at < 12) {
            error = "the file ends inside a chunk";
            return std::nullopt;
        }
        const uint32_t length = ReadU32(p + at);
        // Compared by subtraction, which cannot wrap because at least 12 bytes are known to
        // remain. It has to come before the checksum is read, as that lies behind `length` bytes
        // of data.
        if (length > size - at - 12) {
            error = "the file ends inside a chunk";
            return std::nullopt;
        }
        const unsigned char* type = p + at + 4;
        const unsigned char* data = p + at + 8;
        const uint32_t crc = ReadU32(data + length);
        if (crc32(0, type, length + 4) != crc) {
            error = "a damaged chunk (its checksum does not match)";
            return std::nullopt;
        }
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (name == "IHDR") {
            if (length != 13) {
                error = "a bad header";
                return std::nullopt;
            }
            width = ReadU32(data);
            height = ReadU32(data + 4);
            depth = data[8];
            colorType = data[9];
            if (data[10] != 0 || data[11] != 0) {
                error = "an unknown compression or filter method";
                return std::nullopt;
            }
            if (data[12] != 0) {
                error = "an interlaced picture (save it without interlacing)";
                return std::nullopt;
            }
        } else if (name == "PLTE") {
            // Three bytes an entry and at most 256 entries, hence 768.
            if (length % 3 != 0 || length > 768) {
                error = "a bad palette";
                return std::nullopt;
            }
            palette.clear();
            for (uint32_t n = 0; n < length; n += 3)
                palette.insert(palette.end(), {data[n], data[n + 1], data[n + 2], 255});
        } else if (name == "tRNS" && colorType == 3) {
            // Alpha for the first entries of the palette; entries without one keep 255, and values
            // beyond the palette are ignored. It works on the palette read so far, so PLTE has to
            // come first.
            for (uint32_t n = 0; n < length && n * 4 + 3 < palette.size(); ++n)
                palette[n * 4 + 3] = data[n];
        } else if (name == "IDAT") {
            // The compressed stream may be split over several IDAT chunks at any byte, so they are
            // joined and inflated as one.
            compressed.append(reinterpret_cast<const char*>(data), length);
        } else if (name == "IEND") {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            // A capital first letter (bit 0x20 clear) marks a chunk that a reader must understand.
            // Others, such as tEXt, are passed over, and so is the tRNS of a picture without a
            // palette.
            error = "an unknown critical chunk " + name;
            return std::nullopt;
        }
        // Length, type and checksum take 12 bytes beside the data: the header at 8 with its 13
        // bytes puts the next chunk at 33.
        at += 12 + length;
    }
    if (colorType < 0) {
        error = "no header";
        return std::nullopt;
    }
    int channels = 0;
    switch (colorType) {
        case 0:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 3:
            channels = 1;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            error = "an unknown colour type " + std::to_string(colorType);
            return std::nullopt;
    }
    if (depth != 8) {
        error = "a bit depth of " + std::to_string(depth) + " (8 bits a channel are read)";
        return std::nullopt;
    }
    // Both limits apply: 8192 x 2048 is exactly the allowed total, while 8192 x 4096 has fitting
    // sides but too many pixels. The product is taken in 64 bits so that it cannot wrap.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        uint64_t(width) * height > kMaxPixels) {
        error = "a size of " + std::to_string(width) + " x " + std::to_string(height) +
                " (sides up to 8192 and up to 4096 x 4096 pixels in all are read)";
        return std::nullopt;
    }
    if (colorType == 3 && palette.empty()) {
        error = "a palette picture without a palette";
        return std::nullopt;
    }
    const size_t step = size_t(channels);  // bytes a pixel
    const size_t stride = size_t(width) * step;
    std::vector<uint8_t> raw;
    // Each row carries one filter byte in front of its pixels: a 2 x 2 RGB picture has a stride of
    // 6 and inflates to (6 + 1) * 2 = 14 bytes.
    if (!Inflate(compressed, raw, (stride + 1) * height)) {
        error = "damaged picture data";
        return std::nullopt;
    }
    // Undo each row's filter in place; `prior` is the row above, unfiltered.
    std::vector<uint8_t> prior(stride, 0);
    Pixels out{int(width), int(height), std::vector<uint8_t>(size_t(width) * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = raw.data() + y * (stride + 1);
        const int filter = row[0];
        uint8_t* line = row + 1;
        for (size_t x = 0; x < stride; ++x) {
            // Neighbours are a whole pixel apart, not a byte, so red is predicted from red.
            // `line[x - step]` is already unfiltered because the row is worked from left to right;
            // outside the picture a neighbour counts as 0.
            const int a = x >= step ? line[x - step] : 0;
            const int b = prior[x];
            const int c = x >= step ? prior[x - step] : 0;
            int add = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    add = a;
                    break;
                case 2:
                    add = b;
                    break;
                case 3:
                    add = (a + b) / 2;
                    break;
                case 4:
                    add = Paeth(a, b, c);
                    break;
                default:
                    error = "a bad row filter " + std::to_string(filter);
                    return std::nullopt;
            }
            // The sum wraps at 256, as the filters require: 200 + 100 gives 44.
            line[x] = static_cast<uint8_t>(line[x] + add);
        }
        // The next row's filter needs this row's final bytes. For the first row `prior` is still
        // all zeros.
        std::memcpy(prior.data(), line, stride);
        uint8_t* dst = out.rgba.data() + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, dst += 4) {
            const uint8_t* s = line + size_t(x) * step;
            switch (colorType) {
                case 0:
                    dst[0] = dst[1] = dst[2] = s[0];
                    dst[3] = 255;
                    break;
                case 4:
                    dst[0] = dst[1] = dst[2] = s[0];
                    dst[3] = s[1];
                    break;
                case 2:
                    dst[0] = s[0];
                    dst[1] = s[1];
                    dst[2] = s[2];
                    dst[3] = 255;
                    break;
                case 6:
                    std::memcpy(dst, s, 4);
                    break;
                case 3:
                    // An index has to fall inside the palette that was read: with 4 entries (16
                    // bytes), index 4 is refused.
                    if (size_t(s[0]) * 4 >= palette.size()) {
                        error = "a pixel beyond the palette";
                        return std::nullopt;
                    }
                    std::memcpy(dst, palette.data() + size_t(s[0]) * 4, 4);
                    break;
            }
        }
    }
    return out;
}

std::optional<Pixels> ReadPng(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read it";
        return std::nullopt;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<Pixels> pixels = DecodePng(bytes.str(), error);
    if (!pixels) error = path + ": " + error;
    return pixels;
}

// Expects width * height * 4 bytes in `rgba` and does not check it; WritePng does so before
// calling.
std::string EncodePng(const Pixels& pixels) {
    const size_t stride = size_t(pixels.width) * 4;
    // Each row with the "up" filter: screenshots are mostly flat areas, which
    // this turns into runs of zeros for zlib.
    std::string raw;
    raw.reserve((stride + 1) * size_t(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        const uint8_t* row = pixels.rgba.data() + size_t(y) * stride;
        // 2 is the "up" filter, the case 2 of DecodePng. The first row has nothing above it and is
        // stored as it is. Differences wrap: 3 below 5 is stored as 254, and 254 + 5 gives 3 again
        // when read.
        raw += static_cast<char>(2);
        for (size_t x = 0; x < stride; ++x)
            raw += static_cast<char>(y == 0 ? row[x] : uint8_t(row[x] - row[x - stride]));
    }
    // `bound` goes in as the room available and comes back as the size used, to which `packed` is
    // then cut.
    uLongf bound = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(bound, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &bound,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6);
    packed.resize(bound);

    std::string out(reinterpret_cast<const char*>(kSignature), 8);
    std::string header;
    PutU32(header, static_cast<uint32_t>(pixels.width));
    PutU32(header, static_cast<uint32_t>(pixels.height));
    // The length is given because the zero bytes would otherwise end the string early.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, deflate, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", "");
    return out;
}

bool WritePng(const std::string& path, const Pixels& pixels, std::string& error) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != size_t(pixels.width) * size_t(pixels.height) * 4)
        return Fail(error, path + ": no picture to write");
    const std::string bytes = EncodePng(pixels);
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return Fail(error, path + ": cannot write it: " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing writes out what is still buffered, so a full disk may show only here; its result
    // counts as much as that of fwrite.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is copied before the temporary file is removed, since that call may change
        // errno.
        const std::string why = std::strerror(errno);
        std::remove(temporary.c_str());
        return Fail(error, path + ": cannot write it: " + why);
    }
    return true;
}

}  // namespace vk
