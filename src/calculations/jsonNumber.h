// Building result records: numbers placed into them, and objects with room for
// their members. A whole value is stored as a JSON integer so that records read back
// and print the same in every implementation (7, not 7.0).
#pragma once

#include "calculations/json.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace taktwerk {

inline Json jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

// An empty object with room for `members` members, so adding them one by one does not
// move (and copy) the members added before.
inline Json objectWithCapacity(std::size_t members) {
    Json record = Json::object();
    record.get_ref<Json::object_t&>().reserve(members);
    return record;
}

// Appends a member to a record being built that does not hold that name yet: no
// search for the name and no temporary copy of it.
inline void appendNewMember(Json& record, std::string_view name, Json value) {
    record.get_ref<Json::object_t&>().emplace_back(std::string(name), std::move(value));
}

// Makes room in an existing object for `more` further members. The members' values
// are moved, not copied: a plain reserve would copy every value, since the members'
// constant names keep them from being moved as a whole.
inline void reserveMembers(Json& record, std::size_t more) {
    if (!record.is_object()) {
        return;
    }
    Json::object_t& members = record.get_ref<Json::object_t&>();
    if (members.capacity() >= members.size() + more) {
        return;
    }
    Json::object_t grown;
    grown.reserve(members.size() + more);
    for (auto& member : members) {
        grown.emplace_back(member.first, std::move(member.second));
    }
    members.swap(grown);
}

} // namespace taktwerk
