/*
 * Converts between JSON text and Json values for the state record. For reading, parseStateText
 * passes a StateTextBuilder to readJson, which reports each value and each start and end of an
 * object or list as a call on the builder. The builder keeps the values of unclosed containers on
 * a stack and builds each container only when it ends. For writing, appendStateText walks the
 * value with a StateTextWriter. The writer writes containers, plain ASCII texts, null, booleans
 * and integers itself, and hands every other value to the library's serializer, which appends to
 * the same string.
 */
#include "state/stateText.h"

#include "state/jsonReader.h"

#include <algorithm>
#include <charconv>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace taktwerk {

namespace {

// Builds the value from the parser's events. The values of all open objects and
// lists wait on one stack (members with their keys), whose elements move when it
// grows;
// an object or list is made once its last value is known, with room for all of
// them, and its values leave the stack.
class StateTextBuilder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Every scalar event goes through add, which places the value by the innermost open container.
    bool null() { return add(Json()); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(Json(value)); }
    // The number's source text is not kept; only the parsed double goes into the value.
    bool number_float(number_float_t value, const string_t& /*text*/) { return add(Json(value)); }
    // The parser's text is moved into the value rather than copied.
    bool string(string_t& value) { return add(Json(std::move(value))); }
    bool binary(binary_t& /*value*/) { return false; } // JSON text holds none

    // The count hint is ignored; room is reserved in end_object, once the real number of members
    // is known.
    bool start_object(std::size_t /*count*/) {
        m_open.push_back(Open{true, m_waiting.size()});
        return true;
    }
    bool key(string_t& name) {
        // The member waits with its key; its value follows (after the values of
        // the object or list it is).
        m_waiting.emplace_back(std::move(name), Json());
        return true;
    }
    // Trace for {"a":1,"b":[2,3]} at the top level. start_object pushes Open{true,0}. key a waits
    // at index 0 and 1 fills it. key b waits at index 1. start_array pushes Open{false,2}, and 2
    // and 3 land at indexes 2 and 3. end_array takes indexes 2 and 3, shrinks the stack to 2 and
    // fills b's entry. end_object then takes indexes 0 and 1.
    bool end_object() {
        const std::size_t first = m_open.back().first;
        m_open.pop_back();
        Json object = Json::object();
        auto& members = object.get_ref<Json::object_t&>();
        // This is an upper bound: repeated keys leave fewer members than waiting entries.
        members.reserve(m_waiting.size() - first);
        // object_t keeps its members as key/value pairs in insertion order, so find_if below only
        // searches the members already added.
        for (std::size_t index = first; index < m_waiting.size(); ++index) {
            std::string& name = m_waiting[index].first;
            Json& value = m_waiting[index].second;
            // As the parser does: a repeated key keeps its first place and takes the
            // last value.
            auto same = std::find_if(members.begin(), members.end(),
                                     [&name](const auto& member) { return member.first == name; });
            if (same != members.end()) {
                same->second = std::move(value);
            } else {
                members.emplace_back(std::move(name), std::move(value));
            }
        }
        // Drops the moved-from entries, so the enclosing container's entries are back on top
        // before add looks at them.
        m_waiting.resize(first);
        // This must come after the pop and the resize, so that add sees the enclosing container's
        // Open and, for an object, its waiting key entry at the back.
        return add(std::move(object));
    }
    bool start_array(std::size_t /*count*/) {
        m_open.push_back(Open{false, m_waiting.size()});
        return true;
    }
    bool end_array() {
        const std::size_t first = m_open.back().first;
        m_open.pop_back();
        // The names of list entries are the empty strings that add pushed; only the values are
        // used.
        Json array = Json::array();
        auto& elements = array.get_ref<Json::array_t&>();
        elements.reserve(m_waiting.size() - first);
        for (std::size_t index = first; index < m_waiting.size(); ++index) {
            elements.push_back(std::move(m_waiting[index].second));
        }
        m_waiting.resize(first);
        return add(std::move(array));
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/) {
        return false;
    }

    // Moves the result out, so a second call gives a moved-from value; call it once, after a
    // successful read.
    Json take() { return std::move(m_result); }

  private:
    // There is one entry per unclosed object or list, with the innermost at the back.
    struct Open {
        bool isObject;
        std::size_t first; // its first value in m_waiting
    };

    // At the top level the value becomes the result. Inside an object it fills the entry that
    // key() pushed, which is then the last one. Inside a list it is pushed with an empty name.
    bool add(Json value) {
        if (m_open.empty()) {
            m_result = std::move(value);
        } else if (m_open.back().isObject) {
            m_waiting.back().second = std::move(value);
        } else {
            m_waiting.emplace_back(std::string(), std::move(value));
        }
        return true;
    }

    std::vector<Open> m_open;
    // Each key() and each list element pushes one entry, and end_object or end_array pops them.
    std::vector<std::pair<std::string, Json>> m_waiting;
    Json m_result;
};

// True for a text that the serializer would copy unchanged: printable ASCII
// without quote and backslash.
bool isPlainText(std::string_view text) {
    // Allows only bytes 0x20 to 0x7E other than quote and backslash; the serializer writes these
    // bytes unchanged. An empty text counts as plain.
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') {
            return false;
        }
    }
    return true;
}

class StateTextWriter {
  public:
    // The serializer appends through an output adapter on the same string, so its output and the
    // writer's own appends come out in call order. The space fill character and the replace
    // handler match dump(-1, ' ', false, replace).
    explicit StateTextWriter(std::string& text)
        : m_text(text), m_library(nlohmann::detail::output_adapter<char, std::string>(text), ' ',
                                  Json::error_handler_t::replace) {}

    // Objects and lists are walked here rather than handed to the serializer, so that plain texts
    // deep inside them still take the quick copy.
    void write(const Json& value) {
        switch (value.type()) {
        case Json::value_t::object: {
            m_text += '{';
            bool first = true;
            for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
                if (!first) {
                    m_text += ',';
                }
                first = false;
                writeText(key);
                m_text += ':';
                write(member);
            }
            m_text += '}';
            return;
        }
        case Json::value_t::array: {
            m_text += '[';
            bool first = true;
            for (const Json& element : value.get_ref<const Json::array_t&>()) {
                if (!first) {
                    m_text += ',';
                }
                first = false;
                write(element);
            }
            m_text += ']';
            return;
        }
        case Json::value_t::string:
            // A text that is not plain leaves the switch and is escaped by the serializer below.
            if (const auto& text = value.get_ref<const std::string&>(); isPlainText(text)) {
                m_text += '"';
                m_text += text;
                m_text += '"';
                return;
            }
            break;
        case Json::value_t::null:
            m_text += "null";
            return;
        case Json::value_t::boolean:
            m_text += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            appendNumber(value.get<Json::number_integer_t>());
            return;
        case Json::value_t::number_unsigned:
            appendNumber(value.get<Json::number_unsigned_t>());
            return;
        // This covers floating-point numbers, binary values and discarded values; the serializer
        // writes all of them.
        default:
            break;
        }
        // Arguments: no pretty printing, no ASCII-only escaping, indent 0, which is the compact
        // form.
        m_library.dump(value, false, false, 0);
    }

  private:
    void writeText(const std::string& text) {
        if (isPlainText(text)) {
            m_text += '"';
            m_text += text;
            m_text += '"';
        } else {
            // The key is wrapped in a Json string so that the serializer escapes it and replaces
            // invalid UTF-8.
            m_library.dump(Json(text), false, false, 0);
        }
    }

    // 24 characters hold any 64-bit integer, which needs at most 20 characters with its sign.
    template <typename Number> void appendNumber(Number number) {
        char digits[24];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
        m_text.append(digits, end);
    }

    std::string& m_text;
    nlohmann::detail::serializer<Json> m_library;
};

} // namespace

void appendStateText(std::string& text, const Json& value) {
    // Each call uses a fresh writer and serializer that append to the caller's string.
    StateTextWriter(text).write(value);
}

Json parseStateText(std::string_view text, std::size_t maxDepth) {
    StateTextBuilder builder;
    // On a failed read the partly built builder is dropped and a discarded value is returned, as
    // Json::parse gives with exceptions turned off.
    if (!readJson(text, builder, maxDepth)) {
        return Json(Json::value_t::discarded);
    }
    return builder.take();
}

} // namespace taktwerk
