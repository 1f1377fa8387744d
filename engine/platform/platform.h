#pragma once
// Application services of the device: network reachability, the number
// format's decimal separator, opening a web address, a request to quit.
// Headless and desktop backends live beside this file; a phone's is one more
// backend.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

enum class NetworkReachability : uint8_t {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

const char* GetReachabilityName(NetworkReachability reachability);

class Platform {
public:
    virtual ~Platform() = default;

    NetworkReachability GetReachability() const { return reachability_; }
    void SetReachability(NetworkReachability reachability) { reachability_ = reachability; }

    // The device's number format: what stands between the whole part and the
    // fraction when a number is written as text ("." or "," by region).
    const std::string& GetDecimalSeparator() const { return decimalSeparator_; }
    void SetDecimalSeparator(std::string separator) { decimalSeparator_ = std::move(separator); }
    // A separator that cannot be taken for part of a number: one ASCII
    // punctuation character other than a sign, or one non-ASCII character
    // in UTF-8 (the Arabic "\u066b").
    static bool IsDecimalSeparator(std::string_view separator);

    // Hands the address to the device's opener. Only "scheme:rest" addresses
    // without control characters are passed on; anything else is refused
    // with an error line. Every accepted address is recorded.
    bool OpenURL(std::string_view url);
    const std::vector<std::string>& GetOpenedURLs() const { return openedUrls_; }
    void SetOpenObserver(std::function<void(const std::string&)> observer) {
        onOpen_ = std::move(observer);
    }

    void RequestQuit() { quitRequested_ = true; }
    bool IsQuitRequested() const { return quitRequested_; }

    virtual bool IsHeadless() const = 0;

protected:
    virtual bool Open(const std::string& url) = 0;

private:
    NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string decimalSeparator_ = ".";
    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> onOpen_;
    bool quitRequested_ = false;
};

// Records addresses only: a headless run opens nothing.
class HeadlessPlatform final : public Platform {
public:
    bool IsHeadless() const override { return true; }

protected:
    bool Open(const std::string& url) override;
};

// Starts the desktop's opener (xdg-open) with the address as its one
// argument, never through a shell.
class DesktopPlatform final : public Platform {
public:
    explicit DesktopPlatform(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
    ~DesktopPlatform() override;
    bool IsHeadless() const override { return false; }

protected:
    bool Open(const std::string& url) override;

private:
    // Openers still running; reaped without waiting so none stays a zombie.
    void Reap();

    std::string opener_;
    std::vector<int> children_;
};

}  // namespace vk
