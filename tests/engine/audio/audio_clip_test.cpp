/*
 * Builds small WAV files in memory and checks which ones the decoder accepts, what it says about
 * the others, and how clips loaded by name are remembered. Build turns a WavShape into bytes; a
 * bad file comes either from an unusual shape or from damaging the finished bytes. The cache tests
 * write such files to a fresh folder and point the process-wide asset folder at it, then put the
 * usual one back.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

// The defaults describe a valid mono file, so a case names only what differs. Samples are
// interleaved when there are several channels, and the default six also make three whole stereo
// frames.
struct WavShape {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 7};
    // A WAVE_FORMAT_EXTENSIBLE header whose sub-format is `format`.
    bool extensible = false;
    // An odd-sized chunk before "fmt " (padded, as writers add metadata).
    bool extraChunk = false;
};

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low byte first, as RIFF wants: 22050 is 0x5622 and is written as 22 56 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int n = 0; n < 4; ++n) out.push_back(static_cast<uint8_t>(v >> (8 * n)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int n = 0; n < 4; ++n) out.push_back(static_cast<uint8_t>(tag[n]));
}

// With the default shape the fmt chunk's size is at byte 16, the "data" tag at 36 and the samples
// at 44, for 56 bytes in all. The damaging cases below write to these offsets, so a change of
// layout here must be carried over to them.
std::vector<uint8_t> Build(const WavShape& shape) {
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // A placeholder for the RIFF size, filled in at the end when the total is known.
    Put32(out, 0);
    PutTag(out, "WAVE");
    if (shape.extraChunk) {
        PutTag(out, "LIST");
        // The size leaves out the pad byte: it says 3 while four bytes follow, so that the next
        // chunk starts at an even offset.
        Put32(out, 3);
        for (char b : {'a', 'b', 'c', '\0'}) out.push_back(static_cast<uint8_t>(b));
    }
    PutTag(out, "fmt ");
    // The extensible form adds 24 bytes to the basic 16: a 2-byte size, 2 bytes of valid bits, a
    // 4-byte channel mask and a 16-byte sub-format.
    Put32(out, shape.extensible ? 40 : 16);
    Put16(out, shape.extensible ? 0xFFFE : shape.format);
    Put16(out, shape.channels);
    Put32(out, shape.rate);
    // Bytes per second, then bytes per frame: 44100 and 2 for the default shape.
    Put32(out, shape.rate * shape.channels * shape.bits / 8);
    Put16(out, static_cast<uint16_t>(shape.channels * shape.bits / 8));
    Put16(out, shape.bits);
    if (shape.extensible) {
        // The number of extension bytes after this field: 2 + 4 + 16.
        Put16(out, 22);
        Put16(out, shape.bits);
        Put32(out, 0);
        // The sub-format begins with the real format code; the 14 bytes after it complete its 16.
        Put16(out, shape.format);
        for (uint8_t b : std::initializer_list<uint8_t>{0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0,
                                                        0x38, 0x9B, 0x71})
            out.push_back(b);
    }
    PutTag(out, "data");
    // Samples are written as two bytes each whatever `bits` says, so the 8-bit and float cases
    // differ from a good file in their header fields only.
    Put32(out, static_cast<uint32_t>(shape.samples.size() * 2));
    for (int16_t s : shape.samples) Put16(out, static_cast<uint16_t>(s));
    // The RIFF size does not count the tag and the size field themselves: 48 for a file of 56
    // bytes.
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

TEST(AudioClip, DecodesSixteenBitPcmInEitherLayout) {
    struct Case {
        const char* name;
        WavShape shape;
        int channels;
        int64_t frames;
    };
    const Case cases[] = {
        // Mono at the game's rate.
        {"mono", {}, 1, 6},
        // Stereo at another rate: frames are sample pairs.
        {"stereo", {.channels = 2, .rate = 44100}, 2, 3},
        // The extensible header that some editors write.
        {"extensible", {.extensible = true}, 1, 6},
        // Metadata chunks are skipped, with their pad byte.
        {"extra chunk", {.extraChunk = true}, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = vk::DecodeWav(Build(c.shape), &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->sampleRate, static_cast<int>(c.shape.rate));
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->GetFrameCount(), c.frames);
        EXPECT_EQ(clip->samples, c.shape.samples);
        // Length counts frames, not samples: the stereo case has 6 samples but lasts 3 / 44100
        // seconds.
        EXPECT_DOUBLE_EQ(clip->GetLength(), static_cast<double>(c.frames) / c.shape.rate);
    }
}

TEST(AudioClip, RefusesWhatItCannotPlayAndSaysWhy) {
    using Spoil = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* name;
        WavShape shape;
        // Applied to the finished bytes; null when the shape alone makes the file bad.
        Spoil spoil;
        const char* says;
    };
    // The damage leaves the other sizes as they were. In "truncated", for example, the file
    // shrinks from 56 to 53 bytes while the data chunk still claims 12 from byte 44.
    const Case cases[] = {
        // Something else entirely.
        {"not riff", {}, [](auto& b) { std::memcpy(b.data(), "OggS", 4); }, "not a RIFF/WAVE file"},
        // Too short for a header.
        {"tiny", {}, [](auto& b) { b.resize(6); }, "not a RIFF/WAVE file"},
        // 8-bit samples.
        {"8-bit", {.bits = 8}, nullptr, "8-bit samples"},
        // Float samples.
        {"float", {.format = 3, .bits = 32}, nullptr, "format 3 is not PCM"},
        // Extensible, but floats inside.
        {"extensible float", {.format = 3, .extensible = true}, nullptr, "format 3 is not PCM"},
        // Surround.
        {"3 channels", {.channels = 3, .samples = {1, 2, 3}}, nullptr, "3 channels"},
        // A rate no device plays.
        {"rate 0", {.rate = 0}, nullptr, "sample rate 0 Hz"},
        // The data chunk says more than the file holds.
        {"truncated", {}, [](auto& b) { b.resize(b.size() - 3); }, "runs past the end of the file"},
        // Half a stereo frame.
        {"not whole frames", {.channels = 2, .samples = {1, 2, 3}}, nullptr, "not whole frames"},
        // No samples at all.
        {"empty", {.samples = {}}, nullptr, "holds no samples"},
        // The format chunk cut short.
        {"short fmt", {}, [](auto& b) { b[16] = 12; }, "the fmt chunk is 12 bytes"},
        // No data chunk.
        {"no data", {}, [](auto& b) { std::memcpy(b.data() + 36, "junk", 4); }, "no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Build(c.shape);
        if (c.spoil) c.spoil(bytes);
        std::string error;
        EXPECT_EQ(vk::DecodeWav(bytes, &error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

class AudioClipCache : public ::testing::Test {
protected:
    void SetUp() override {
        vk::Log::SetEcho(false);
        vk::Log::Clear();
        fs::create_directories(dir / "sounds");
        vk::Audio::SetAssetDir(dir.GetString());
    }
    // The asset folder outlives the fixture, so later tests in the same process would otherwise
    // look for clips in this test's folder.
    void TearDown() override { vk::Audio::SetAssetDir(VESSIK_SOURCE_DIR "/assets"); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a test asks for the clip.
        std::ofstream(dir / "sounds" / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const vk::LogLine& line : vk::Log::GetLines())
            if (line.level == vk::LogLevel::Error && line.tag == "audio") out.push_back(line.text);
        return out;
    }

    vktest::FreshFolder dir{"audio"};
};

TEST_F(AudioClipCache, ABadClipGivesOneLineNamingTheFileAndTheFault) {
    Write("good", Build({}));
    Write("bad", Build({.bits = 8}));
    struct Case {
        const char* name;
        bool loads;
        const char* says;  // in the one error line, after the file
    };
    const Case cases[] = {
        // A good file loads, quietly.
        {"good", true, nullptr},
        // A bad file names itself and its fault.
        {"bad", false, "bad.wav: 8-bit samples"},
        // A missing file too.
        {"gone", false, "gone.wav: cannot open it"},
        // A name that would leave the sounds folder is refused before any file is read.
        {"../bad", false, "is not a plain name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count below covers just the two requests that follow.
        vk::Log::Clear();
        // Asked twice, as a button clicked twice would.
        EXPECT_EQ(vk::Audio::GetClip(c.name) != nullptr, c.loads);
        EXPECT_EQ(vk::Audio::GetClip(c.name) != nullptr, c.loads);
        std::vector<std::string> errors = Errors();
        // Two requests for a bad clip leave one line, so the second must be answered without
        // reporting again. The assertion also guards the read of errors[0].
        ASSERT_EQ(errors.size(), c.says ? 1u : 0u);
        if (c.says) {
            EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        }
    }
}

TEST_F(AudioClipCache, AFileFixedBeforeTheNextLaunchIsReadAgain) {
    Write("late", Build({.bits = 8}));
    EXPECT_EQ(vk::Audio::GetClip("late"), nullptr);
    // Repairing the file is not enough: the remembered failure still answers the next request,
    // until ResetForLaunch lets the file be read again.
    Write("late", Build({}));
    EXPECT_EQ(vk::Audio::GetClip("late"), nullptr) << "a failure is kept for the launch";
    vk::Audio::ResetForLaunch();
    EXPECT_NE(vk::Audio::GetClip("late"), nullptr);
}

}  // namespace
