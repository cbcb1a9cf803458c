#include "calculations/entryGrouping.h"

#include "calculations/recordAccess.h"

#include <unordered_map>

namespace taktwerk {

EntriesByDate groupEntriesByDate(const EntryRefs& entries) {
    EntriesByDate groups;
    std::unordered_map<std::string, std::size_t> position;
    for (const Json* entry : entries) {
        std::string date(textMember(*entry, "date"));
        auto [found, inserted] = position.try_emplace(date, groups.size());
        if (inserted) {
            groups.emplace_back(date, EntryRefs{});
        }
        groups[found->second].second.push_back(entry);
    }
    return groups;
}

} // namespace taktwerk
