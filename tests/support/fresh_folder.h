#pragma once
// A folder of one test's own (a data folder, scene files, a trace): nothing is
// at its path when it is made, and whatever the test or the game put there is
// removed when it goes, also after a failed assertion. The name holds the test,
// the process and a count, so that tests running side by side, a parameterized
// test's cases and a loop's launches never share one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace vktest {

class FreshFolder {
public:
    // `tag` says what the folder is for: <temp>/vessik-<tag>-<test>-<pid>-<n>.
    explicit FreshFolder(std::string_view tag) : path(MakePath(tag)) {
        std::filesystem::remove_all(path);
    }
    ~FreshFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    // Made with its parents on first use; a test that needs the folder itself
    // to be missing leaves it alone.
    const std::filesystem::path& Make() {
        std::filesystem::create_directories(path);
        return path;
    }
    std::string GetString() const { return path.string(); }
    std::filesystem::path operator/(std::string_view name) const { return path / name; }

    const std::filesystem::path path;

private:
    static std::filesystem::path MakePath(std::string_view tag) {
        static int serial = 0;
        std::string test = "outside-a-test";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            test = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterized names hold '/'.
        for (char& c : test)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        return std::filesystem::path(::testing::TempDir()) /
               ("vessik-" + std::string(tag) + "-" + test + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(++serial));
    }
};

// A file's bytes as they are on disk (empty when it cannot be read).
inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file with exactly these bytes.
inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vktest
