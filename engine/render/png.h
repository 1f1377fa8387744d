#pragma once
// PNG pictures: textures and UI sprites are read from them, screenshots are
// written as them. Our own reader and writer over zlib: 8-bit grey, grey with
// alpha, RGB, RGBA and palette images, not interlaced, in and out as RGBA.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, the top row first
};

// Decodes a whole file's bytes; nullopt with the reason for anything that is
// not a PNG this reader takes (damaged, truncated, too large, a kind it does
// not read).
std::optional<Pixels> DecodePng(std::string_view bytes, std::string& error);
std::optional<Pixels> ReadPng(const std::string& path, std::string& error);

std::string EncodePng(const Pixels& pixels);
// Writes through a temporary file renamed over `path`, so a reader never
// sees half a picture. False with the reason.
bool WritePng(const std::string& path, const Pixels& pixels, std::string& error);

}  // namespace vk
