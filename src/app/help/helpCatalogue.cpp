/*
 * Builds the help catalogue and the topic list as globals and looks them up by title or key.
 * HELP_SECTIONS holds the guide's sections followed by the info catalogue's. TERMS_OF_USE_SECTIONS
 * refers into HELP_SECTIONS, and HELP_TOPICS names sections by title for the help view. Globals
 * within one file are initialised in the order they are defined, and the terms reference depends
 * on that.
 */
#include "app/help/helpCatalogue.h"

#include "app/info/infoCatalogue.h"

#include <utility>

namespace taktwerk {

namespace {

// Copies the groups one after another, keeping the order within each group.
std::vector<HelpSection> joinSections(std::initializer_list<std::vector<HelpSection>> groups) {
    std::vector<HelpSection> all;
    for (const std::vector<HelpSection>& group : groups) {
        all.insert(all.end(), group.begin(), group.end());
    }
    return all;
}

} // namespace

const std::vector<HelpSection> HELP_SECTIONS = joinSections({
    helpGuideSections(),
    infoCatalogueSections(),
});

// Defined here, behind the catalogue it refers to, so that it is initialised after it.
const std::vector<HelpTermsPart>& TERMS_OF_USE_SECTIONS = helpSectionByTitle(TERMS_SECTION_TITLE)->terms;

// Linear search; when titles repeat, the first section with the title wins.
const HelpSection* helpSectionByTitle(std::string_view title) {
    for (const HelpSection& section : HELP_SECTIONS) {
        if (section.title == title) {
            return &section;
        }
    }
    return nullptr;
}

// Each topic has a key, a heading, a summary and the titles of its sections. helpSearch uses these
// titles to decide which sections can be searched.
const std::vector<HelpTopic> HELP_TOPICS{
    {"setup",
     "Erste Einrichtung",
     "Passwort, Stammdaten, Kinder, Verträge, Stundenplan und Ferienkalender.",
     {"Schnellstart", "Stammdaten einrichten", "Stundenplan einrichten und ändern"}},
    {"month",
     "Monat bearbeiten",
     "Einträge prüfen, Urlaub eintragen, Monatsblatt kontrollieren und abschließen.",
     {"Monat bearbeiten", "Monatsblatt und Übersicht prüfen", "Exporte"}},
    {"cases",
     "Typische Fälle",
     "Krank, Schüler krank, SbA, Vertretung, Fahrzeit, DB, Fortbildung, Klassenfahrt.",
     {"Typische Fälle eintragen"}},
    {"warnings",
     "Warnungen",
     "Was ist kritisch, was ist nur ein Hinweis und wo wird korrigiert?",
     {"Warnungen und Fehler verstehen"}},
    {"calculation",
     "Berechnung",
     "Sollzeit, Planzeit, Ist, Saldo, Pausen, Urlaub, Schulkalender und Zeugnistage.",
     {"Grunddaten", "Stundenplan und Planzeit", "Monatsnachweis", "Pausenberechnung",
      "Betriebsvereinbarung Urlaub", "Betriebsvereinbarung Hinweise", "Zeugnistage und Schulkalender"}},
};

const HelpTopic& helpTopicByKey(std::string_view key) {
    for (const HelpTopic& topic : HELP_TOPICS) {
        if (topic.key == key) {
            return topic;
        }
    }
    // An unknown key falls back to the first topic.
    return HELP_TOPICS.front();
}

} // namespace taktwerk
