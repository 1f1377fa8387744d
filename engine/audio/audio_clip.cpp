/*
 * Turns WAV bytes into an AudioClip. LoadWavFile reads the whole file into memory and passes it to
 * DecodeWav, which walks the chunks in file order, takes the format from "fmt " through ReadFormat
 * and returns at the first "data" chunk. Failures leave a reason in the caller's error string and
 * give null.
 */
#include "engine/audio/audio_clip.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vk {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Little-endian. Each byte is widened before its shift, because a top byte of 0x80 or more shifted
// by 24 would not fit a signed int.
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Returns false so that ReadFormat can report and leave in one statement; a null `error` just
// drops the reason.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    uint32_t rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// The caller must have checked that `size` bytes are readable at `p`. The fields are filled before
// they are checked, so `f` is usable only after true.
bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string* error) {
    if (size < 16)
        return Fail(error, "the fmt chunk is " + std::to_string(size) + " bytes, 16 expected");
    f.tag = Read16(p);
    f.channels = Read16(p + 2);
    f.rate = Read32(p + 4);
    f.blockAlign = Read16(p + 12);
    f.bits = Read16(p + 14);
    if (f.tag == kFormatExtensible) {
        // The sub-format GUID starts with the plain format tag.
        if (size < 40) return Fail(error, "the extensible fmt chunk is too short");
        f.tag = Read16(p + 24);
    }
    if (f.tag != kFormatPcm)
        return Fail(error,
                    "format " + std::to_string(f.tag) + " is not PCM (only 16-bit PCM is read)");
    if (f.bits != 16)
        return Fail(error, std::to_string(f.bits) + "-bit samples (only 16-bit PCM is read)");
    if (f.channels < 1 || f.channels > 2)
        return Fail(error, std::to_string(f.channels) + " channels (mono or stereo only)");
    if (f.rate < 1000 || f.rate > 384000)
        return Fail(error, "sample rate " + std::to_string(f.rate) + " Hz is out of range");
    // Samples must be tightly packed: 2 bytes a frame for mono, 4 for stereo. This also rules out
    // zero, which DecodeWav relies on when it takes a remainder by blockAlign.
    if (f.blockAlign != f.channels * 2)
        return Fail(error, "block size " + std::to_string(f.blockAlign) + " does not fit " +
                               std::to_string(f.channels) + " channels of 16 bits");
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string* error) {
    const size_t size = bytes.size();
    const uint8_t* data = bytes.data();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        Fail(error, "not a RIFF/WAVE file");
        return nullptr;
    }
    Format format;
    bool haveFormat = false;
    // Skips the 12-byte RIFF header. A 5-byte chunk at 12 has its body at 20, so the next chunk
    // starts at 20 + 5 + 1 = 26. Fewer than 8 bytes left at the end cannot hold a chunk header and
    // are ignored.
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = data + at;
        const uint32_t chunkSize = Read32(chunk + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which cannot wrap: the loop condition guarantees body <= size.
        // Everything below may then read chunkSize bytes from the body.
        if (chunkSize > size - body) {
            Fail(error, "the \"" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                            "\" chunk of " + std::to_string(chunkSize) +
                            " bytes runs past the end of the file");
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ReadFormat(data + body, chunkSize, format, error)) return nullptr;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                Fail(error, "the data chunk comes before any fmt chunk");
                return nullptr;
            }
            // For stereo, 12 bytes are 3 frames, while 10 bytes would end halfway through one and
            // are refused.
            if (chunkSize % static_cast<uint32_t>(format.blockAlign) != 0) {
                Fail(error, "the data chunk of " + std::to_string(chunkSize) +
                                " bytes is not whole frames");
                return nullptr;
            }
            if (chunkSize == 0) {
                Fail(error, "the data chunk holds no samples");
                return nullptr;
            }
            auto clip = std::make_shared<AudioClip>();
            clip->sampleRate = static_cast<int>(format.rate);
            clip->channels = format.channels;
            clip->samples.resize(chunkSize / 2);
            const uint8_t* p = data + body;
            // Assembled byte by byte, so the result does not depend on the machine's byte order or
            // on the alignment of the data.
            for (int16_t& s : clip->samples) {
                s = static_cast<int16_t>(Read16(p));
                p += 2;
            }
            return clip;
        }
        // Chunks are padded to an even size.
        at = body + chunkSize + (chunkSize & 1);
    }
    Fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
    return nullptr;
}

std::shared_ptr<AudioClip> LoadWavFile(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Fail(error, std::string("cannot open it: ") + std::strerror(errno));
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 14];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        Fail(error, "cannot read it");
        return nullptr;
    }
    return DecodeWav(bytes, error);
}

}  // namespace vk
