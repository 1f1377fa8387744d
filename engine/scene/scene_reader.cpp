// Reading a scene file: its JSON into object definitions, prefab instances
// expanded with their overrides applied, every mistake listed with its place.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/layers.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/rect_transform.h"

namespace vk::scene_detail {

// The article is part of the text, so it fits straight after "found " in a message. The three
// number types share one wording, since a scene's author sees just a number.
const char* TypeName(JsonType type) {
    switch (type) {
        case JsonType::ARRAY:
            return "an array";
        case JsonType::OBJECT:
            return "an object";
        case JsonType::INT64:
        case JsonType::UINT64:
        case JsonType::DOUBLE:
            return "a number";
        case JsonType::STRING:
            return "a text";
        case JsonType::BOOL:
            return "a boolean";
        case JsonType::NULL_VALUE:
            return "null";
    }
    return "a value";
}

namespace {

// Line and column of the first syntax error, found by walking the text with
// the on-demand parser, which knows where it stopped.
simdjson::error_code Walk(simdjson::ondemand::value value, int depth) {
    // Each level of nesting is a stack frame here, so the depth is bounded before going further
    // down.
    if (depth > 1024) return simdjson::DEPTH_ERROR;
    simdjson::ondemand::json_type type;
    if (auto err = value.type().get(type)) return err;
    // The on-demand parser checks a value only when it is read, so numbers, texts and booleans are
    // fetched for their error code alone and the value is dropped.
    switch (type) {
        case simdjson::ondemand::json_type::object: {
            simdjson::ondemand::object object;
            if (auto err = value.get_object().get(object)) return err;
            for (auto field : object) {
                std::string_view key;
                // Unescaping the key makes a bad escape inside it count as an error as well.
                if (auto err = field.unescaped_key().get(key)) return err;
                simdjson::ondemand::value inner;
                if (auto err = field.value().get(inner)) return err;
                if (auto err = Walk(inner, depth + 1)) return err;
            }
            return simdjson::SUCCESS;
        }
        case simdjson::ondemand::json_type::array: {
            simdjson::ondemand::array array;
            if (auto err = value.get_array().get(array)) return err;
            for (auto item : array) {
                simdjson::ondemand::value inner;
                if (auto err = item.get(inner)) return err;
                if (auto err = Walk(inner, depth + 1)) return err;
            }
            return simdjson::SUCCESS;
        }
        case simdjson::ondemand::json_type::number: {
            // As the DOM parser reads it: a whole number past 64 bits is an error too.
            simdjson::ondemand::number n;
            return value.get_number().get(n);
        }
        case simdjson::ondemand::json_type::string: {
            std::string_view s;
            return value.get_string().get(s);
        }
        case simdjson::ondemand::json_type::boolean: {
            bool b;
            return value.get_bool().get(b);
        }
        case simdjson::ondemand::json_type::null:
            return simdjson::SUCCESS;
    }
    return simdjson::SUCCESS;
}

// The offset of the first syntax error, found by walking the text with the
// on-demand parser, which knows where it stopped; npos when it finds none.
size_t LocateSyntaxError(const simdjson::padded_string& text) {
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document doc;
    if (parser.iterate(text).get(doc)) return std::string::npos;
    simdjson::ondemand::value root;
    simdjson::error_code err = doc.get_value().get(root);
    if (!err) err = Walk(root, 0);
    const char* at = nullptr;
    // No error in the walk means that the two parsers disagree about the text; like an unknown
    // location, that gives no place at all rather than a wrong one.
    if (!err || doc.current_location().get(at) || !at) return std::string::npos;
    return static_cast<size_t>(at - text.data());
}

std::string LineAndColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t n = 0; n < offset && n < text.size(); ++n) {
        if (text[n] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The number written at `offset`, or empty when none starts there.
std::string_view NumberAt(std::string_view text, size_t offset) {
    // Takes the longest run of characters that numbers are written with, without checking that
    // they form one: "-1.5e3," gives "-1.5e3", and "1.2.3" comes back whole so that a message can
    // quote it.
    if (offset >= text.size()) return {};
    size_t end = offset;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) || std::strchr("+-.eE", text[end])))
        ++end;
    return text.substr(offset, end - offset);
}

// Reads a whole regular file; false with the reason. Anything but a regular
// file (a FIFO would block, /dev/zero never ends) and files past the limit
// are refused before a byte is read.
bool ReadFile(const std::string& path, simdjson::padded_string& out, std::string& why, int& error) {
    // Stays 0 when the reason is not a system error. ExpandPrefab tells a missing prefab from an
    // unreadable one by ENOENT here.
    error = 0;
    // Without O_NONBLOCK, opening a FIFO that nobody writes to would hang here, before its type
    // could be looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        why = std::strerror(error);
        return false;
    }
    struct stat st {};
    bool ok = false;
    // Asks the open descriptor, not the path, so the file that is checked is the one that is read
    // even if the path is replaced in between.
    if (::fstat(fd, &st) != 0) {
        error = errno;
        why = std::strerror(error);
    } else if (S_ISDIR(st.st_mode)) {
        why = "it is a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        why = "it is " + std::to_string(st.st_size) + " bytes; a scene or prefab file is at most " +
              std::to_string(kMaxFileBytes) + " bytes";
    } else {
        const size_t size = static_cast<size_t>(st.st_size);
        // A padded_string allocates extra bytes after the text, which simdjson needs because it
        // reads in blocks that may run past the end.
        simdjson::padded_string text(size);
        size_t done = 0;
        ok = true;
        while (done < size) {
            // One read may return less than was asked for, so it goes on from `done` until the
            // size seen by fstat is reached.
            const ssize_t n = ::read(fd, text.data() + done, size - done);
            // A signal arrived before any byte was read: nothing is lost, so the read is simply
            // repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A file that shrank while read is as broken as one that cannot be.
                error = n < 0 ? errno : 0;
                why = n < 0 ? std::strerror(error) : "it became shorter while it was read";
                ok = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
        // `out` is touched only on success; a failed read leaves the caller's text as it was.
        if (ok) out = std::move(text);
    }
    ::close(fd);
    return ok;
}

}  // namespace

// "house" or "world/house": words of letters, digits, '-' and '_', joined by
// single slashes into folders of the prefabs folder (never "..", never out).
bool IsPrefabName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/')
        return false;
    if (name.find("//") != std::string_view::npos) return false;
    // A dot is not among the characters, so neither ".." nor an extension gets through:
    // "world/house" passes, "../house" and "house.json" do not.
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' || ch == '/';
    });
}

// Calls fn for each key of the object, refusing empty and repeated keys.
template <class Fn>
void Reader::ForEachKey(dom::object object, const Where& where, Fn&& fn) {
    // A set, not a list: an object of 200,000 keys compared each against all
    // earlier took 21 s.
    std::unordered_set<std::string_view> seen;
    // The set holds views into the parsed document, which outlives this call, so no key is copied.
    seen.reserve(object.size());
    for (auto [key, value] : object) {
        // fn can itself run into a limit, so this is asked again before each key.
        if (stopped_) return;
        Where at = where.Key(key);
        // The callbacks rely on this check: they call key.front() to spot keys starting with '_',
        // which is undefined for an empty key.
        if (key.empty()) {
            Error(at, "an empty key");
            continue;
        }
        // The first value of a repeated key has been applied by now and stays; the later one is
        // only reported.
        if (!seen.insert(key).second) {
            Error(at, "the key \"" + std::string(key) + "\" appears twice");
            continue;
        }
        fn(key, value, at);
    }
}

void Reader::Error(const Where& where, std::string message) {
    // The file name is copied, since where.file points into a Source that is gone once reading
    // fails and the caller prints the error.
    errors_.push_back(
        {where.file ? *where.file : std::string(), where.pointer, std::move(message)});
}

Source* Reader::Open(std::string name, simdjson::padded_string text) {
    // On the heap, so its address stays the same while sources_ grows: each Where points at the
    // name in it, and the prefab cache points at the Source itself.
    auto source = std::make_unique<Source>();
    source->name = std::move(name);
    source->text = std::move(text);
    dom::parser parser;
    // The document belongs to the source, not to the parser, so the parser can be local while the
    // elements remain usable.
    auto result = parser.parse_into_document(source->doc, source->text.data(), source->text.size());
    if (result.error()) {
        // The DOM parser gives an error code but no position, so the text is walked a second time,
        // at a cost paid only by broken files.
        const size_t offset = LocateSyntaxError(source->text);
        const std::string_view written(source->text.data(), source->text.size());
        std::string message =
            std::string("not valid JSON: ") + simdjson::error_message(result.error());
        std::string_view number =
            offset == std::string::npos ? std::string_view() : NumberAt(written, offset);
        // The number is quoted only when the walk found its place; otherwise the parser's general
        // message stands.
        if (result.error() == simdjson::NUMBER_ERROR && !number.empty())
            message = "the number " + std::string(number) +
                      " is out of range (a number is at most about 1.8e308 in size, a whole "
                      "number -9223372036854775808 to 18446744073709551615) or not written as "
                      "JSON writes numbers";
        errors_.push_back(
            {source->name,
             offset == std::string::npos ? std::string() : LineAndColumn(written, offset),
             std::move(message)});
        return nullptr;
    }
    source->root = result.value_unsafe();
    // Only parsed files are kept: on the error path above, the source is freed together with its
    // text.
    sources_.push_back(std::move(source));
    return sources_.back().get();
}

Source* Reader::OpenFile(const std::string& path) {
    simdjson::padded_string text;
    std::string why;
    int error = 0;
    if (!ReadFile(path, text, why, error)) {
        errors_.push_back({path, "", "cannot read the file: " + why});
        return nullptr;
    }
    return Open(path, std::move(text));
}

void Reader::OutOfRange(const Where& where, double number, const std::string& range) {
    std::string_view token;
    const std::string place = Locate(where, token);
    // A plain number as itself, with how it was written beside its place
    // ("1000000000000 ..., written 1e12 at line 2"); any other as written.
    char buf[32];
    // 17 significant digits are enough to tell any two doubles apart. %g changes to an exponent
    // for very large and very small numbers, and the test for 'e' below finds those.
    std::snprintf(buf, sizeof buf, "%.17g", number);
    const bool plain = !std::strchr(buf, 'e');
    // 1e12 prints as 1000000000000, so it is shown that way with "written 1e12" beside its place.
    // 1e39 prints with an exponent, so the text from the file is shown instead, or the printed
    // form when that text was not found.
    const std::string shown = plain || token.empty() ? std::string(buf) : std::string(token);
    std::string at;
    if (!place.empty())
        at = plain && !token.empty() && token != buf
                 ? ", written " + std::string(token) + " at " + place
                 : ", at " + place;
    Error(where, "the number " + shown + " is out of range (" + range + ")" + at);
}

std::string Reader::Locate(const Where& where, std::string_view& token) {
    // Cleared first, so every early return below leaves the caller with an empty token.
    token = {};
    // Each look-up walks the file again: a file of many such mistakes names
    // the first ones by line, the rest by their pointer alone.
    if (!where.file || located_ >= 16) return {};
    // Counted before the search, so look-ups that find nothing use up the allowance too.
    ++located_;
    const Source* source = nullptr;
    // Compares addresses, not texts: where.file points at the name inside its Source.
    for (const auto& s : sources_)
        if (&s->name == where.file) source = s.get();
    if (!source) return {};
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document doc;
    // DOM elements do not remember where they stood in the text, so the file is opened again with
    // the on-demand parser, which does.
    if (parser.iterate(source->text).get(doc)) return {};
    simdjson::ondemand::value value;
    std::string_view raw;
    // This works because Where::Key escapes '~' and '/' as JSON pointers require: a key "a/b" is
    // looked up as "a~1b".
    if (doc.at_pointer(where.pointer).get(value)) return {};
    raw = value.raw_json_token();
    const std::string_view text(source->text.data(), source->text.size());
    // The subtraction below has a meaning only for a pointer inside this text.
    if (raw.data() < text.data() || raw.data() > text.data() + text.size()) return {};
    const size_t offset = static_cast<size_t>(raw.data() - text.data());
    token = NumberAt(text, offset);
    return LineAndColumn(text, offset);
}

bool Reader::Count(size_t& count, size_t limit, const Where& at, const char* what) {
    // The limit itself is allowed: with kMaxObjects at 100000, object 100000 passes and the next
    // one fails.
    if (++count <= limit) return true;
    Error(at, "more than " + std::to_string(limit) + " " + what +
                  " in the scene, prefab instances expanded (the most a scene may hold)");
    // Makes the loops over keys and items end early, so a scene past a limit gets this one error
    // rather than one for each further object.
    stopped_ = true;
    return false;
}

void Reader::ReadScene(const Source& source, std::vector<ObjectDef>& roots) {
    Where where{&source.name, ""};
    dom::object top;
    if (source.root.get_object().get(top)) {
        Error(where, "a scene file is an object with an \"objects\" array");
        return;
    }
    bool sawObjects = false;
    ForEachKey(top, where, [&](std::string_view key, dom::element value, const Where& at) {
        if (key == "objects") {
            // Set before the value is looked at: an "objects" of the wrong type is then reported
            // once, not also as missing.
            sawObjects = true;
            ReadObjectList(value, at, roots);
        } else if (key != "name" && key.front() != '_') {
            // Keys starting with '_' are passed over in silence, which leaves room for notes in
            // the JSON; "name" is accepted but not used.
            Error(at, "unknown key \"" + std::string(key) + "\" (a scene file has \"objects\")");
        }
    });
    if (!sawObjects) Error(where, "a scene file needs an \"objects\" array");
}

void Reader::ReadObjectList(dom::element value, const Where& where, std::vector<ObjectDef>& out) {
    dom::array list;
    if (value.get_array().get(list)) {
        Error(where, std::string("an array of objects expected, found ") + TypeName(value.type()));
        return;
    }
    // Raised once for the list, not for each item, so siblings share a depth and the scene's roots
    // are at 1.
    ++depth_;
    size_t n = 0;
    for (dom::element item : list) {
        if (stopped_) break;
        // Kept even with errors, so its fields are checked too and every mistake is listed.
        ObjectDef def;
        ReadObject(item, where.Index(n++), def, false);
        out.push_back(std::move(def));
    }
    --depth_;
}

bool Reader::ReadObject(dom::element value, const Where& where, ObjectDef& def, bool isOverride) {
    dom::object object;
    if (value.get_object().get(object)) {
        Error(where, std::string("an object expected, found ") + TypeName(value.type()));
        return false;
    }
    // The return value compares against this, so an error anywhere below this object, in a child
    // or a field, makes it false.
    const size_t errorsBefore = errors_.size();
    if (stopped_) return false;
    // Depth 128 still passes and 129 does not. The check comes before any recursion into children,
    // so the stack is bounded too.
    if (depth_ > kMaxObjectDepth) {
        Error(where, "objects nest more than " + std::to_string(kMaxObjectDepth) +
                         " levels deep, prefab instances expanded (the most a scene may hold)");
        stopped_ = true;
        return false;
    }
    // An override changes an object that already has a name, so it need not give one.
    bool named = isOverride;
    dom::element prefab;
    // Looked up ahead of the key loop, because the prefab has to be in place before the other keys
    // change it, wherever "prefab" stands in the object.
    const bool instance = !isOverride && object["prefab"].get(prefab) == simdjson::SUCCESS;
    // An instance is counted once, as its prefab's object.
    if (!isOverride && !instance && !Count(objects_, kMaxObjects, where, "objects")) return false;
    if (instance) {
        // Fills `def` from the prefab's file through a nested ReadObject. From here on the
        // instance's own keys are overrides of that result, and the name is the prefab's unless
        // they give another.
        if (!ExpandPrefab(prefab, where.Key("prefab"), def)) return false;
        named = true;
        isOverride = true;
    }
    // Set after the expansion, which stored the place in the prefab's file: messages about an
    // instance should point to where it was placed.
    def.where = where;
    ForEachKey(object, where, [&](std::string_view key, dom::element v, const Where& at) {
        if (key == "prefab") return;
        if (key == "name") {
            // A text that is no good name is named already: one mistake, not two.
            named = ReadName(v, at, def.name) || v.is_string() || named;
        } else if (key == "tag") {
            ReadString(v, at, def.tag);
        } else if (key == "layer") {
            ReadLayer(v, at, def.layer);
        } else if (key == "active") {
            ReadBool(v, at, def.active);
        } else if (key == "transform") {
            ReadTransform(v, at, def);
        } else if (key == "rect") {
            ReadRect(v, at, def);
        } else if (key == "components") {
            // isOverride is now also true for an instance, so its components and children are
            // matched against the prefab's instead of only being added.
            ReadComponents(v, at, def, isOverride);
        } else if (key == "children") {
            ReadChildren(v, at, def, isOverride);
        } else if (key.front() != '_') {
            Error(at, "unknown key \"" + std::string(key) + "\" of an object");
        }
    });
    if (!named) Error(where, "an object needs a \"name\"");
    return errors_.size() == errorsBefore;
}

bool Reader::ReadString(dom::element v, const Where& at, std::string& out) {
    std::string_view s;
    // get returns an error code, so the branch is taken on failure. The same pattern is used
    // throughout the reader.
    if (v.get_string().get(s)) {
        Error(at, std::string("a text expected, found ") + TypeName(v.type()));
        return false;
    }
    out = std::string(s);
    return true;
}

// A name is one step of the paths that scripts and fields use ("/Root/Child"):
// it cannot be empty or hold a '/', and control characters would make the
// paths unreadable in messages.
bool Reader::ReadName(dom::element v, const Where& at, std::string& out) {
    // Read into a local first: when the new name is refused, an override keeps the prefab's name.
    std::string name;
    if (!ReadString(v, at, name)) return false;
    if (name.empty()) {
        Error(at, "an object name cannot be empty");
        return false;
    }
    if (name.find('/') != std::string::npos) {
        Error(at, "the object name \"" + name +
                      "\" holds a '/', which splits the paths that name objects (/Root/Child)");
        return false;
    }
    // The cast keeps the bytes of UTF-8 letters, negative in a signed char, from being taken for
    // control characters.
    if (std::any_of(name.begin(), name.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; })) {
        Error(at, "an object name cannot hold control characters (a tab, a line break, ...)");
        return false;
    }
    out = std::move(name);
    return true;
}

bool Reader::ReadBool(dom::element v, const Where& at, bool& out) {
    if (v.get_bool().get(out)) {
        Error(at, std::string("true or false expected, found ") + TypeName(v.type()));
        return false;
    }
    return true;
}

void Reader::ReadLayer(dom::element v, const Where& at, int& out) {
    std::string_view name;
    if (v.get_string().get(name) == simdjson::SUCCESS) {
        // A negative layer means that no layer has this name; `out` then keeps the value it had.
        int layer = Layers::NameToLayer(name);
        if (layer < 0)
            Error(at, "no layer is named \"" + std::string(name) + "\"");
        else
            out = layer;
        return;
    }
    int64_t n = 0;
    // Only whole numbers pass: 3 is a layer, while 3.0 is a double to the parser and is refused.
    if (v.get_int64().get(n) || n < 0 || n >= Layers::kCount) {
        Error(at, "a layer name or a layer number from 0 to 31 expected");
        return;
    }
    out = static_cast<int>(n);
}

bool Reader::ReadVec3(dom::element v, const Where& at, Vec3& out) {
    dom::array a;
    // The size is checked before the loop, so the three slots of xyz are neither overrun nor left
    // unset.
    if (v.get_array().get(a) || a.size() != 3) {
        Error(at, "an array of 3 numbers expected");
        return false;
    }
    float xyz[3];
    size_t n = 0;
    for (dom::element item : a) {
        if (!IsNumber(item)) {
            Error(at.Index(n), std::string("a number expected, found ") + TypeName(item.type()));
            return false;
        }
        // Checked while still a double, because converting one outside a float's range is
        // undefined.
        const double d = GetNumber(item);
        if (!IsFloat(d)) {
            OutOfRange(at.Index(n), d, kFloatRange);
            return false;
        }
        xyz[n++] = static_cast<float>(d);
    }
    // Written only when all three numbers are good, so a bad vector does not leave a half-changed
    // one behind.
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

void Reader::ReadTransform(dom::element v, const Where& where, ObjectDef& def) {
    dom::object object;
    if (v.get_object().get(object)) {
        Error(where, "an object with position, rotation and scale expected");
        return;
    }
    // Only the keys that are present are written: an instance that gives just a position keeps the
    // prefab's rotation and scale.
    ForEachKey(object, where, [&](std::string_view key, dom::element value, const Where& at) {
        if (key == "position")
            ReadVec3(value, at, def.position);
        else if (key == "rotation")
            ReadVec3(value, at, def.rotation);
        else if (key == "scale")
            ReadVec3(value, at, def.scale);
        else
            Error(at, "unknown key \"" + std::string(key) +
                          "\" of a transform (position, rotation, scale)");
    });
}

void Reader::ReadFields(dom::element v, const Where& where, ComponentDef& component) {
    // Values are stored as raw JSON here. They are converted later, once the whole scene is read,
    // because a reference may name an object that comes further down.
    dom::object object;
    if (v.get_object().get(object)) {
        Error(where, "an object of field values expected");
        return;
    }
    // The keys are distinct (ForEachKey), so only the fields that were there
    // before (a prefab's) can be replaced: looked up by name, not one by one.
    std::unordered_map<std::string, size_t> before;
    before.reserve(component.fields.size());
    for (size_t n = 0; n < component.fields.size(); ++n) before[component.fields[n].name] = n;
    ForEachKey(object, where, [&](std::string_view key, dom::element value, const Where& at) {
        auto same = before.empty() ? before.end() : before.find(std::string(key));
        if (same != before.end()) {
            // Replaced in its old slot, so the number of values does not grow and nothing is
            // counted. The place is replaced too: a mistake in the new value is reported in the
            // file that wrote it.
            component.fields[same->second] = {std::string(key), value, at};
            return;
        }
        if (!Count(fieldValues_, kMaxFieldValues, at, "field values")) return;
        component.fields.push_back({std::string(key), value, at});
    });
}

// A rect layout is the object's RectTransform component, written apart.
void Reader::ReadRect(dom::element v, const Where& where, ObjectDef& def) {
    const TypeInfo* rect = Registry::Get().Find<RectTransform>();
    if (!rect) {
        Error(where, "rect layouts need the UI types registered");
        return;
    }
    auto it = std::find_if(def.components.begin(), def.components.end(),
                           [&](const ComponentDef& c) { return c.type == rect; });
    if (it == def.components.end()) {
        // Put in front, so that the RectTransform is created before the components read so far.
        // The insert may move the list, so the iterator is taken anew.
        def.components.insert(def.components.begin(), ComponentDef{rect, true, {}, where});
        it = def.components.begin();
    }
    // Goes through the same merge as a component's "fields": a rect in an instance changes just
    // the values it names.
    ReadFields(v, where, *it);
}

void Reader::ReadComponents(dom::element v, const Where& where, ObjectDef& def, bool isOverride) {
    dom::array list;
    if (v.get_array().get(list)) {
        Error(where, "an array of components expected");
        return;
    }
    size_t n = 0;
    for (dom::element item : list) {
        Where at = where.Index(n++);
        dom::object object;
        if (item.get_object().get(object)) {
            Error(at, std::string("a component object expected, found ") + TypeName(item.type()));
            continue;
        }
        std::string_view typeName;
        dom::element typeValue;
        if (object["type"].get(typeValue) || typeValue.get_string().get(typeName)) {
            Error(at, "a component needs a \"type\" text");
            continue;
        }
        const TypeInfo* type = Registry::Get().Find(typeName);
        // A type without a create function could not be made when the scene is built, so it is
        // refused as unknown while the file and place can still be named.
        if (!type || type->kind != TypeInfo::Kind::Component || !type->create) {
            Error(at.Key("type"), "unknown component type \"" + std::string(typeName) + "\"");
            continue;
        }
        int64_t index = 0;
        dom::element indexValue;
        bool hasIndex = object["index"].get(indexValue) == simdjson::SUCCESS;
        // Without an index the first component of the type is meant, since `index` stays 0.
        if (hasIndex && (!isOverride || indexValue.get_int64().get(index) || index < 0)) {
            Error(at.Key("index"),
                  isOverride ? "a component index is a whole number from 0"
                             : "\"index\" picks a prefab's component; this is no prefab instance");
            continue;
        }
        ComponentDef* target = nullptr;
        if (isOverride) {
            // Counts only components of the wanted type. In a prefab with components A, B, B, type
            // B with index 1 skips A, passes the first B as number 0 and picks the second.
            int64_t seen = 0;
            for (ComponentDef& existing : def.components)
                if (existing.type == type && seen++ == index) {
                    target = &existing;
                    break;
                }
        }
        // Nothing to change, so the component is added: the usual case for a new object, and for
        // an instance that names a type its prefab lacks.
        if (!target) {
            def.components.push_back({type, true, {}, at});
            // The pointer holds only until the next push_back. Nothing in the key loop below adds
            // components, and the next item looks up its own target.
            target = &def.components.back();
        }
        ForEachKey(object, at, [&](std::string_view key, dom::element value, const Where& w) {
            if (key == "type" || key == "index") return;
            if (key == "enabled")
                ReadBool(value, w, target->enabled);
            else if (key == "fields")
                ReadFields(value, w, *target);
            else if (key.front() != '_')
                Error(w, "unknown key \"" + std::string(key) +
                             "\" of a component (type, enabled, fields)");
        });
    }
}

void Reader::ReadChildren(dom::element v, const Where& where, ObjectDef& def, bool isOverride) {
    dom::array list;
    if (v.get_array().get(list)) {
        Error(where, "an array of objects expected");
        return;
    }
    // Within a prefab instance, a child named like one of the prefab's (or
    // one added before it) changes it; the last of that name, found by name.
    std::unordered_map<std::string, size_t> named;
    // Positions are stored instead of pointers because adding children can move the list. A later
    // child of the same name overwrites the earlier entry, which is how the last one wins.
    if (isOverride)
        for (size_t n = 0; n < def.children.size(); ++n) named[def.children[n].name] = n;
    ++depth_;
    size_t n = 0;
    for (dom::element item : list) {
        if (stopped_) break;
        Where at = where.Index(n++);
        ObjectDef* existing = nullptr;
        dom::object object;
        std::string_view childName;
        // An item with a "prefab" key is a new child even if its name matches an existing one,
        // since it brings a whole object of its own.
        if (isOverride && item.get_object().get(object) == simdjson::SUCCESS &&
            object["prefab"].error() == simdjson::NO_SUCH_FIELD &&
            object["name"].get_string().get(childName) == simdjson::SUCCESS) {
            auto found = named.find(std::string(childName));
            if (found != named.end()) existing = &def.children[found->second];
        }
        if (existing) {
            // The child is read as an override in turn, so an instance can reach down level by
            // level to change a grandchild. Only the child's own lists can grow meanwhile, so
            // `existing` stays valid.
            ReadObject(item, at, *existing, true);
            continue;
        }
        ObjectDef child;
        ReadObject(item, at, child, false);
        def.children.push_back(std::move(child));
        // Entered at once, so a later item in the same list can change the child just added.
        if (isOverride) named[def.children.back().name] = def.children.size() - 1;
    }
    --depth_;
}

bool Reader::ExpandPrefab(dom::element nameValue, const Where& at, ObjectDef& def) {
    std::string_view name;
    if (nameValue.get_string().get(name) || !IsPrefabName(name)) {
        Error(at,
              "a prefab is named by letters, digits, '-' and '_', in folders joined by '/' (the "
              "file's "
              "path in the prefabs folder without .json)");
        return false;
    }
    std::string key(name);
    // stack_ holds only the prefabs being expanded right now, so using one twice side by side is
    // fine. With a and b open, meeting a again reports "a -> b -> a".
    if (std::find(stack_.begin(), stack_.end(), key) != stack_.end()) {
        std::string cycle;
        for (const std::string& s : stack_) cycle += s + " -> ";
        Error(at, "prefab cycle: " + cycle + key);
        return false;
    }
    // With 32 prefabs open the 33rd is refused. Unlike a cycle, which fails just this instance,
    // this stops the reading.
    if (stack_.size() >= kMaxPrefabDepth) {
        Error(at, "prefab \"" + key + "\" would nest prefabs " + std::to_string(stack_.size() + 1) +
                      " deep, past the most a scene may hold (" + std::to_string(kMaxPrefabDepth) +
                      "): " + stack_.front() + " -> ... -> " + stack_.back() + " -> " + key);
        stopped_ = true;
        return false;
    }
    Source* source = nullptr;
    // A file is read and parsed once per scene; each instance then builds its own definitions from
    // the shared document.
    auto cached = prefabs_.find(key);
    if (cached != prefabs_.end()) {
        source = cached->second;
    } else {
        std::string path = prefabDir_ + "/" + key + ".json";
        simdjson::padded_string text;
        std::string why;
        int error = 0;
        if (!ReadFile(path, text, why, error)) {
            if (error == ENOENT)
                Error(at, "prefab \"" + key + "\" not found (no " + path + ")");
            else
                Error(at, "prefab \"" + key + "\": cannot read " + path + ": " + why);
            return false;
        }
        source = Open(path, std::move(text));
        // A null source is remembered too: a prefab with broken JSON is reported by its first
        // instance, and later ones fail quietly below. A file that could not be read is not
        // remembered.
        prefabs_[key] = source;
    }
    if (!source) return false;
    dom::object top;
    dom::element root;
    // Places inside the prefab are named by the prefab's own file, with pointers that start at its
    // root.
    Where fileWhere{&source->name, ""};
    if (source->root.get_object().get(top) || top["object"].get(root)) {
        Error(fileWhere, "a prefab file is an object with one \"object\"");
        return false;
    }
    for (auto [topKey, unused] : top)
        if (topKey != "object" && !topKey.starts_with('_'))
            Error(fileWhere.Key(topKey),
                  "unknown key \"" + std::string(topKey) + "\" (a prefab file has \"object\")");
    stack_.push_back(key);
    // Read as a new object, not an override, so it may itself be an instance of another prefab;
    // that is how chains arise. depth_ stays as it is, because the prefab's root takes the place
    // of the instance.
    bool ok = ReadObject(root, fileWhere.Key("object"), def, false);
    stack_.pop_back();
    return ok;
}

// The pointers lead into the vectors themselves, so this runs after the last definition was added.
// Adding or moving one afterwards would leave its children pointing at the old place.
void Link(std::vector<ObjectDef>& list, ObjectDef* parent) {
    for (ObjectDef& def : list) {
        def.parent = parent;
        Link(def.children, &def);
    }
}

}  // namespace vk::scene_detail
