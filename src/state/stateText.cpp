#include "state/stateText.h"

#include <string>
#include <utility>
#include <vector>

namespace taktwerk {

namespace {

// Builds the value from the parser's events. The members of an object are
// collected in a list whose elements move when it grows, and the object is made
// once its last member is known, with room for all of them.
class StateTextBuilder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return add(Json()); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t& /*text*/) { return add(Json(value)); }
    bool string(string_t& value) { return add(Json(std::move(value))); }
    bool binary(binary_t& /*value*/) { return false; } // JSON text holds none

    bool start_object(std::size_t /*count*/) {
        m_open.push_back(Open{true, {}, Json::array(), {}});
        return true;
    }
    bool key(string_t& name) {
        m_open.back().key = std::move(name);
        return true;
    }
    bool end_object() {
        std::vector<std::pair<std::string, Json>> members = std::move(m_open.back().members);
        m_open.pop_back();
        Json object = Json::object();
        auto& storage = object.get_ref<Json::object_t&>();
        storage.reserve(members.size());
        for (auto& [name, value] : members) {
            // As the parser does: a repeated key keeps its first place and takes the
            // last value.
            storage[std::move(name)] = std::move(value);
        }
        return add(std::move(object));
    }
    bool start_array(std::size_t /*count*/) {
        m_open.push_back(Open{false, {}, Json::array(), {}});
        return true;
    }
    bool end_array() {
        Json array = std::move(m_open.back().array);
        m_open.pop_back();
        return add(std::move(array));
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/) {
        return false;
    }

    Json take() { return std::move(m_result); }

  private:
    struct Open {
        bool isObject;
        std::string key;
        Json array;
        std::vector<std::pair<std::string, Json>> members;
    };

    bool add(Json value) {
        if (m_open.empty()) {
            m_result = std::move(value);
        } else if (Open& open = m_open.back(); open.isObject) {
            open.members.emplace_back(std::move(open.key), std::move(value));
        } else {
            open.array.get_ref<Json::array_t&>().push_back(std::move(value));
        }
        return true;
    }

    std::vector<Open> m_open;
    Json m_result;
};

} // namespace

Json parseStateText(std::string_view text) {
    StateTextBuilder builder;
    if (!Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false)) {
        return Json(Json::value_t::discarded);
    }
    return builder.take();
}

} // namespace taktwerk
