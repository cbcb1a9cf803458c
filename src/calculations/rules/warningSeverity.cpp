/*
 * Sorts month warning texts into "error", "notice" or "warning" by searching them for the fixed
 * fragments of the header, then uses that class to hide acknowledged notices and to trim the
 * acknowledgement store. A JSON warning is first turned into text, so both overload families end
 * in the same string_view checks. Only notices are ever hidden or keep a key alive; errors and
 * plain warnings pass through untouched.
 */
#include "calculations/rules/warningSeverity.h"

#include <cmath>
#include <unordered_set>

namespace taktwerk {

namespace {

constexpr std::string_view BV_PREFIX = "BV: ";

// Plain substring search in the order of the list; the first hit ends the loop, so the order
// changes nothing but speed.
bool containsAny(std::string_view text, auto const& fragments) {
    for (std::string_view fragment : fragments) {
        if (text.find(fragment) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// A non-string value is matched on its dumped JSON text, so a number or object can only hit a
// fragment through that text.
std::string warningText(const Json& warning) {
    if (warning.is_string()) {
        return warning.get<std::string>();
    }
    return warning.dump();
}

// Only a present, non-empty value marks a warning as acknowledged.
bool isTruthy(const Json& value) {
    // Empty arrays and objects fall through to true, as does any non-empty text such as "false".
    if (value.is_null()) {
        return false;
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_string()) {
        return !value.get_ref<const std::string&>().empty();
    }
    if (value.is_number()) {
        double number = value.get<double>();
        // NaN and 0 both count as not acknowledged; 1, -1 or 0.5 count as acknowledged.
        return number != 0 && !std::isnan(number);
    }
    return true;
}

} // namespace

bool isAcknowledgableWarning(std::string_view warning) {
    // Only one leading prefix is removed, and only for the notice test; the error test in
    // warningSeverity sees the full text.
    if (warning.starts_with(BV_PREFIX)) {
        warning.remove_prefix(BV_PREFIX.size());
    }
    return containsAny(warning, ACKNOWLEDGABLE_WARNING_PARTS);
}

bool isAcknowledgableWarning(const Json& warning) {
    return isAcknowledgableWarning(warningText(warning));
}

std::string warningSeverity(std::string_view warning) {
    // Checked first, so a text holding both an error and a notice fragment is an error and can
    // never be acknowledged.
    if (containsAny(warning, ERROR_WARNING_PARTS)) {
        return "error";
    }
    if (isAcknowledgableWarning(warning)) {
        return "notice";
    }
    return "warning";
}

std::string warningSeverity(const Json& warning) {
    return warningSeverity(warningText(warning));
}

std::vector<std::string> blockingMonthErrors(const std::vector<std::string>& warnings) {
    std::vector<std::string> errors;
    for (const std::string& warning : warnings) {
        if (warningSeverity(warning) == "error") {
            errors.push_back(warning);
        }
    }
    return errors;
}

std::vector<std::string> blockingMonthErrors(const Json& warnings) {
    std::vector<std::string> errors;
    if (!warnings.is_array()) {
        return errors;
    }
    for (const Json& warning : warnings) {
        std::string text = warningText(warning);
        if (warningSeverity(text) == "error") {
            errors.push_back(std::move(text));
        }
    }
    return errors;
}

std::string warningAcknowledgementKey(int startYear, std::string_view monthKey, std::string_view warning) {
    std::string key = std::to_string(startYear);
    key += '|';
    key += monthKey;
    key += '|';
    key += warning;
    return key;
}

std::vector<std::string> filterAcknowledgedWarnings(int startYear, std::string_view monthKey,
                                                    const std::vector<std::string>& warnings,
                                                    const Json& acknowledgements) {
    std::vector<std::string> kept;
    for (const std::string& warning : warnings) {
        // A store that is not an object hides nothing; an error or plain warning stays even when
        // its key is stored.
        if (isAcknowledgableWarning(warning) && acknowledgements.is_object()) {
            auto found = acknowledgements.find(warningAcknowledgementKey(startYear, monthKey, warning));
            if (found != acknowledgements.end() && isTruthy(*found)) {
                continue;
            }
        }
        kept.push_back(warning);
    }
    return kept;
}

Json pruneWarningAcknowledgements(const Json& acknowledgements, int startYear,
                                  const std::vector<MonthWarningGroup>& groups) {
    // Keys are built from the full warning text, prefix included, exactly as
    // filterAcknowledgedWarnings builds them.
    std::unordered_set<std::string> activeKeys;
    for (const MonthWarningGroup& group : groups) {
        for (const std::string& warning : group.warnings) {
            if (isAcknowledgableWarning(warning)) {
                activeKeys.insert(warningAcknowledgementKey(startYear, group.monthKey, warning));
            }
        }
    }
    const std::string yearPrefix = std::to_string(startYear) + "|";
    Json pruned = Json::object();
    // A non-object store comes back as an empty object, dropping whatever it held.
    if (!acknowledgements.is_object()) {
        return pruned;
    }
    for (auto it = acknowledgements.begin(); it != acknowledgements.end(); ++it) {
        // Keys of other start years are copied unchecked; a kept value is copied as it is, even
        // when it is falsy.
        if (!it.key().starts_with(yearPrefix) || activeKeys.contains(it.key())) {
            pruned[it.key()] = it.value();
        }
    }
    return pruned;
}

} // namespace taktwerk
