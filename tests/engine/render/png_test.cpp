/*
 * Checks the PNG code by a round trip through the engine's own writer, and by decoding files
 * assembled here byte by byte. The hand-built files let a test choose the exact filtered rows,
 * colour type and extra chunks, so that decoding can be compared with known pixels or a known
 * error. The last test does the same through the file system, where failure must name the path.
 */
#include "engine/render/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "tests/support/fresh_folder.h"

namespace {

vk::Pixels Gradient(int w, int h) {
    vk::Pixels p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Each channel follows its own pattern, so swapped channels or axes show up. The casts
            // wrap modulo 256: row 22 gives green 286, stored as 30.
            px[0] = uint8_t(x * 7), px[1] = uint8_t(y * 13), px[2] = uint8_t(x ^ y),
            px[3] = uint8_t(255 - x);
        }
    return p;
}

void PutU32(std::string& out, uint32_t v) {
    // PNG integers go most significant byte first: 13 becomes 00 00 00 0d.
    for (int s = 24; s >= 0; s -= 8) out += char(v >> s);
}

std::string Chunk(const char* type, const std::string& data) {
    std::string out;
    PutU32(out, uint32_t(data.size()));
    // The checksum covers type and data but not the length, so these two are joined before crc32
    // runs.
    std::string body = std::string(type, 4) + data;
    out += body;
    PutU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return out;
}

// A file as another program would write it: any colour type, rows already filtered.
std::string MakePng(int w, int h, int colorType, const std::string& rows,
                    const std::string& extra = {}) {
    std::string header;
    PutU32(header, uint32_t(w));
    PutU32(header, uint32_t(h));
    header += char(8);
    header += char(colorType);
    header += std::string(3, '\0');
    // compress reads size as the room available and overwrites it with the bytes used; without the
    // resize below, the chunk would carry trailing zeros.
    uLongf size = compressBound(uLong(rows.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()));
    packed.resize(size);
    // The extra chunks sit between IHDR and IDAT because a palette and its transparency must
    // precede the picture data.
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + extra +
           Chunk("IDAT", packed) + Chunk("IEND", "");
}

TEST(Png, WhatIsWrittenReadsBackPixelForPixel) {
    const vk::Pixels picture = Gradient(37, 23);
    std::string error;
    std::optional<vk::Pixels> back = vk::DecodePng(vk::EncodePng(picture), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 23);
    EXPECT_EQ(back->rgba, picture.rgba);
}

TEST(Png, EveryRowFilterAndColourTypeOfOtherWriters) {
    // Two grey-with-alpha pixels a row, three rows, each row with another
    // filter: 1 sub, 3 average, 4 Paeth.
    const std::string rows = std::string("\x01\x10\x20\x05\x05", 5) +
                             std::string("\x03\x08\x10\x02\x02", 5) +
                             std::string("\x04\x01\x01\x01\x01", 5);
    std::string error;
    // Second pixel's grey: row 1 averages 0x10 and 0x15 to 0x12, rounding down, plus 2 is 0x14; in
    // row 2 Paeth picks the byte above, 0x14, plus 1 is 0x15.
    std::optional<vk::Pixels> grey = vk::DecodePng(MakePng(2, 3, 4, rows), error);
    ASSERT_TRUE(grey) << error;
    // Row 0: (0x10, 0x20), (0x15, 0x25). Row 1 averages left and up: (0x08+0x08, 0x10+0x10)...
    const uint8_t want[] = {0x10, 0x10, 0x10, 0x20, 0x15, 0x15, 0x15, 0x25,  //
                            0x10, 0x10, 0x10, 0x20, 0x14, 0x14, 0x14, 0x24,  //
                            0x11, 0x11, 0x11, 0x21, 0x15, 0x15, 0x15, 0x25};
    EXPECT_EQ(grey->rgba, std::vector<uint8_t>(std::begin(want), std::end(want)));

    // A palette picture with a see-through entry.
    const std::string palette = Chunk("PLTE", std::string("\xff\x00\x00\x00\x00\xff", 6));
    // One alpha byte for two palette entries: the entry without one stays opaque, hence the final
    // 0xff below.
    const std::string alpha = Chunk("tRNS", std::string("\x80", 1));
    std::optional<vk::Pixels> indexed =
        vk::DecodePng(MakePng(2, 1, 3, std::string("\x00\x00\x01", 3), palette + alpha), error);
    ASSERT_TRUE(indexed) << error;
    const uint8_t wantIndexed[] = {0xff, 0, 0, 0x80, 0, 0, 0xff, 0xff};
    EXPECT_EQ(indexed->rgba, std::vector<uint8_t>(std::begin(wantIndexed), std::end(wantIndexed)));
}

TEST(Png, DamagedFilesAreRefusedWithTheReason) {
    const std::string good = vk::EncodePng(Gradient(8, 8));
    std::string flipped = good;
    // The signature and IHDR chunk fill bytes 0 to 32, so byte 40 is the last letter of the next
    // chunk's type, which its checksum covers.
    flipped[40] = char(flipped[40] ^ 0x55);
    struct Case {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"GIF89a", "not a PNG"},                           // another kind of file
        {good.substr(0, good.size() / 2), "ends inside"},  // cut short
        {flipped, "checksum"},                             // a flipped byte
        {MakePng(1, 1, 2, std::string("\x07\x01\x02\x03", 4)), "row filter"},  // an unknown filter
        {MakePng(2, 2, 2, std::string("\x00\x01\x02\x03", 4)),
         "damaged picture data"},                  // rows missing
        {MakePng(100000, 100000, 2, ""), "size"},  // far too large to take memory for
        {MakePng(1, 1, 3, std::string("\x00\x00", 2)), "palette"},  // no palette
    };
    for (const Case& c : cases) {
        // Declared afresh for each case, so one case's reason cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(vk::DecodePng(c.bytes, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Png, WritingNamesTheFileWhenItCannot) {
    std::string error;
    EXPECT_FALSE(vk::WritePng("/nonexistent-folder/shot.png", Gradient(2, 2), error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
    vktest::FreshFolder folder("png");
    const std::string path = folder.Make() / "shot.png";
    ASSERT_TRUE(vk::WritePng(path, Gradient(4, 3), error)) << error;
    std::optional<vk::Pixels> back = vk::ReadPng(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->rgba, Gradient(4, 3).rgba);
    // No temporary neighbour may remain after a successful write.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
