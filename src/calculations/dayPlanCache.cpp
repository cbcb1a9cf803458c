/*
 * Memoizes per-date timetable facts in a FactStore that either belongs to one cache alone or is
 * shared by every cache whose state encodes the same once the members in FACT_INDEPENDENT_MEMBERS
 * are dropped. factKeyOf builds that key with appendEncoded, and sharedStoreFor keeps at most four
 * such stores, the most recently used first. Each accessor locks the store's recursive mutex,
 * finds or creates the date's DayFacts and computes each fact at most once. Both the key and the
 * store are created on first use. The cache holds only a reference to the state, so the state must
 * outlive it.
 */
#include "calculations/dayPlanCache.h"

#include "calculations/accountingWindow.h"
#include "calculations/contracts.h"
#include "calculations/dates.h"
#include "calculations/recordAccess.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace taktwerk {

namespace {

// Facts whose empty result is itself valid carry a Known flag, so that an empty slot, interval
// list or conflict list is cached and not computed again; `accounting` and `exclusionReason` use
// the optional being engaged instead.
struct DayFacts {
    bool slotKnown = false;
    std::optional<ResolvedSlot> slot;
    bool intervalsKnown = false;
    Intervals intervals;
    bool conflictsKnown = false;
    std::vector<ScheduleConflict> conflicts;
    std::optional<bool> accounting;
    std::optional<std::string> exclusionReason;
};

// Members of the state that no per-date fact depends on; everything else is part of
// the key of a shared memo.
constexpr std::string_view FACT_INDEPENDENT_MEMBERS[] = {
    "entries", "monthSettings", "warningAcknowledgements", "schoolYearData", "scheduleHistory"};

// Appends the whole number in decimal digits, without a temporary text.
template <typename Number> void appendNumber(std::string& out, Number number) {
    // Twenty-four characters hold any 64-bit integer, which has at most 20 digits plus a sign.
    char digits[24];
    auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), number);
    out.append(digits, end);
}

// Appends a length-prefixed text: its length, ':' and the text.
void appendText(std::string& out, const std::string& text) {
    appendNumber(out, text.size());
    out += ':';
    out += text;
}

// Appends an exact, unambiguous encoding of the value: every distinct value gives a
// distinct text (types tagged, texts and lists with their lengths).
void appendEncoded(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        out += 'n';
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? 't' : 'f';
        break;
    case Json::value_t::number_integer:
        out += 'i';
        appendNumber(out, value.get<std::int64_t>());
        out += ';';
        break;
    case Json::value_t::number_unsigned:
        out += 'u';
        appendNumber(out, value.get<std::uint64_t>());
        out += ';';
        break;
    case Json::value_t::number_float: {
        double number = value.get<double>();
        char bytes[sizeof number];
        // The raw bit pattern is used rather than printed digits, so the key is exact: two doubles
        // that differ in any bit, such as 0.0 and -0.0, give different keys.
        std::memcpy(bytes, &number, sizeof number);
        out += 'd';
        out.append(bytes, sizeof bytes);
        break;
    }
    case Json::value_t::string: {
        out += 's';
        appendText(out, value.get_ref<const std::string&>());
        break;
    }
    case Json::value_t::array:
        out += '[';
        // The element count keeps nesting unambiguous. For example, [[1],2] encodes as
        // "[2:[1:i1;i2;" while [[1,2]] encodes as "[1:[2:i1;i2;".
        appendNumber(out, value.size());
        out += ':';
        for (const Json& element : value) {
            appendEncoded(out, element);
        }
        break;
    case Json::value_t::object:
        out += '{';
        appendNumber(out, value.size());
        out += ':';
        // Members are encoded in their stored order, so the same members in another order give a
        // different key; that only yields a separate memo, never a wrong fact.
        for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
            appendText(out, name);
            appendEncoded(out, member);
        }
        break;
    default:
        // Any other value type falls back to its dump text, tagged 'x'.
        out += 'x';
        out += value.dump();
        break;
    }
}

std::string factKeyOf(const Json& state) {
    std::string key;
    // Reserving the space up front avoids repeated growth while the state's larger members are
    // appended.
    key.reserve(8192);
    if (!state.is_object()) {
        // A state that is not an object is encoded whole.
        appendEncoded(key, state);
        return key;
    }
    for (const auto& [name, member] : state.get_ref<const Json::object_t&>()) {
        // This is a linear search over the five fact-independent names, done once for each
        // top-level member.
        if (std::find(std::begin(FACT_INDEPENDENT_MEMBERS), std::end(FACT_INDEPENDENT_MEMBERS), name) !=
            std::end(FACT_INDEPENDENT_MEMBERS)) {
            continue;
        }
        appendText(key, name);
        appendEncoded(key, member);
    }
    return key;
}

} // namespace

struct DayPlanCache::FactStore {
    // The mutex is recursive because accessors call each other while holding it. workIntervals and
    // conflicts call slot, and isAccountingDate calls exclusionReason, isHoliday and plannedHours,
    // all on the same store.
    std::recursive_mutex mutex;
    // The state's `holidays` and `vacations` lists as sets; part of the memo key, so
    // shared like the per-date facts.
    bool calendarLoaded = false;
    std::unordered_set<std::string> holidays;
    std::unordered_set<std::string> vacations;
    std::unordered_map<std::string, DayFacts> days;
    // The key is the month's key and its year, joined by a space.
    std::unordered_map<std::string, std::vector<std::string>> accountingDatesByMonth; // by "key year"

    // Facts are found or default-inserted here. Elements of an unordered_map keep their addresses
    // when others are inserted, so references returned to callers stay valid as long as the store
    // lives.
    DayFacts& day(std::string_view isoDate) {
        auto found = days.find(std::string(isoDate));
        if (found != days.end()) {
            return found->second;
        }
        return days.emplace(std::string(isoDate), DayFacts{}).first->second;
    }
};

namespace {

// The few most recently used shared memos, newest first.
constexpr std::size_t SHARED_MEMO_COUNT = 4;
std::mutex g_sharedMutex;
std::vector<std::pair<std::string, std::shared_ptr<DayPlanCache::FactStore>>> g_sharedStores;

// A hit is moved to the front; a miss creates a new store and drops the oldest once four are held.
// For example, with stores A,B,C,D (newest first), a new key E leaves E,A,B,C. D then lives on
// only in caches that still hold its shared_ptr.
std::shared_ptr<DayPlanCache::FactStore> sharedStoreFor(std::string key) {
    std::lock_guard lock(g_sharedMutex);
    auto found = std::find_if(g_sharedStores.begin(), g_sharedStores.end(),
                              [&](const auto& stored) { return stored.first == key; });
    std::shared_ptr<DayPlanCache::FactStore> store;
    if (found != g_sharedStores.end()) {
        store = found->second;
        g_sharedStores.erase(found);
    } else {
        store = std::make_shared<DayPlanCache::FactStore>();
        if (g_sharedStores.size() >= SHARED_MEMO_COUNT) {
            g_sharedStores.pop_back();
        }
    }
    g_sharedStores.insert(g_sharedStores.begin(), {std::move(key), store});
    return store;
}

} // namespace

// Only a reference is kept: the state must outlive the cache and must not change in ways the memo
// key covers while facts are cached.
DayPlanCache::DayPlanCache(const Json& state, PlanMemo memo) : m_state(state), m_memo(memo) {}

const std::string& DayPlanCache::memoKey() {
    if (!m_memoKey) {
        // A local cache skips encoding the state altogether.
        m_memoKey = m_memo == PlanMemo::Shared ? factKeyOf(m_state) : std::string();
    }
    return *m_memoKey;
}

DayPlanCache::FactStore& DayPlanCache::store() {
    if (!m_store) {
        // A shared cache reuses or creates the store registered under its key, while a local cache
        // gets a fresh private store.
        m_store = m_memo == PlanMemo::Shared ? sharedStoreFor(memoKey()) : std::make_shared<FactStore>();
    }
    return *m_store;
}

DayPlanCache::~DayPlanCache() = default;

const std::optional<ResolvedSlot>& DayPlanCache::slot(std::string_view isoDate) {
    std::lock_guard lock(store().mutex);
    DayFacts& day = store().day(isoDate);
    if (!day.slotKnown) {
        // Weekends, vacation days and holidays never have a plan; the timetable need
        // not be asked for them.
        bool planless =
            !isValidIsoDate(isoDate) || isWeekend(isoDate) || isVacationDay(isoDate) || isHoliday(isoDate);
        if (!planless) {
            // A planless date keeps an empty slot, and that empty result is cached as well.
            day.slot = scheduleSlotForDate(m_state, isoDate);
        }
        day.slotKnown = true;
    }
    return day.slot;
}

double DayPlanCache::plannedHours(std::string_view isoDate) {
    const std::optional<ResolvedSlot>& resolved = slot(isoDate);
    return resolved ? resolved->hours : 0.0;
}

const Intervals& DayPlanCache::workIntervals(std::string_view isoDate) {
    std::lock_guard lock(store().mutex);
    DayFacts& day = store().day(isoDate);
    if (!day.intervalsKnown) {
        // Without a slot the intervals stay empty.
        if (const std::optional<ResolvedSlot>& resolved = slot(isoDate)) {
            Intervals paid;
            for (const ChildSlot& child : resolved->children) {
                // Each child is widened by its lead and lag before merging, so children whose
                // widened ranges touch or overlap become one interval.
                paid.push_back(applyScheduleLeadLag(child.start, child.end, child.preLeadMinutes,
                                                    child.postLeadMinutes));
            }
            day.intervals = mergeIntervals(paid);
        }
        day.intervalsKnown = true;
    }
    return day.intervals;
}

const std::vector<ScheduleConflict>& DayPlanCache::conflicts(std::string_view isoDate) {
    std::lock_guard lock(store().mutex);
    DayFacts& day = store().day(isoDate);
    if (!day.conflictsKnown) {
        // A conflict needs two pupils' slots on the date.
        const std::optional<ResolvedSlot>& resolved = slot(isoDate);
        if (resolved && resolved->children.size() >= 2) {
            day.conflicts = scheduleConflictsForDate(m_state, isoDate);
        }
        day.conflictsKnown = true;
    }
    return day.conflicts;
}

const std::string& DayPlanCache::exclusionReason(std::string_view isoDate) {
    std::lock_guard lock(store().mutex);
    DayFacts& day = store().day(isoDate);
    // An empty reason still engages the optional, so dates without exclusion are not asked again.
    if (!day.exclusionReason) {
        day.exclusionReason = entryAccountingExclusionReason(m_state, isoDate);
    }
    return *day.exclusionReason;
}

// The caller must already hold the store's mutex. Only the accessors below call this, and each
// locks first. Entries of the lists that are not texts are skipped.
const DayPlanCache::FactStore& DayPlanCache::calendarSets() {
    FactStore& facts = store();
    if (!facts.calendarLoaded) {
        for (const Json& date : listMember(m_state, "holidays")) {
            if (date.is_string()) {
                facts.holidays.insert(date.get<std::string>());
            }
        }
        for (const Json& date : listMember(m_state, "vacations")) {
            if (date.is_string()) {
                facts.vacations.insert(date.get<std::string>());
            }
        }
        facts.calendarLoaded = true;
    }
    return facts;
}

bool DayPlanCache::isHoliday(std::string_view isoDate) {
    std::lock_guard lock(store().mutex);
    // The lookup needs a std::string because the set is keyed by std::string.
    return calendarSets().holidays.contains(std::string(isoDate));
}

bool DayPlanCache::isVacationDay(std::string_view isoDate) {
    std::lock_guard lock(store().mutex);
    return calendarSets().vacations.contains(std::string(isoDate));
}

bool DayPlanCache::isAccountingDate(std::string_view isoDate) {
    std::lock_guard lock(store().mutex);
    DayFacts& day = store().day(isoDate);
    // The test short-circuits: an invalid date or a weekend is never looked up further, and
    // plannedHours is consulted only on days that are not regular workdays.
    if (!day.accounting) {
        // Without an exclusion reason the date lies in the accounting window and not
        // before the first contract start.
        bool accounting = isValidIsoDate(isoDate) && !isWeekend(isoDate) &&
                          exclusionReason(isoDate).empty() && !isHoliday(isoDate) &&
                          (isRegularWorkday(m_state, isoDate) || plannedHours(isoDate) > 0);
        day.accounting = accounting;
    }
    return *day.accounting;
}

const std::vector<std::string>& DayPlanCache::accountingDates(const MonthMeta& month) {
    std::lock_guard lock(store().mutex);
    std::string key = month.key + " " + std::to_string(month.year);
    auto found = store().accountingDatesByMonth.find(key);
    if (found == store().accountingDatesByMonth.end()) {
        // Each month's dates are computed once per store and then returned by reference.
        found = store().accountingDatesByMonth.emplace(key, getAccountingDates(m_state, month)).first;
    }
    return found->second;
}

} // namespace taktwerk
