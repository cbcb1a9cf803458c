/*
 * Searches the help catalogue by case-insensitive substring. helpSearchQuery trims and lower-cases
 * the query once, and helpTextMatches lower-cases each text before looking for the query in it.
 * searchHelpSections goes through HELP_SECTIONS in order and skips sections that no topic lists.
 * Each remaining section is cut down by matchSection to its matching parts.
 */
#include "app/help/helpSearch.h"

#include "app/help/helpCatalogue.h"
#include "security/unicodeText.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace taktwerk {

namespace {

// Lower-cases decoded code points rather than raw bytes, then encodes the result again.
std::string lowerCase(std::string_view text) {
    return encodeUtf8(toUnicodeLowerCase(decodeUtf8(text)));
}

// A card matches when any of its five texts contains the query.
bool cardMatches(const HelpCaseCard& card, std::string_view query) {
    return helpTextMatches(card.title, query) || helpTextMatches(card.when, query) ||
           helpTextMatches(card.entry, query) || helpTextMatches(card.calculation, query) ||
           helpTextMatches(card.note, query);
}

std::vector<std::string> matchingTexts(const std::vector<std::string>& texts, std::string_view query) {
    std::vector<std::string> matching;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(matching),
                 [query](const std::string& text) { return helpTextMatches(text, query); });
    return matching;
}

// The section reduced to what matches, or nothing when nothing does.
std::optional<HelpSection> matchSection(const HelpSection& section, std::string_view query) {
    // Starts from a copy of the section, then replaces its cards or items with the matching ones.
    HelpSection found = section;
    switch (section.kind) {
    case HelpSectionKind::Cases:
        found.cards.clear();
        std::copy_if(section.cards.begin(), section.cards.end(), std::back_inserter(found.cards),
                     [query](const HelpCaseCard& card) { return cardMatches(card, query); });
        if (found.cards.empty()) {
            return std::nullopt;
        }
        return found;
    case HelpSectionKind::Workflow:
        // If no item matches but the title or intro does, the whole section is kept with all its
        // items; for example, a query found only in the title keeps every item.
        found.items = matchingTexts(section.items, query);
        if (found.items.empty()) {
            if (!helpTextMatches(section.title, query) && !helpTextMatches(section.intro, query)) {
                return std::nullopt;
            }
            found.items = section.items;
        }
        return found;
    case HelpSectionKind::List:
        // Works like the workflow case, except that only the title can rescue a list.
        found.items = matchingTexts(section.items, query);
        if (found.items.empty()) {
            if (!helpTextMatches(section.title, query)) {
                return std::nullopt;
            }
            found.items = section.items;
        }
        return found;
    case HelpSectionKind::Terms:
        // No help topic shows the terms of use.
        return std::nullopt;
    }
    // Reached only for a kind that the switch does not handle.
    return std::nullopt;
}

} // namespace

std::string helpSearchQuery(std::string_view searchText) {
    return lowerCase(trimUnicodeWhiteSpace(searchText));
}

// `query` must already be lower case, as helpSearchQuery returns it; `text` is lower-cased on
// every call.
bool helpTextMatches(std::string_view text, std::string_view query) {
    return lowerCase(text).find(query) != std::string::npos;
}

bool isSearchableHelpSection(std::string_view title) {
    return std::any_of(HELP_TOPICS.begin(), HELP_TOPICS.end(), [title](const HelpTopic& topic) {
        return std::find(topic.sections.begin(), topic.sections.end(), title) != topic.sections.end();
    });
}

std::vector<HelpSection> searchHelpSections(std::string_view query) {
    std::vector<HelpSection> found;
    // An empty query, including one that was only white space before trimming, finds nothing
    // rather than everything.
    if (query.empty()) {
        return found;
    }
    for (const HelpSection& section : HELP_SECTIONS) {
        // Only sections named by some topic are searched, so sections outside the topics never
        // appear in the results.
        if (!isSearchableHelpSection(section.title)) {
            continue;
        }
        if (std::optional<HelpSection> match = matchSection(section, query)) {
            found.push_back(std::move(*match));
        }
    }
    return found;
}

} // namespace taktwerk
