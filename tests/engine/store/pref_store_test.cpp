/*
 * Drives the preference store through its public calls and checks the outcome from three sides:
 * the getters, the raw bytes on disk, and what a second store reads back from the same path.
 * FaultyFile stands between the store and the real file system; its Step function counts calls and
 * can fail one or throw Killed in the middle of a commit. Tests usually load first, arm a fault
 * and then commit, because arming restarts the counts, so the nth call means the nth call of that
 * commit. Log lines are part of the checked behaviour, so the shared log is cleared around each
 * test and in many cases also between the rows of a table.
 */
#include "engine/store/pref_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store_file.h"
#include "tests/support/fresh_folder.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Bitwise CRC-32 (zlib's), kept apart from the store's table-driven one so
// that each checks the other.
uint32_t TestCrc32(std::string_view data) {
    // The register starts as all ones and is inverted at the end, as zlib does. In the inner loop,
    // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in just for a set bit, without a branch. The wrap is well defined because the operands
    // are unsigned.
    uint32_t c = 0xFFFFFFFFu;
    for (const char byte : data) {
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise widen to
        // 0xFFFFFFC3 and flip the upper 24 bits of the register, giving a wrong sum for any
        // non-ASCII text.
        c ^= static_cast<unsigned char>(byte);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Closes a file body the way the store does: "end <count> <crc>".
std::string Sealed(const std::string& body, size_t count) {
    // The longest line fits: 4 characters for "end ", 20 digits for a 64-bit count, a space, 8 hex
    // digits, a newline and the terminator make 35. The sum covers the body alone, not this line,
    // so the body must already end with its newline. The count is taken as given, which lets a
    // test seal a file with a wrong one.
    char end[40];
    std::snprintf(end, sizeof end, "end %zu %08x\n", count, TestCrc32(body));
    return body + end;
}

using vktest::ReadBytes;
using vktest::WriteBytes;

// Gives the text the store is expected to put in its log lines and CommitFailed events for an
// errno value. The tests search for it as a substring, so the store may add words around it.
std::string ErrText(int err) {
    return std::generic_category().message(err);
}

// The whole store as comparable text; floats by their bits.
using Snapshot = std::map<std::string, std::string>;
// The type letter keeps an int 3 ("i 3") apart from a float 3. Floats are written as their bits,
// 0.5f as "f 3f000000", so that 0.0 and -0.0 differ and a NaN equals itself. Dereferencing GetType
// without a check relies on the key having just come from GetKeys.
Snapshot Contents(const PrefStore& s) {
    Snapshot out;
    for (const std::string& key : s.GetKeys()) {
        switch (*s.GetType(key)) {
            case PrefType::Int:
                out[key] = "i " + std::to_string(s.GetInt(key));
                break;
            case PrefType::Float: {
                char bits[16];
                std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<uint32_t>(s.GetFloat(key)));
                out[key] = std::string("f ") + bits;
                break;
            }
            case PrefType::String:
                out[key] = "s " + s.GetString(key);
                break;
        }
    }
    return out;
}

// One value for each StoreFile call. It names the step to break and is also the key under which
// calls are counted.
enum class Op { ReadAll, Exists, MakeDir, OpenTemp, Write, Sync, Close, Rename, SyncDir, Unlink };

// Thrown by FaultyFile when the process "dies" at a step.
struct Killed {};

// Real files, with a failure or a death injected at the nth call of one step.
// A death closes every open file, as the kernel does, and with powerCut also
// drops what was written but not fsynced, as a power loss may.
class FaultyFile : public StoreFile {
public:
    // The nth call of op and the times-1 after it return err; a Write with
    // err 0 reports success but writes nothing.
    void Fail(Op op, int nth, int err, int times = 1) {
        // Restarting the counts makes nth relative to this moment. Calls made by an earlier Load
        // do not use it up, so Fail(Op::Write, 1, ...) after a load hits the first write of the
        // next commit. The write cap is left alone, so maxWrite may be set before or after arming.
        calls_.clear();
        fail_ = FailAt{op, nth, err, times};
    }
    // With before set, the process dies without the real call being made; otherwise the real call
    // completes first and the death follows it. That difference is what separates "before rename"
    // from "after rename".
    void Kill(Op op, int nth, bool before, bool powerCut) {
        calls_.clear();
        kill_ = KillAt{op, nth, before, powerCut};
    }
    // Removes the faults and the write cap and restarts the counts. It does not bring a dead
    // object back: after Killed a test needs a new FaultyFile.
    void Clear() {
        fail_.reset();
        kill_.reset();
        maxWrite = SIZE_MAX;
        calls_.clear();
    }
    // Counts attempts, so a call that was made to fail is included. Looking the key up with find
    // keeps this const and avoids adding an entry for a call that never happened.
    int Calls(Op op) const {
        auto it = calls_.find(op);
        return it == calls_.end() ? 0 : it->second;
    }

    // Caps each write, to exercise short writes.
    size_t maxWrite = SIZE_MAX;

    // This and the overrides below hand the real call to Step as a lambda. Capturing by reference
    // is fine because Step runs it, if at all, before returning.
    int ReadAll(const std::string& path, std::string& out, size_t maxSize) override {
        return Step(Op::ReadAll, false, [&] { return real_.ReadAll(path, out, maxSize); });
    }
    int Exists(const std::string& path, bool& exists) override {
        return Step(Op::Exists, false, [&] { return real_.Exists(path, exists); });
    }
    int MakeDir(const std::string& path) override {
        return Step(Op::MakeDir, false, [&] { return real_.MakeDir(path); });
    }
    int OpenTemp(const std::string& path, Handle& handle) override {
        return Step(Op::OpenTemp, false, [&] {
            const int e = real_.OpenTemp(path, handle);
            // From here on the handle is tied to its path, and zero bytes of the file count as
            // durable. A power cut before the first Sync therefore truncates it to nothing.
            if (e == 0) {
                open_[handle] = path;
                synced_[path] = 0;
            }
            return e;
        });
    }
    int Write(Handle handle, const char* data, size_t size, size_t& written) override {
        // Set here because an injected failure skips the real call. With err 0 the store then sees
        // success and zero bytes written, which is the "no progress" case; without this line it
        // would see whatever the variable held before.
        written = 0;
        return Step(Op::Write, false, [&] {
            // Capping the size turns one large request into a genuine short write: with maxWrite
            // 16 the file really receives at most 16 bytes and the store must loop for the rest.
            const int e = real_.Write(handle, data, std::min(size, maxWrite), written);
            if (e == 0) unsynced_.insert(open_[handle]);
            return e;
        });
    }
    int Sync(Handle handle) override {
        return Step(Op::Sync, false, [&] {
            const int e = real_.Sync(handle);
            if (e == 0) {
                // Notes how much of the file is now durable. The path leaves unsynced_, so a later
                // power cut spares it; if more is written afterwards, the path returns to the set
                // and the cut goes back to the size recorded here.
                const std::string& path = open_[handle];
                synced_[path] = static_cast<off_t>(fs::file_size(path));
                unsynced_.erase(path);
            }
            return e;
        });
    }
    // Bypassing Step after a death also matters for unwinding: Step would throw a second Killed,
    // and an exception leaving a destructor while the first is in flight would end the test
    // program.
    int Close(Handle handle) override {
        // After a death the "kernel" has closed everything already.
        if (dead_) return 0;
        // A failing close still releases the descriptor.
        return Step(Op::Close, true, [&] {
            open_.erase(handle);
            return real_.Close(handle);
        });
    }
    int Rename(const std::string& from, const std::string& to) override {
        return Step(Op::Rename, false, [&] {
            const int e = real_.Rename(from, to);
            if (e == 0) {
                // The bookkeeping is keyed by path, so it has to follow the file to its new name.
                // A power cut after the rename then truncates the renamed file if its bytes were
                // never synced, which is how a commit that renames before syncing would be
                // exposed.
                for (auto& [h, p] : open_) {
                    if (p == from) p = to;
                }
                if (unsynced_.erase(from)) unsynced_.insert(to);
                if (auto it = synced_.find(from); it != synced_.end()) {
                    synced_[to] = it->second;
                    synced_.erase(from);
                }
            }
            return e;
        });
    }
    // Folder syncs are counted and can fail, but this model keeps no record of them. A power cut
    // drops file bytes and does not undo a rename, so a death before this step still leaves the
    // new file under its final name.
    int SyncDir(const std::string& dir) override {
        return Step(Op::SyncDir, false, [&] { return real_.SyncDir(dir); });
    }
    int Unlink(const std::string& path) override {
        return Step(Op::Unlink, false, [&] { return real_.Unlink(path); });
    }

private:
    // The affected calls are nth up to nth + times - 1, counted from 1. With nth 3 and times 1
    // just the third call fails; with nth 1 and times 2 the first two fail and the third runs.
    struct FailAt {
        Op op;
        int nth;
        int err;
        int times;
    };
    struct KillAt {
        Op op;
        int nth;
        bool before;
        bool powerCut;
    };

    // The order in here is the contract: refuse all work after a death, count the call, die before
    // it if asked, then run or fail it, and die after it if asked. Counting comes before the
    // checks so that nth starts at 1. Dying last lets the bookkeeping done inside run be complete
    // before a power cut reads it.
    template <typename Run>
    int Step(Op op, bool runWhenFailing, Run run) {
        if (dead_) throw Killed{};
        const int n = ++calls_[op];
        const bool kill = kill_ && kill_->op == op && kill_->nth == n;
        if (kill && kill_->before) Die();
        const bool fail =
            fail_ && fail_->op == op && n >= fail_->nth && n < fail_->nth + fail_->times;
        int result = 0;
        // Close passes runWhenFailing as true, so the descriptor is really released while the
        // caller still gets the injected error. For the other calls a failure means that nothing
        // happens on disk.
        if (!fail || runWhenFailing) result = run();
        if (fail) result = fail_->err;
        if (kill) Die();
        return result;
    }

    // Needs kill_ to be set, which holds because Step calls it just for a matching kill. Handles
    // are closed before truncating, and dead_ is set before the throw so that calls made during
    // unwinding see it. ADD_FAILURE is used because an ASSERT would return from a function that
    // must not return.
    [[noreturn]] void Die() {
        for (const auto& [handle, path] : open_) real_.Close(handle);
        open_.clear();
        if (kill_->powerCut) {
            for (const std::string& path : unsynced_) {
                if (::truncate(path.c_str(), synced_[path]) != 0)
                    ADD_FAILURE() << "truncate " << path;
            }
        }
        dead_ = true;
        throw Killed{};
    }

    // A borrowed reference. The store in turn is given a pointer to this FaultyFile, so the tests
    // declare the FaultyFile first, and it outlives the store that uses it.
    StoreFile& real_ = PosixStoreFile();
    std::optional<FailAt> fail_;
    std::optional<KillAt> kill_;
    std::map<Op, int> calls_;
    std::map<Handle, std::string> open_;
    // Bytes of each file known to be durable, as of its last successful Sync; zero for a file just
    // opened.
    std::map<std::string, off_t> synced_;
    // Paths written to since their last successful Sync. A power cut truncates just these files.
    std::set<std::string> unsynced_;
    bool dead_ = false;
};

class PrefStoreTest : public ::testing::Test {
protected:
    // The log is shared by the whole program, so lines left by another test could satisfy
    // LoggedError here. Echo is switched off because many of these tests provoke errors on
    // purpose.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        dir_ = folder_.Make();
        path_ = (dir_ / "preferences").string();
    }
    void TearDown() override { Log::Clear(); }

    // Whether one E/store line holds every part.
    static bool LoggedError(std::initializer_list<std::string_view> parts) {
        // All parts must be found in the same line, in no particular order. Spread over two lines
        // they do not count, so a match proves that one message names both the file and the
        // reason.
        for (const LogLine& line : Log::GetLines()) {
            if (line.level != LogLevel::Error || line.tag != "store") continue;
            bool all = true;
            for (std::string_view p : parts) all = all && line.text.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    static std::string AllLines() {
        std::string out;
        for (const LogLine& line : Log::GetLines()) out += line.tag + ": " + line.text + "\n";
        return out;
    }
    // Lists everything in the test folder, so comparing it with an exact set also catches a
    // leftover temp file or an unexpected copy put aside.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.insert(e.path().filename().string());
        return names;
    }
    // What the next process would see.
    Snapshot Reloaded(bool* loaded = nullptr) const {
        // Uses the real file system, so faults armed in a test do not reach it. Load has side
        // effects: it deletes a leftover temp file and moves a damaged file aside. Checks of such
        // files must therefore come before this call if they are to mean anything.
        PrefStore fresh(path_);
        const bool ok = fresh.Load();
        if (loaded) *loaded = ok;
        return Contents(fresh);
    }
    // A committed file holding the usual old progress, and nothing else.
    void CommitOld() {
        // Removing the file first gives the same three entries, whatever the previous case left
        // behind. The Load is required even with no file there, because a store that has not
        // loaded refuses to replace an existing one.
        std::error_code ec;
        fs::remove(path_, ec);
        PrefStore old(path_);
        ASSERT_TRUE(old.Load());
        old.SetInt("level", 3);
        old.SetFloat("volume", 0.5f);
        old.SetString("name", "Ana");
        ASSERT_TRUE(old.Commit());
    }
    // The usual changes on top of it.
    static void ChangeToNew(PrefStore& s) {
        // Covers an overwrite, a removal and an addition, and leaves "volume" as it was, so a
        // commit that wrote just the changed keys would be noticed. The line break in "bonus"
        // makes the result depend on escaping too.
        s.SetInt("level", 4);
        s.DeleteKey("name");
        s.SetString("bonus", "x\ny");
    }

    vktest::FreshFolder folder_{"store"};
    fs::path dir_;
    std::string path_;
};

using PrefStoreRead = PrefStoreTest;
using PrefStoreCommit = PrefStoreTest;
using PrefStoreFormat = PrefStoreTest;
using PrefStoreKill = PrefStoreTest;
using PrefStoreFailure = PrefStoreTest;
using PrefStoreDamaged = PrefStoreTest;
using PrefStoreLoad = PrefStoreTest;
using PrefStoreObserver = PrefStoreTest;

TEST_F(PrefStoreRead, DefaultsForAbsentKeysAndOtherTypes) {
    // The types a getter can ask for, kept apart from PrefType, which says how the value is
    // stored. The table crosses the two.
    enum class As { Int, Float, String };
    struct Case {
        const char* key;
        As as;
        const char* expected;  // the getter's result as text
        std::optional<PrefType> type;
    };
    // The defaults passed below (42, -2.5 and "dflt") match no stored value, so the expected text
    // shows whether the default or a stored value came back. "gamma" holds 0.5: an int read that
    // converted it would give 0 instead of 42.
    const Case cases[] = {
        // a stored int read as int: the control that the key is really there
        {"lives", As::Int, "5", PrefType::Int},
        // absent key: each getter's default
        {"missing", As::Int, "42", std::nullopt},
        {"missing", As::Float, "-2.5", std::nullopt},
        {"missing", As::String, "dflt", std::nullopt},
        // int read as float or text: default, not a conversion
        {"lives", As::Float, "-2.5", PrefType::Int},
        {"lives", As::String, "dflt", PrefType::Int},
        // float read as int: default, not the truncated 0
        {"gamma", As::Int, "42", PrefType::Float},
        // digits stored as text are still text
        {"code", As::Int, "42", PrefType::String},
        {"code", As::Float, "-2.5", PrefType::String},
        // a key that changed type answers only as its new type
        {"retyped", As::Int, "42", PrefType::String},
    };
    PrefStore store(path_);
    ASSERT_TRUE(store.Load());
    store.SetInt("lives", 5);
    store.SetFloat("gamma", 0.5f);
    store.SetString("code", "12");
    store.SetInt("retyped", 9);
    store.SetString("retyped", "nine");
    ASSERT_TRUE(store.Commit());
    PrefStore reloaded(path_);
    ASSERT_TRUE(reloaded.Load());

    // The same table runs against the store that was written to and against a freshly loaded one,
    // so the type of a key has to survive the file as well as hold in memory.
    for (const PrefStore* s : {&store, &reloaded}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (s == &store ? " in memory" : " reloaded"));
            std::string got;
            char buf[32];
            switch (c.as) {
                case As::Int:
                    got = std::to_string(s->GetInt(c.key, 42));
                    break;
                case As::Float:
                    std::snprintf(buf, sizeof buf, "%g", s->GetFloat(c.key, -2.5f));
                    got = buf;
                    break;
                case As::String:
                    got = s->GetString(c.key, "dflt");
                    break;
            }
            EXPECT_EQ(got, c.expected);
            // An absent key must give an empty optional, and HasKey must agree with it. Together
            // they tell a key stored under another type from one that is missing, which the
            // getters alone cannot do.
            EXPECT_EQ(s->GetType(c.key), c.type);
            EXPECT_EQ(s->HasKey(c.key), c.type.has_value());
        }
    }
}

TEST_F(PrefStoreCommit, FreshStoreReadsCommittedValuesExactly) {
    struct Case {
        std::string key;
        PrefType type;
        int i;
        float f;
        std::string s;
    };
    // Small builders that fill the field matching the type and leave the others at zero or empty.
    // Later code reads just the field that the type selects.
    auto I = [](std::string k, int v) { return Case{std::move(k), PrefType::Int, v, 0, ""}; };
    auto F = [](std::string k, float v) { return Case{std::move(k), PrefType::Float, 0, v, ""}; };
    auto S = [](std::string k, std::string v) {
        return Case{std::move(k), PrefType::String, 0, 0, std::move(v)};
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Keys must be unique, since the number of keys is compared with the number of rows. The s
    // suffix on "s.controls" keeps the text after its NUL, where a plain literal would be cut.
    // "s.fake-end" holds what looks like a closing line, so it survives only if line breaks in
    // values are escaped.
    const Case cases[] = {
        // ints at both ends of the 32-bit range
        I("i.zero", 0),
        I("i.min", INT_MIN),
        I("i.max", INT_MAX),
        I("i.neg", -1),
        // floats whose bits a naive %g would lose
        F("f.third", -1.0f / 3.0f),
        F("f.tenth", 0.1f),
        F("f.negzero", -0.0f),
        F("f.denorm", std::numeric_limits<float>::denorm_min()),
        F("f.negdenorm", -std::numeric_limits<float>::denorm_min()),
        F("f.min", std::numeric_limits<float>::min()),
        F("f.lowest", std::numeric_limits<float>::lowest()),
        F("f.max", std::numeric_limits<float>::max()),
        F("f.big", 16777215.0f),
        F("f.inf", inf),
        F("f.neginf", -inf),
        F("f.nan", nan),
        // text that needs escapes, or that looks like one
        S("s.empty", ""),
        S("s.quotes", "say \"hi\""),
        S("s.backslash", "ends with \\"),
        S("s.fake-escape", "\\n is not a newline, \\\" not a quote"),
        S("s.lines", "two\nlines\r\n\n"),
        S("s.controls", "tab\tbell\a nul\0 del\x7f"s),
        S("s.unicode", "ünïcödé ✓ 🗝 中文"),
        S("s.fake-end", "\nend 0 00000000\n"),
        // keys need the same care as values
        I("", 7),
        I("key \"quoted\" \\ \n", 8),
        S("ключ", "значение"),
    };
    PrefStore store(path_);
    ASSERT_TRUE(store.Load());
    for (const Case& c : cases) {
        switch (c.type) {
            case PrefType::Int:
                store.SetInt(c.key, c.i);
                break;
            case PrefType::Float:
                store.SetFloat(c.key, c.f);
                break;
            case PrefType::String:
                store.SetString(c.key, c.s);
                break;
        }
    }
    ASSERT_TRUE(store.Commit());
    EXPECT_FALSE(store.IsDirty());

    PrefStore fresh(path_);
    ASSERT_TRUE(fresh.Load()) << AllLines();
    EXPECT_EQ(fresh.GetKeys().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + c.key);
        // An ASSERT, because with the wrong type the getters below would merely return their
        // default and hide the real cause.
        ASSERT_EQ(fresh.GetType(c.key), c.type);
        switch (c.type) {
            case PrefType::Int:
                EXPECT_EQ(fresh.GetInt(c.key, -99), c.i);
                break;
            case PrefType::Float:
                // Comparing bits is needed in both directions: a NaN never equals itself with ==,
                // while 0.0 and -0.0 do although the store must keep them apart.
                EXPECT_EQ(std::bit_cast<uint32_t>(fresh.GetFloat(c.key, -99.0f)),
                          std::bit_cast<uint32_t>(c.f));
                break;
            case PrefType::String:
                EXPECT_EQ(fresh.GetString(c.key, "-99"), c.s);
                break;
        }
    }
}

TEST_F(PrefStoreCommit, UncommittedWritesAreLostByAFreshLoad) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> change;
    };
    const Case cases[] = {
        // an overwrite
        {"overwrite", [](PrefStore& s) { s.SetInt("level", 9); }},
        // a new key
        {"add", [](PrefStore& s) { s.SetString("extra", "x"); }},
        // a type change
        {"retype", [](PrefStore& s) { s.SetString("volume", "loud"); }},
        // removals
        {"delete", [](PrefStore& s) { s.DeleteKey("name"); }},
        {"delete all", [](PrefStore& s) { s.DeleteAll(); }},
    };
    CommitOld();
    const Snapshot old = Reloaded();
    // Guards the baseline. If the first commit had stored nothing, each later comparison of old
    // with old would pass without testing anything.
    ASSERT_EQ(old.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            PrefStore store(path_);
            ASSERT_TRUE(store.Load());
            c.change(store);
            EXPECT_TRUE(store.IsDirty());
            // Shows that the change is visible in memory. Otherwise an unchanged file after the
            // reload would prove nothing about uncommitted writes.
            EXPECT_NE(Contents(store), old);
            // Destroyed without a commit, as when the process is killed.
        }
        bool loaded = false;
        EXPECT_EQ(Reloaded(&loaded), old);
        EXPECT_TRUE(loaded);
    }
}

TEST_F(PrefStoreCommit, WritesOnlyWhenSomethingChanged) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> change;
        bool writes;
    };
    const Case cases[] = {
        // nothing done
        {"no change", [](PrefStore&) {}, false},
        // the same values again
        {"same int", [](PrefStore& s) { s.SetInt("level", 3); }, false},
        {"same float bits", [](PrefStore& s) { s.SetFloat("volume", 0.5f); }, false},
        {"same text", [](PrefStore& s) { s.SetString("name", "Ana"); }, false},
        // removing what is not there
        {"delete absent key", [](PrefStore& s) { s.DeleteKey("nope"); }, false},
        // real changes
        {"int changed", [](PrefStore& s) { s.SetInt("level", 4); }, true},
        {"same number as another type", [](PrefStore& s) { s.SetFloat("level", 3.0f); }, true},
        {"zero becomes negative zero", [](PrefStore& s) { s.SetFloat("zero", -0.0f); }, true},
        {"key deleted", [](PrefStore& s) { s.DeleteKey("name"); }, true},
        {"delete all", [](PrefStore& s) { s.DeleteAll(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old file plus an extra "zero" entry, committed by a separate store. The negative
        // zero row needs a stored 0.0 to change: the two compare equal as numbers, so a store that
        // used == would wrongly see no change.
        CommitOld();
        {
            PrefStore s(path_);
            ASSERT_TRUE(s.Load());
            s.SetFloat("zero", 0.0f);
            ASSERT_TRUE(s.Commit());
        }
        FaultyFile io;
        PrefStore store(path_, &io);
        ASSERT_TRUE(store.Load());
        c.change(store);
        EXPECT_EQ(store.IsDirty(), c.writes);
        // Drops the counts collected by Load, leaving those of the commits below.
        io.Clear();
        const Snapshot expected = Contents(store);
        EXPECT_TRUE(store.Commit());
        // Opening the temp file serves as the sign of a write. The count is not reset between the
        // two commits, so after a real change it must be 1 both times: a 2 would mean the idle
        // second commit wrote again.
        EXPECT_EQ(io.Calls(Op::OpenTemp), c.writes ? 1 : 0);
        EXPECT_FALSE(store.IsDirty());
        // A second commit has nothing left to write.
        EXPECT_TRUE(store.Commit());
        EXPECT_EQ(io.Calls(Op::OpenTemp), c.writes ? 1 : 0);
        EXPECT_EQ(Reloaded(), expected);
    }
}

TEST_F(PrefStoreCommit, CreatesMissingFolders) {
    struct Case {
        const char* relPath;
        bool blockerFile;  // a plain file named "blocker" where a folder is needed
        bool mkdirFails;   // every mkdir fails with EROFS
        bool ok;
    };
    const Case cases[] = {
        // the folder exists
        {"preferences", false, false, true},
        // one and three missing levels
        {"a/preferences", false, false, true},
        {"b/c/d/preferences", false, false, true},
        // a file is in the way
        {"blocker/preferences", true, false, false},
        // the file system refuses folders
        {"e/f/preferences", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relPath);
        Log::Clear();
        const std::string path = (dir_ / c.relPath).string();
        if (c.blockerFile) WriteBytes(dir_ / "blocker", "not a folder");
        FaultyFile io;
        // A span of 100 calls covers every folder the store may try to make in this commit, so it
        // cannot get past the failure by carrying on with the next level.
        if (c.mkdirFails) io.Fail(Op::MakeDir, 1, EROFS, 100);
        PrefStore store(path, &io);
        // Expected to succeed in every row, even where the path runs through a missing folder or
        // through a plain file. No preferences exist there, which counts as a first run and not as
        // damage; the trouble shows at Commit.
        ASSERT_TRUE(store.Load());
        store.SetInt("level", 12);
        EXPECT_EQ(store.Commit(), c.ok);
        EXPECT_EQ(store.IsDirty(), !c.ok);
        PrefStore fresh(path);
        EXPECT_TRUE(fresh.Load()) << AllLines();
        EXPECT_EQ(fresh.GetInt("level", -1), c.ok ? 12 : -1);
        if (!c.ok) {
            EXPECT_TRUE(LoggedError({"commit of " + path + " failed"})) << AllLines();
            EXPECT_FALSE(fs::exists(vk::GetTempPath(path)));
        }
        if (c.blockerFile) {
            EXPECT_EQ(ReadBytes(dir_ / "blocker"), "not a folder");
        }
    }
}

TEST_F(PrefStoreCommit, RefusesToReplaceAFileItNeverLoaded) {
    struct Case {
        const char* name;
        bool fileThere;
        bool ok;
    };
    const Case cases[] = {
        // first run: nothing to protect
        {"no file yet", false, true},
        // a file exists that this store never read: replacing it would drop its keys
        {"unread file", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        std::error_code ec;
        fs::remove(path_, ec);
        if (c.fileThere) CommitOld();
        const std::string before = ReadBytes(path_);
        PrefStore store(path_);
        // Load is left out on purpose. The store knows nothing of the file, so writing its single
        // key would silently drop the three that are on disk.
        store.SetInt("extra", 1);
        EXPECT_EQ(store.Commit(), c.ok);
        if (c.ok) {
            EXPECT_EQ(Reloaded(), (Snapshot{{"extra", "i 1"}}));
        } else {
            EXPECT_EQ(ReadBytes(path_), before);
            EXPECT_TRUE(store.IsDirty());
            EXPECT_TRUE(LoggedError({path_, "Load() was not called"})) << AllLines();
        }
    }
}

TEST_F(PrefStoreFormat, WritesTheDocumentedLayout) {
    ASSERT_EQ(TestCrc32("123456789"), 0xCBF43926u);  // the helper is the standard CRC-32
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> fill;
        std::string expected;
    };
    const Case cases[] = {
        // an emptied store still writes header and closing line
        {"empty",
         [](PrefStore& s) {
             // Setting and deleting a key leaves no entries but still leaves something to commit,
             // so a file with zero entries is written. It ends with "end 0" and a sum over the
             // header line alone.
             s.SetInt("x", 1);
             s.DeleteKey("x");
         },
         Sealed("vessik-prefs 1\n", 0)},
        // one entry of each type, in key order, with every kind of escape
        {"one of each",
         [](PrefStore& s) {
             // Keys are set as b, c, a, d while the expected file lists a, b, c, d, so the order
             // comes from the keys and not from the calls. Control bytes become \x escapes, while
             // UTF-8 text such as é is written unchanged.
             s.SetString("b",
                         "q\"\\\n\r\t\x01\x7f"
                         "é");
             // Expected as the short 0.1 and not as the longer exact value of the float. The text
             // still has to read back to the same bits, which the exact-values test checks.
             s.SetFloat("c", 0.1f);
             s.SetInt("a", -7);
             s.SetFloat("d\n", -0.0f);
         },
         Sealed("vessik-prefs 1\n"
                "i \"a\" -7\n"
                "s \"b\" \"q\\\"\\\\\\n\\r\\t\\x01\\x7fé\"\n"
                "f \"c\" 0.1\n"
                "f \"d\\n\" -0\n",
                4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(path_, ec);
        PrefStore store(path_);
        ASSERT_TRUE(store.Load());
        c.fill(store);
        ASSERT_TRUE(store.Commit());
        EXPECT_EQ(ReadBytes(path_), c.expected);
    }
}

TEST_F(PrefStoreKill, OldOrNewContentAfterAKillAtEachStep) {
    struct Case {
        const char* name;
        Op op;
        int nth;
        bool before;    // die before the step runs, else right after it
        bool powerCut;  // also lose what was not fsynced
        size_t maxWrite;
        bool hadOld;  // a committed file was there before
        bool expectNew;
    };
    const size_t all = SIZE_MAX;
    // The rename is the dividing line: a death before it must leave the old content, one after it
    // the new. In "after rename, power cut" the new file survives because it was synced first. A
    // store that renamed before syncing would have it truncated to zero bytes, and the reload
    // would report damage. Rows without an old file expect either nothing or the complete new
    // file.
    const Case cases[] = {
        // before anything is written
        {"before the temp file", Op::OpenTemp, 1, true, false, all, true, false},
        // a half-written temp file
        {"after a short write", Op::Write, 1, false, false, 16, true, false},
        {"after the write", Op::Write, 1, false, false, all, true, false},
        {"after the write, power cut", Op::Write, 1, false, true, all, true, false},
        // a complete temp file that was never renamed
        {"after fsync", Op::Sync, 1, false, false, all, true, false},
        {"after close", Op::Close, 1, false, true, all, true, false},
        {"before rename", Op::Rename, 1, true, true, all, true, false},
        // renamed: the new file must be whole even if the power goes
        {"after rename", Op::Rename, 1, false, false, all, true, true},
        {"after rename, power cut", Op::Rename, 1, false, true, all, true, true},
        {"before dir sync", Op::SyncDir, 1, true, false, all, true, true},
        {"before dir sync, power cut", Op::SyncDir, 1, true, true, all, true, true},
        // the very first commit, with no old file to fall back to
        {"first commit, after the write, power cut", Op::Write, 1, false, true, all, false, false},
        {"first commit, after rename, power cut", Op::Rename, 1, false, true, all, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(path_, ec);
        if (c.hadOld) CommitOld();
        const Snapshot old = Reloaded();
        Snapshot fresh;
        {
            FaultyFile io;
            PrefStore store(path_, &io);
            // Loading comes before the kill is armed, so the death falls inside the commit. The
            // bare ASSERT here also ensures that the commit is not refused for want of a load.
            ASSERT_TRUE(store.Load());
            ChangeToNew(store);
            fresh = Contents(store);
            io.maxWrite = c.maxWrite;
            io.Kill(c.op, c.nth, c.before, c.powerCut);
            // Killed passes straight through Commit, standing in for a process that stops there.
            // The store is then destroyed at the end of the block, so whatever its cleanup does
            // must not repair or finish the save.
            EXPECT_THROW(store.Commit(), Killed);
            EXPECT_TRUE(store.IsDirty());
        }
        // Old and new must differ, or the comparison below could not tell which of them survived.
        ASSERT_NE(old, fresh);
        bool loaded = false;
        EXPECT_EQ(Reloaded(&loaded), c.expectNew ? fresh : old);
        EXPECT_TRUE(loaded) << AllLines();
        // Load dropped any temp file and found nothing to move aside.
        const std::set<std::string> expectedNames = c.hadOld || c.expectNew
                                                        ? std::set<std::string>{"preferences"}
                                                        : std::set<std::string>{};
        // Checked after Reloaded, whose Load removes a leftover temp file. A "damaged" name in the
        // list would mean that the death left an unreadable file in place. When the first commit
        // dies before its rename, the folder ends up empty.
        EXPECT_EQ(Names(), expectedNames);
    }
}

TEST_F(PrefStoreFailure, FailedStepKeepsTheOldFileAndALaterCommitSucceeds) {
    struct Case {
        const char* name;
        Op op;
        int nth;
        int err;
        int times;
        size_t maxWrite;
        const char* logged;  // nullptr: the errno's text
        bool replaced;       // the file was already renamed into place
    };
    const size_t all = SIZE_MAX;
    // "write without progress" repeats for 1000 calls because a single empty write would be
    // followed by a good one and the commit could succeed. "disk full midway" lets two writes of
    // 16 bytes through, so 32 bytes are in the temp file when the third fails. In the folder sync
    // row the new file is already in place, yet the commit must still report failure.
    const Case cases[] = {
        // the temp file cannot be made
        {"create refused", Op::OpenTemp, 1, EACCES, 1, all, nullptr, false},
        // disk full at once, and midway through short writes
        {"disk full", Op::Write, 1, ENOSPC, 1, all, nullptr, false},
        {"disk full midway", Op::Write, 3, ENOSPC, 1, 16, nullptr, false},
        // a write that reports success but never advances must not hang
        {"write without progress", Op::Write, 1, 0, 1000, all, "no progress", false},
        // the data may not be on disk
        {"fsync fails", Op::Sync, 1, EIO, 1, all, nullptr, false},
        {"close fails", Op::Close, 1, EIO, 1, all, nullptr, false},
        // the replacement itself fails
        {"rename refused", Op::Rename, 1, EACCES, 1, all, nullptr, false},
        {"rename across devices", Op::Rename, 1, EXDEV, 1, all, nullptr, false},
        // in place but not durable: reported, and the next commit redoes it
        {"folder sync fails", Op::SyncDir, 1, EIO, 1, all, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        CommitOld();
        const std::string oldBytes = ReadBytes(path_);
        FaultyFile io;
        PrefStore store(path_, &io);
        std::vector<PrefEvent> events;
        store.SetObserver([&](const PrefEvent& e) { events.push_back(e); });
        ASSERT_TRUE(store.Load());
        ChangeToNew(store);
        const Snapshot fresh = Contents(store);
        io.maxWrite = c.maxWrite;
        io.Fail(c.op, c.nth, c.err, c.times);

        EXPECT_FALSE(store.Commit());
        EXPECT_TRUE(store.IsDirty());
        if (c.replaced) {
            EXPECT_EQ(Reloaded(), fresh);
        } else {
            // Compares raw bytes instead of reloading, because a Load would delete the temp file
            // whose absence is checked just below.
            EXPECT_EQ(ReadBytes(path_), oldBytes);
        }
        EXPECT_FALSE(fs::exists(vk::GetTempPath(path_)));
        const std::string why = c.logged ? c.logged : ErrText(c.err);
        EXPECT_TRUE(LoggedError({"commit of " + path_ + " failed", why})) << AllLines();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().kind, PrefEvent::CommitFailed);
        EXPECT_NE(events.back().value.find(why), std::string::npos) << events.back().value;

        // Ends the fault while the store keeps its changes. The retry needs no new Set call: the
        // failed commit must have left the store dirty.
        io.Clear();
        EXPECT_TRUE(store.Commit());
        EXPECT_FALSE(store.IsDirty());
        // Exactly one rename shows that the retry replaces the whole file. That includes the
        // folder sync row, where the content was already right but had not been confirmed as
        // durable.
        EXPECT_EQ(io.Calls(Op::Rename), 1);
        EXPECT_EQ(events.back().kind, PrefEvent::Commit);
        EXPECT_EQ(Reloaded(), fresh);
        EXPECT_EQ(Names(), std::set<std::string>{"preferences"});
    }
}

TEST_F(PrefStoreFailure, SurvivesShortWritesAndInterruptedCalls) {
    struct Case {
        const char* name;
        size_t maxWrite;
        std::optional<Op> interrupted;  // fails with EINTR
        int times;
    };
    // EINTR must lead to another try of the same call and not to a failed commit. Two
    // interruptions in a row check that the write is retried in a loop and not just once.
    const Case cases[] = {
        // the kernel may take any part of a write
        {"one byte per write", 1, std::nullopt, 0},
        {"seven bytes per write", 7, std::nullopt, 0},
        // a signal arrives during a call
        {"write interrupted twice", SIZE_MAX, Op::Write, 2},
        {"fsync interrupted", SIZE_MAX, Op::Sync, 1},
        {"folder sync interrupted", SIZE_MAX, Op::SyncDir, 1},
    };
    // The bytes a plain commit writes, to compare with.
    PrefStore reference(path_);
    // The reference content is built by the same calls as in each case, starting from no file. The
    // value of 300 letters makes the file long enough to need many small writes.
    ASSERT_TRUE(reference.Load());
    ChangeToNew(reference);
    reference.SetString("long", std::string(300, 'z'));
    ASSERT_TRUE(reference.Commit());
    const std::string expected = ReadBytes(path_);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(path_, ec);
        FaultyFile io;
        PrefStore store(path_, &io);
        ASSERT_TRUE(store.Load());
        ChangeToNew(store);
        store.SetString("long", std::string(300, 'z'));
        io.maxWrite = c.maxWrite;
        if (c.interrupted) io.Fail(*c.interrupted, 1, EINTR, c.times);
        EXPECT_TRUE(store.Commit()) << AllLines();
        EXPECT_EQ(ReadBytes(path_), expected);
        // Rounds the division up to get the fewest writes that can carry the file. The expected
        // file is 371 bytes, so a cap of 7 gives (371 + 6) / 7 = 53 writes, and one more byte
        // would make it 54. The condition also keeps SIZE_MAX out of the sum, which would wrap.
        if (c.maxWrite < expected.size()) {
            EXPECT_EQ(io.Calls(Op::Write),
                      static_cast<int>((expected.size() + c.maxWrite - 1) / c.maxWrite));
        }
    }
}

TEST_F(PrefStoreDamaged, KeptAsideUnchangedAndDefaultsServed) {
    // Four lines: the header, two entries and the closing line. The line numbers in the table are
    // counted against this layout.
    const std::string good = Sealed("vessik-prefs 1\ni \"level\" 3\ns \"name\" \"Ana\"\n", 2);
    std::string altered = good;
    altered[altered.find(" 3\n") + 1] = '4';
    struct Case {
        const char* name;
        std::string bytes;
        int line;
        const char* what;
    };
    const Case cases[] = {
        // nothing or a cut-off file
        {"empty", "", 1, "empty (0 bytes)"},
        {"cut inside an entry", good.substr(0, good.find("Ana")), 3, "truncated"},
        {"cut before the closing line", good.substr(0, good.find("end ")), 3,
         "closing \"end\" line"},
        {"header only", "vessik-prefs 1\n", 1, "closing \"end\" line"},
        {"last newline missing", good.substr(0, good.size() - 1), 4, "middle of this line"},
        // not a preference file at all
        {"binary garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe"s, 1, "bad header"},
        {"another format", "[prefs]\nlevel=3\n", 1, "bad header"},
        {"newer version", Sealed("vessik-prefs 2\ni \"level\" 3\n", 1), 1,
         "unsupported format version"},
        // lines that do not parse, under a valid CRC
        {"unknown type letter", Sealed("vessik-prefs 1\nb \"x\" 1\n", 1), 2, "bad entry"},
        {"unquoted key", Sealed("vessik-prefs 1\ni x 1\n", 1), 2, "bad key"},
        {"unknown escape", Sealed("vessik-prefs 1\ns \"a\\q\" \"v\"\n", 1), 2, "unknown escape"},
        {"unclosed text", Sealed("vessik-prefs 1\ns \"a\" \"v\n", 1), 2, "not closed"},
        {"unquoted text value", Sealed("vessik-prefs 1\ns \"a\" v\n", 1), 2, "bad text value"},
        // values that are not their declared type
        {"int holding letters", Sealed("vessik-prefs 1\ni \"level\" abc\n", 1), 2,
         "not an integer"},
        {"int holding a fraction", Sealed("vessik-prefs 1\ni \"level\" 4.5\n", 1), 2,
         "not an integer"},
        {"int out of range", Sealed("vessik-prefs 1\ni \"level\" 2147483648\n", 1), 2,
         "32-bit range"},
        {"int with no value", Sealed("vessik-prefs 1\ni \"level\" \n", 1), 2, "not an integer"},
        {"float holding letters", Sealed("vessik-prefs 1\nf \"v\" abc\n", 1), 2, "not a number"},
        {"float out of range", Sealed("vessik-prefs 1\nf \"v\" 1e39\n", 1), 2, "float range"},
        // structure
        {"duplicate key", Sealed("vessik-prefs 1\ni \"a\" 1\ni \"a\" 2\n", 2), 3,
         "appears again (first on line 2)"},
        {"count mismatch", Sealed("vessik-prefs 1\ni \"a\" 1\n", 2), 3,
         "counts 2 entries but the file has 1"},
        {"one byte altered", altered, 4, "CRC-32"},
        {"bad closing line", "vessik-prefs 1\nend 0 xyz\n", 2, "bad closing line"},
        {"lines after the end", good + "i \"x\" 1\n", 5, "after the closing line 4"},
        // far too big to be preferences
        {"huge", std::string(size_t{17} << 20, 'x'), 1, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        // Copies left by the previous case would take the name ending in 1 and push this one to
        // the next number. Names returns its own set, so deleting files while looping over it is
        // fine.
        for (const std::string& n : Names()) fs::remove(dir_ / n);
        WriteBytes(path_, c.bytes);
        const std::string aside = path_ + ".damaged-1";

        PrefStore store(path_);
        EXPECT_FALSE(store.Load());
        EXPECT_FALSE(fs::exists(path_));
        // Written as EXPECT_TRUE over == so that a mismatch does not print the contents, which run
        // to 17 MiB in the "huge" row.
        EXPECT_TRUE(ReadBytes(aside) == c.bytes) << "aside copy differs";
        EXPECT_TRUE(LoggedError({path_ + " is damaged", "line " + std::to_string(c.line) + ":",
                                 c.what, "kept as " + aside}))
            << AllLines();
        EXPECT_TRUE(store.GetKeys().empty());
        EXPECT_EQ(store.GetInt("level", 77), 77);
        EXPECT_EQ(store.GetString("name", "none"), "none");

        // Once the damaged file has been moved away nothing is left to protect, so commits work
        // again. The reload and the exact list of names then show that the new file is healthy and
        // that no second copy was put aside.
        store.SetInt("level", 9);
        EXPECT_TRUE(store.Commit()) << AllLines();
        EXPECT_TRUE(ReadBytes(aside) == c.bytes) << "aside copy changed by a commit";
        EXPECT_EQ(Reloaded(), (Snapshot{{"level", "i 9"}}));
        EXPECT_EQ(Names(), (std::set<std::string>{"preferences", "preferences.damaged-1"}));
    }
}

TEST_F(PrefStoreDamaged, AsideNameIsTheFirstFreeOne) {
    struct Case {
        std::vector<int> taken;
        int expected;
    };
    // The number comes from the first free name, not from the highest one: with 1 and 2 taken it
    // is 3, but with just 2 taken it is 1.
    const Case cases[] = {
        // earlier damage is never overwritten
        {{1}, 2},
        {{1, 2}, 3},
        // a gap is reused
        {{2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        for (const std::string& n : Names()) fs::remove(dir_ / n);
        for (int n : c.taken)
            WriteBytes(path_ + ".damaged-" + std::to_string(n), "old " + std::to_string(n));
        WriteBytes(path_, "garbage");
        PrefStore store(path_);
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(ReadBytes(path_ + ".damaged-" + std::to_string(c.expected)), "garbage");
        // The older copies must keep their bytes. They hold a text with their own number, so a
        // mix-up between two of them would show as well.
        for (int n : c.taken) {
            EXPECT_EQ(ReadBytes(path_ + ".damaged-" + std::to_string(n)),
                      "old " + std::to_string(n));
        }
        EXPECT_FALSE(fs::exists(path_));
    }
}

TEST_F(PrefStoreDamaged, FileThatCannotBeMovedAsideIsNeverOverwritten) {
    const std::string good = Sealed("vessik-prefs 1\ni \"level\" 3\n", 1);
    struct Case {
        const char* name;
        std::string bytes;
        Op op;
        int err;
        const char* logged;   // at load
        const char* refused;  // at commit
    };
    const Case cases[] = {
        // damaged, and the rename aside is refused
        {"rename aside fails", "garbage", Op::Rename, EACCES, "could not be moved aside",
         "still in place"},
        // damaged, and free aside names cannot be looked for
        {"aside name check fails", "garbage", Op::Exists, EIO, "could not be moved aside",
         "still in place"},
        // a good file that cannot be read now may be readable on the next launch
        {"unreadable", good, Op::ReadAll, EIO, "cannot read", "could not be read at load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        for (const std::string& n : Names()) fs::remove(dir_ / n);
        WriteBytes(path_, c.bytes);
        FaultyFile io;
        // Armed before Load, unlike in the commit tests, since the fault has to hit the load
        // itself. The first Rename or Exists call there belongs to moving the damaged file aside,
        // and the first ReadAll is the read of the file.
        io.Fail(c.op, 1, c.err);
        PrefStore store(path_, &io);
        EXPECT_FALSE(store.Load());
        EXPECT_TRUE(LoggedError({path_, c.logged, ErrText(c.err), "commits are refused"}))
            << AllLines();
        EXPECT_EQ(store.GetInt("level", -1), -1);

        // From here on the disk works again, so a commit could succeed if it were tried. The
        // refusal has to come from what the store remembers of its load.
        io.Clear();
        store.SetInt("level", 9);
        EXPECT_FALSE(store.Commit());
        EXPECT_TRUE(store.IsDirty());
        EXPECT_TRUE(LoggedError({"commit of " + path_ + " failed", c.refused})) << AllLines();
        // No temp file was opened, so the refusal comes before any writing starts. The bytes and
        // the list of names below confirm that the original is alone and unchanged.
        EXPECT_EQ(io.Calls(Op::OpenTemp), 0);
        EXPECT_EQ(ReadBytes(path_), c.bytes);
        EXPECT_EQ(Names(), std::set<std::string>{"preferences"});
    }
}

TEST_F(PrefStoreLoad, DropsALeftoverTempFile) {
    struct Case {
        const char* name;
        bool mainThere;
        std::string tmpBytes;
    };
    // The second row holds a well-formed file with level 99 under the temp name. The expected
    // content is empty, so a store that adopted the temp file instead of deleting it would fail
    // there.
    const Case cases[] = {
        // a half-written temp file beside the good one
        {"beside a good file", true, "vessik-prefs 1\ni \"lev"},
        // even a complete-looking temp file was never committed
        {"without a file", false, Sealed("vessik-prefs 1\ni \"level\" 99\n", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        for (const std::string& n : Names()) fs::remove(dir_ / n);
        if (c.mainThere) CommitOld();
        // Taken before the temp file is written, because this reload would otherwise delete it and
        // leave the load under test with nothing to do.
        const Snapshot expected = Reloaded();
        WriteBytes(path_ + ".tmp", c.tmpBytes);

        PrefStore store(path_);
        EXPECT_TRUE(store.Load()) << AllLines();
        EXPECT_EQ(Contents(store), expected);
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
        EXPECT_EQ(Names(),
                  c.mainThere ? std::set<std::string>{"preferences"} : std::set<std::string>{});
        // Dropping the file must leave an Info line naming its path. An Error line would not
        // count, since a leftover temp file is a normal result of a crash.
        bool told = false;
        for (const LogLine& l : Log::GetLines()) {
            told = told ||
                   (l.level == LogLevel::Info && l.text.find(path_ + ".tmp") != std::string::npos);
        }
        EXPECT_TRUE(told) << AllLines();
    }
}

TEST_F(PrefStoreObserver, ReportsChangesAndCommits) {
    using K = PrefEvent::Kind;
    // One expected event. The value is the new value as text for a Set, empty for a Delete, and
    // the number of entries for a Commit.
    struct Want {
        K kind;
        std::string key;
        std::string value;  // for CommitFailed: a part of the reason
    };
    struct Case {
        const char* name;
        std::function<void(PrefStore&, FaultyFile&)> act;
        std::vector<Want> events;
    };
    // Each row starts from "level" 3 and "name" "Ana". Clearing the store therefore gives two
    // Delete events in key order, and the commit row reports "2", the entries in the file and not
    // the single key that changed.
    const Case cases[] = {
        // each setter, with its value as text
        {"int",
         [](PrefStore& s, FaultyFile&) { s.SetInt("level", -4); },
         {{K::Set, "level", "-4"}}},
        {"float", [](PrefStore& s, FaultyFile&) { s.SetFloat("v", 0.1f); }, {{K::Set, "v", "0.1"}}},
        {"text",
         [](PrefStore& s, FaultyFile&) { s.SetString("name", "B \"o\"\n"); },
         {{K::Set, "name", "B \"o\"\n"}}},
        // no change, no event
        {"same value", [](PrefStore& s, FaultyFile&) { s.SetInt("level", 3); }, {}},
        {"delete absent", [](PrefStore& s, FaultyFile&) { s.DeleteKey("nope"); }, {}},
        {"idle commit", [](PrefStore& s, FaultyFile&) { s.Commit(); }, {}},
        // removals, one event per key
        {"delete",
         [](PrefStore& s, FaultyFile&) { s.DeleteKey("name"); },
         {{K::Delete, "name", ""}}},
        {"delete all",
         [](PrefStore& s, FaultyFile&) { s.DeleteAll(); },
         {{K::Delete, "level", ""}, {K::Delete, "name", ""}}},
        // commits, with the entry count or the reason
        {"commit",
         [](PrefStore& s, FaultyFile&) {
             s.SetInt("level", 5);
             s.Commit();
         },
         {{K::Set, "level", "5"}, {K::Commit, "", "2"}}},
        {"failed commit",
         [](PrefStore& s, FaultyFile& io) {
             s.SetInt("level", 5);
             io.Fail(Op::Write, 1, ENOSPC);
             s.Commit();
         },
         {{K::Set, "level", "5"}, {K::CommitFailed, "", ErrText(ENOSPC)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(path_, ec);
        {
            // A separate store without an observer makes the starting file, so these changes do
            // not appear among the recorded events.
            PrefStore s(path_);
            ASSERT_TRUE(s.Load());
            s.SetInt("level", 3);
            s.SetString("name", "Ana");
            ASSERT_TRUE(s.Commit());
        }
        FaultyFile io;
        PrefStore store(path_, &io);
        std::vector<PrefEvent> got;
        // Attached before Load on purpose: the exact event count below then also proves that a
        // load reports nothing, even though it fills in two keys.
        store.SetObserver([&](const PrefEvent& e) { got.push_back(e); });
        ASSERT_TRUE(store.Load());
        c.act(store, io);
        // An ASSERT, because the loop uses the same index for both lists and would read past the
        // end of the shorter one.
        ASSERT_EQ(got.size(), c.events.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.events[i].kind) << i;
            EXPECT_EQ(got[i].key, c.events[i].key) << i;
            // The reason is matched as a substring because the store may put more detail around
            // the errno text. Every other value must match exactly.
            if (got[i].kind == K::CommitFailed) {
                EXPECT_NE(got[i].value.find(c.events[i].value), std::string::npos) << got[i].value;
            } else {
                EXPECT_EQ(got[i].value, c.events[i].value) << i;
            }
        }
    }
}

}  // namespace
}  // namespace vk
