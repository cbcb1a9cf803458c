#include "calculations/entryGrouping.h"

#include "calculations/recordAccess.h"

#include <unordered_map>

namespace taktwerk {

EntriesByDate groupEntriesByDate(const EntryRefs& entries) {
    EntriesByDate groups;
    std::unordered_map<std::string, std::size_t> position;
    for (const Json* entry : entries) {
        std::string_view date = textMember(*entry, "date");
        // Month entries come in date order: an entry of the latest group's date needs
        // no look-up.
        if (!groups.empty() && groups.back().first == date) {
            groups.back().second.push_back(entry);
            continue;
        }
        auto [found, inserted] = position.try_emplace(std::string(date), groups.size());
        if (inserted) {
            groups.emplace_back(date, EntryRefs{});
        }
        groups[found->second].second.push_back(entry);
    }
    return groups;
}

} // namespace taktwerk
