// The help: the catalogue's shape and its rule sentences, the search with its edge
// cases (plain substring search, Unicode case, blanks, title matches, sections no
// topic names), the view as the page receives it (topic, search results, escaped
// input), its two actions, and the printed sections of "Berechnungsgrundlage".
#include "app/views/helpView.h"

#include "app/help/helpCatalogue.h"
#include "app/help/helpSearch.h"
#include "app/htmlBuilder.h"
#include "app/print/printDocuments.h"
#include "app/router.h"
#include "appFixture.h"
#include "helpCatalogueLookup.h"
#include "htmlTexts.h"
#include "monthFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace taktwerk;
using namespace taktwerk::testing;

namespace {

// Collects the section titles in the order the search returned them, so one comparison against an
// expected vector checks both which sections matched and their order.
std::vector<std::string> titlesOf(const std::vector<HelpSection>& sections) {
    std::vector<std::string> titles;
    for (const HelpSection& section : sections) {
        titles.push_back(section.title);
    }
    return titles;
}

// True only when one whole item equals the text; a sentence that merely sits inside a longer item
// does not count, so the quoted rule sentences must match the catalogue word for word.
bool hasItem(const HelpSection& section, std::string_view text) {
    return std::find(section.items.begin(), section.items.end(), text) != section.items.end();
}

// The content of #helpContent for this view state.
std::string content(std::string tab, std::string search) {
    // A fresh ViewState on each call keeps tab and search from carrying over between checks;
    // renderHelpContent may rewrite the tab, as the fallback test shows, so the state is not
    // reused.
    ViewState view;
    view.activeHelpTab = std::move(tab);
    view.activeHelpSearch = std::move(search);
    return renderHelpContent(view);
}

} // namespace

// Walks the catalogue position by position, checking each section's kind, group and size, that
// only workflows carry an intro, that no item is empty, and that lookup by title returns the
// stored element; then checks the case cards' titles and texts.
TEST(HelpCatalogue, SectionsHaveTheKindsGroupsAndSizesOfTheCatalogue) {
    struct Row {
        const char* title;
        HelpSectionKind kind;
        const char* group;
        std::size_t size;
    };
    const std::string basis = "Berechnungsgrundlage";
    // The rows mirror HELP_SECTIONS index by index, so inserting, removing or moving a section
    // there shifts every later comparison here until the matching row is edited too.
    const std::vector<Row> rows{
        {"Schnellstart", HelpSectionKind::Workflow, "", 9},
        {"Stammdaten einrichten", HelpSectionKind::Workflow, "", 7},
        {"Stundenplan einrichten und ändern", HelpSectionKind::Workflow, "", 8},
        {"Monat bearbeiten", HelpSectionKind::Workflow, "", 8},
        {"Monatsblatt und Übersicht prüfen", HelpSectionKind::Workflow, "", 5},
        {"Typische Fälle eintragen", HelpSectionKind::Cases, "", 13},
        {"Zweck der App", HelpSectionKind::List, "Berechnungsgrundlage", 3},
        {"Quellen", HelpSectionKind::List, "Berechnungsgrundlage", 3},
        {"Grunddaten", HelpSectionKind::List, "Berechnungsgrundlage", 3},
        {"Stundenplan und Planzeit", HelpSectionKind::List, "Berechnungsgrundlage", 7},
        {"Monatsnachweis", HelpSectionKind::List, "Berechnungsgrundlage", 4},
        {"Pausenberechnung", HelpSectionKind::List, "Berechnungsgrundlage", 5},
        {"Betriebsvereinbarung Urlaub", HelpSectionKind::List, "Berechnungsgrundlage", 3},
        {"Betriebsvereinbarung Hinweise", HelpSectionKind::List, "Berechnungsgrundlage", 5},
        {"Warnungen und Fehler verstehen", HelpSectionKind::List, "Berechnungsgrundlage", 5},
        {"Bewusste Unterschiede zur Excel", HelpSectionKind::List, "Berechnungsgrundlage", 7},
        {"Zeugnistage und Schulkalender", HelpSectionKind::List, "Berechnungsgrundlage", 7},
        {"Speicherung und Datenschutz", HelpSectionKind::List, "Berechnungsgrundlage", 12},
        {"Exporte", HelpSectionKind::List, "Berechnungsgrundlage", 2},
        {"Über Taktwerk", HelpSectionKind::List, "Info & Rechtliches", 5},
        {"Nutzungsbedingungen", HelpSectionKind::Terms, "Rechtliches & Support", 9},
        {"Datenschutzhinweise", HelpSectionKind::List, "Rechtliches & Support", 16},
        {"Impressum / Anbieterinformationen", HelpSectionKind::List, "Rechtliches & Support", 6},
        {"Support", HelpSectionKind::List, "Rechtliches & Support", 6},
        // The date line, the file note, the introduction, three technologies and the closing item.
        {"Open-Source-Lizenzen", HelpSectionKind::List, "Rechtliches & Support", 7},
    };
    // ASSERT stops the test when the counts differ, so the indexed loop below never reads past the
    // end of either vector.
    ASSERT_EQ(HELP_SECTIONS.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HelpSection& s = HELP_SECTIONS[i];
        EXPECT_EQ(s.title, rows[i].title) << i;
        EXPECT_EQ(s.kind, rows[i].kind) << s.title;
        EXPECT_EQ(s.group, rows[i].group) << s.title;
        // The size counts what the section's kind renders. "Typische Fälle eintragen" is Cases, so
        // its 13 is the number of cards; "Nutzungsbedingungen" is Terms, so its 9 counts terms;
        // every List and Workflow counts items.
        std::size_t size = s.kind == HelpSectionKind::Cases   ? s.cards.size()
                           : s.kind == HelpSectionKind::Terms ? s.terms.size()
                                                              : s.items.size();
        EXPECT_EQ(size, rows[i].size) << s.title;
        // Ties the intro to the kind in both directions: a Workflow without an intro fails, and so
        // does a List, Cases or Terms section that has one.
        EXPECT_EQ(s.kind == HelpSectionKind::Workflow, !s.intro.empty()) << s.title;
        for (const std::string& item : s.items) {
            EXPECT_FALSE(item.empty()) << s.title;
        }
        // Comparing addresses proves the lookup returns the catalogue entry itself, and that no
        // earlier section carries the same title.
        EXPECT_EQ(helpSectionByTitle(rows[i].title), &s);
    }
    // One trailing blank is enough to miss, so the lookup neither trims nor folds case.
    EXPECT_EQ(helpSectionByTitle("Schnellstart "), nullptr); // exact titles only

    // Each card must fill all four texts, because the cases view prints one labelled block for
    // each of them.
    std::vector<std::string> cardTitles;
    for (const HelpCaseCard& card : catalogueSection("Typische Fälle eintragen").cards) {
        cardTitles.push_back(card.title);
        // A list of pointers lets one loop check the four members without copying the strings.
        for (const std::string* text : {&card.when, &card.entry, &card.calculation, &card.note}) {
            EXPECT_FALSE(text->empty()) << card.title;
        }
    }
    // The card order is checked as a whole; the search test below expects the first two cards in
    // exactly this order.
    EXPECT_EQ(cardTitles,
              (std::vector<std::string>{
                  "Schüler krank oder SbA ganzer Tag", "Schüler wird während des Tages krank",
                  "Abweichung durch Mitarbeiter", "Krank während Schulzeit", "Eigenes Kind krank",
                  "Krank in Ferien oder Urlaub", "Vorgegebener Urlaub",
                  "Flexibler Urlaub, Sonderurlaub, Regeneration", "Klassenfahrt",
                  "Schulveranstaltung während Schulzeit", "Schulveranstaltung außerhalb Schulzeit",
                  "Fortbildung", "DB, HPG, Fahrzeit, Sonstiges"}));
}

// The quoted sentences describe how the calculation behaves, so a changed rule means changing its
// sentence here and in the catalogue together. Items must match exactly, while card calculations
// only need to contain the sentence.
TEST(HelpCatalogue, StatesTheRulesOfTheEngineInTheQuotedSentences) {
    const std::vector<std::pair<const char*, const char*>> items{
        {"Pausenberechnung",
         "Pausen werden automatisch pro Tag berechnet: über 6 Stunden Arbeitszeit mindestens "
         "30 Minuten, über 9 Stunden mindestens 45 Minuten."},
        {"Pausenberechnung", "Freie Zwischenzeiten zwischen Arbeitsblöcken zählen ab 15 Minuten als Pause."},
        {"Pausenberechnung",
         "Klassenfahrt, Übernachtung und Klassenfahrt Abreise erhalten keinen automatischen Pausenabzug; "
         "Klassenfahrt ohne Zeitangabe zählt 12 Stunden, mit vollständiger Von/Bis-Zeit die tatsächliche "
         "Dauer "
         "bis maximal 12 Stunden. Übernachtung zählt 12 Stunden, Abreise die tatsächliche Zeit."},
        {"Stundenplan und Planzeit", "Planzeit in der Übersicht besteht aus Stundenplanzeit plus geplanter "
                                     "Abwesenheit wie Urlaub, Regeneration und Sonderurlaub."},
        {"Stundenplan und Planzeit",
         "Pro Kind können Vorlauf und Nachlauf in Minuten hinterlegt werden. Beide Werte sind auf jeweils 15 "
         "Minuten begrenzt und werden vor Unterrichtsbeginn beziehungsweise nach Unterrichtsende auf die "
         "reguläre Schulassistenz-Planzeit gerechnet."},
        {"Betriebsvereinbarung Urlaub", "Urlaub nach Betriebsvereinbarung wird am Anfang der Ferienblöcke "
                                        "Herbst, Weihnachten, Ostern und Sommer erwartet."},
        {"Betriebsvereinbarung Urlaub", "Wochenenden und Feiertage zählen nicht als Urlaubstage."},
        {"Zeugnistage und Schulkalender",
         "Zeugnistage werden automatisch berechnet: letzter Schultag vor den "
         "Sommerferien und letzter Schultag des ersten Schulhalbjahres."},
        {"Zeugnistage und Schulkalender", "Ferien und gesetzliche Feiertage beziehen sich auf Niedersachsen. "
                                          "Zusätzlich werden 24.12. und 31.12. "
                                          "wie in der zugrunde liegenden Abrechnung arbeitsfrei behandelt."},
        {"Warnungen und Fehler verstehen", "Fehler blockieren den Monatsabschluss, weil sonst falsche oder "
                                           "unvollständige Werte eingefroren werden könnten."},
        {"Bewusste Unterschiede zur Excel", "Die App startet als neue Kontrollvorlage mit dem Schuljahr "
                                            "2026/2027 und enthält keine persönlichen Altjahresdaten."},
    };
    // Each failure names both the section and the sentence that was not found.
    for (const auto& [title, text] : items) {
        EXPECT_TRUE(hasItem(catalogueSection(title), text)) << title << ": " << text;
    }

    // For cards a contained sentence is enough, because a calculation text may go on after the
    // quoted part.
    const std::vector<std::pair<const char*, const char*>> calculations{
        {"Schüler krank oder SbA ganzer Tag", "Die Vertretungszeit wird manuell mit Von/Bis eingetragen. Für "
                                              "die Gutschrift gilt der höhere Wert aus "
                                              "der Planzeit des ausgefallenen Kindes und der eingetragenen "
                                              "Vertretungszeit; die Zeiten werden nicht "
                                              "addiert."},
        {"Krank während Schulzeit",
         "Es gilt das Ausfallzeitprinzip: Die geplante Tageszeit wird als Ist-Zeit gutgeschrieben."},
        {"Vorgegebener Urlaub",
         "Ein Urlaubstag zählt mit der vertraglichen Wochenarbeitszeit geteilt durch die für diesen "
         "Vertragszeitraum hinterlegten Arbeitstage für Sollzeit und Urlaub und fließt in Planzeit und Ist "
         "ein."},
    };
    for (const auto& [title, text] : calculations) {
        // Cards have no index by title, so find_if searches them linearly; the ASSERT below stops
        // the test before end() could be dereferenced.
        const auto& cards = catalogueSection("Typische Fälle eintragen").cards;
        auto card =
            std::find_if(cards.begin(), cards.end(), [&](const HelpCaseCard& c) { return c.title == title; });
        ASSERT_NE(card, cards.end()) << title;
        EXPECT_NE(card->calculation.find(text), std::string::npos) << title;
    }
}

// Each section a help topic names must exist, the topic keys keep a fixed order, the calculation
// topic names seven sections, every printed title is a List section, and an unknown key yields the
// first topic.
TEST(HelpCatalogue, TopicsAndPrintedTitlesNameSectionsOfTheCatalogue) {
    std::vector<std::string> keys;
    for (const HelpTopic& topic : HELP_TOPICS) {
        keys.emplace_back(topic.key);
        for (std::string_view title : topic.sections) {
            EXPECT_NE(helpSectionByTitle(title), nullptr) << topic.key << ": " << title;
        }
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"setup", "month", "cases", "warnings", "calculation"}));
    // Index 4 is "calculation" by the key order checked just above; the blank-search view test
    // relies on the same seven sections.
    EXPECT_EQ(HELP_TOPICS[4].sections.size(), 7u);
    for (std::string_view title : PRINT_HELP_SECTION_TITLES) {
        ASSERT_NE(helpSectionByTitle(title), nullptr) << title;
        // The printed document renders items only, and the print test counts them as <li>, so
        // printed sections must be of List kind.
        EXPECT_EQ(helpSectionByTitle(title)->kind, HelpSectionKind::List) << title;
    }
    // Comparing addresses shows that the fallback returns the catalogue's own first topic.
    EXPECT_EQ(&helpTopicByKey("nonsense"), &HELP_TOPICS.front());
}

// A lower-case "sba" finds the capitalised "SbA"; the result keeps only the matching parts, one
// step of the month workflow and two cards, in catalogue order.
TEST(HelpSearch, SbaInLowerCaseFindsTheTwoCasesAndTheOneStepOfTheMonth) {
    std::vector<HelpSection> found = searchHelpSections(helpSearchQuery("sba"));
    ASSERT_EQ(titlesOf(found), (std::vector<std::string>{"Monat bearbeiten", "Typische Fälle eintragen"}));
    // The search returns reduced copies of sections: found[0] holds only the one matching step,
    // not all eight.
    ASSERT_EQ(found[0].items.size(), 1u);
    EXPECT_NE(found[0].items[0].find("SbA"), std::string::npos);
    ASSERT_EQ(found[1].cards.size(), 2u);
    EXPECT_EQ(found[1].cards[0].title, "Schüler krank oder SbA ganzer Tag");
    EXPECT_EQ(found[1].cards[1].title, "Schüler wird während des Tages krank");

    // In the view: the count, both cards expanded, only the one step.
    std::string html = content("warnings", "sba");
    // The results heading echoes the query exactly as it was typed.
    EXPECT_NE(html.find("Suche: sba"), std::string::npos);
    EXPECT_EQ(textsOfClass(html, "help-results-count"),
              (std::vector<std::string>{"2 passende Bereiche gefunden."}));
    // Together with the next line this shows that the only <details> elements are the two matching
    // cards, and that search results show cards expanded.
    EXPECT_EQ(occurrences(html, "<details class=\"help-case\" open=\"\">"), 2u);
    EXPECT_EQ(occurrences(html, "<details"), 2u);
    EXPECT_EQ(textsOfClass(html, "help-section-title"),
              (std::vector<std::string>{"Monat bearbeiten", "Typische Fälle eintragen"}));
    // The step keeps its number in the workflow.
    EXPECT_EQ(occurrences(html, "<li"), 1u);
    // value="5" keeps the step's position within the full workflow, so the single step shown still
    // reads as the fifth one.
    EXPECT_NE(html.find("<li value=\"5\">Fehlt das betreute Kind"), std::string::npos);
    // While a search is active the topic chapter is left out, even though the tab is "warnings".
    EXPECT_EQ(html.find("help-chapter"), std::string::npos); // no topic below the results
}

// Each case pairs typed text with the titles expected in catalogue order, and an empty list means
// no hit. Both sides are lower-cased, umlauts included, and surrounding blanks, a no-break space
// among them, are trimmed. Regex characters and markup are matched as plain text.
TEST(HelpSearch, MatchesPlainSubstringsWhateverTheCase) {
    struct Case {
        const char* name;
        const char* typed;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases{
        // Umlauts are lower-cased too, and both ways round.
        {"capital umlaut", "ÜBERNACHTUNG", {"Typische Fälle eintragen", "Pausenberechnung"}},
        {"small umlaut", "übernachtung", {"Typische Fälle eintragen", "Pausenberechnung"}},
        {"surrounding blanks", "  \t Übernachtung \u00a0", {"Typische Fälle eintragen", "Pausenberechnung"}},
        // Pattern characters mean themselves.
        {"slash",
         "von/bis-zeit",
         {"Typische Fälle eintragen", "Pausenberechnung", "Warnungen und Fehler verstehen"}},
        {"pattern", ".*", {}},
        {"brackets", "[a-z]+(", {}},
        {"markup", "<b>Krank</b>", {}},
        // Sections no topic names are never searched: these words stand only there.
        {"purpose of the app", "Kontrollvorlage", {}},
        {"storage", "AES-256-GCM", {}},
        {"differences to the spreadsheet", "Altjahresdaten", {}},
    };
    for (const Case& c : cases) {
        // For example, "Typische Fälle eintragen" comes before "Pausenberechnung" because it
        // stands earlier in HELP_SECTIONS, not because of how well it matches.
        EXPECT_EQ(titlesOf(searchHelpSections(helpSearchQuery(c.typed))), c.titles) << c.name;
    }
}

// A match on the title, or on a workflow's intro, keeps every item of the section; any other match
// keeps only the matching items.
TEST(HelpSearch, ATitleMatchShowsTheWholeSection) {
    // No step of "Schnellstart" and no item of "Grunddaten" names the section itself.
    std::vector<HelpSection> quick = searchHelpSections(helpSearchQuery("schnellstart"));
    ASSERT_EQ(titlesOf(quick), (std::vector<std::string>{"Schnellstart"}));
    // Comparing with the catalogue's items shows that nothing was filtered out or reordered.
    EXPECT_EQ(quick[0].items, catalogueSection("Schnellstart").items);

    std::vector<HelpSection> basics = searchHelpSections(helpSearchQuery("GRUNDDATEN"));
    ASSERT_EQ(titlesOf(basics), (std::vector<std::string>{"Grunddaten"}));
    // Grunddaten holds 3 items in the catalogue table, so all of them are kept.
    EXPECT_EQ(basics[0].items.size(), 3u);

    // A match in the intro of a workflow also shows all its steps.
    std::vector<HelpSection> intro = searchHelpSections(helpSearchQuery("ersten geprüften Monat"));
    ASSERT_EQ(titlesOf(intro), (std::vector<std::string>{"Schnellstart"}));
    // Nine is the full step count of Schnellstart, even though the match came from the intro
    // alone.
    EXPECT_EQ(intro[0].items.size(), 9u);

    // A common word never brings up a section that no topic names.
    for (const HelpSection& found : searchHelpSections(helpSearchQuery("die"))) {
        // "die" occurs in almost every German text, so this query probes nearly the whole
        // catalogue; each hit must still come from a searchable section.
        EXPECT_TRUE(isSearchableHelpSection(found.title)) << found.title;
    }
    // These sections are in the catalogue but belong to no topic, and they are not searchable.
    EXPECT_FALSE(isSearchableHelpSection("Speicherung und Datenschutz"));
    EXPECT_FALSE(isSearchableHelpSection("Zweck der App"));
}

// An unknown tab falls back to setup. The page then shows all five topic cards with one marked
// active, the setup sections as ordered step lists, and the search field with its label and
// placeholder.
TEST(HelpView, ShowsTheTopicWithItsSectionsAndUnknownTabsFallBack) {
    ViewState view;
    view.activeHelpTab = "nonsense";
    std::string html = renderHelpContent(view);
    // renderHelpContent takes the view state by reference and corrects the tab, so later actions
    // start from a known tab.
    EXPECT_EQ(view.activeHelpTab, "setup");
    EXPECT_EQ(textsOfClass(html, "help-chapter-title"), (std::vector<std::string>{"Erste Einrichtung"}));
    EXPECT_EQ(textsOfClass(html, "help-section-title"),
              (std::vector<std::string>{"Schnellstart", "Stammdaten einrichten",
                                        "Stundenplan einrichten und ändern"}));
    EXPECT_EQ(textsOfClass(html, "topic-card-title"),
              (std::vector<std::string>{"Erste Einrichtung", "Monat bearbeiten", "Typische Fälle",
                                        "Warnungen", "Berechnung"}));
    EXPECT_NE(
        html.find(
            R"(class="topic-card is-active" data-action="selectHelpTopic" data-topic="setup" aria-pressed="true")"),
        std::string::npos);
    // Exactly one topic card may be pressed at a time.
    EXPECT_EQ(occurrences(html, "aria-pressed=\"true\""), 1u);
    // The three setup sections are all workflows, and each renders one ordered step list.
    EXPECT_EQ(occurrences(html, "<ol class=\"help-steps\">"), 3u);
    EXPECT_NE(html.find("<label for=\"helpSearch\">Hilfe durchsuchen</label>"), std::string::npos);
    EXPECT_NE(html.find("placeholder=\"z. B. Krank, SbA, Urlaub, Passwort, iCal\""), std::string::npos);
    EXPECT_NE(html.find("Wähle aus, was du gerade tun oder verstehen möchtest. Die ausführliche "
                        "Berechnungsgrundlage bleibt im PDF-Export vollständig enthalten."),
              std::string::npos);

    // Blanks only: the topic, not the results; the field keeps the blanks.
    std::string blank = content("calculation", "   ");
    // A query made only of blanks trims to empty, so the topic is shown rather than results; the
    // input still keeps the raw blanks as its value.
    EXPECT_EQ(blank.find("Suche: "), std::string::npos);
    EXPECT_EQ(textsOfClass(blank, "help-chapter-title"), (std::vector<std::string>{"Berechnung"}));
    // Seven is the number of sections the calculation topic names.
    EXPECT_EQ(textsOfClass(blank, "help-section-title").size(), 7u);
    EXPECT_NE(blank.find("value=\"   \""), std::string::npos);

    // Cases are expanded in their own topic with the four labels.
    std::string cases = content("cases", "");
    // In their own topic all 13 cards are expanded as well, and each shows the four labelled
    // definitions.
    EXPECT_EQ(occurrences(cases, "<details class=\"help-case\" open=\"\">"), 13u);
    for (const char* label : {"<dt>Wann?</dt>", "<dt>Was eintragen?</dt>", "<dt>Wie wird gerechnet?</dt>",
                              "<dt>Worauf achten?</dt>"}) {
        EXPECT_EQ(occurrences(cases, label), 13u) << label;
    }
    std::string month = content("month", "");
    EXPECT_EQ(textsOfClass(month, "help-section-title"),
              (std::vector<std::string>{"Monat bearbeiten", "Monatsblatt und Übersicht prüfen", "Exporte"}));
    // Of the month topic's three sections only "Exporte" is a List, so exactly one unordered list
    // appears; the other two render as step lists.
    EXPECT_EQ(occurrences(month, "<ul class=\"help-items\">"), 1u);

    // Renders one card straight into a builder; with Collapsed, its details element gets no open
    // attribute.
    HtmlBuilder collapsed;
    renderHelpCaseCard(collapsed, catalogueSection("Typische Fälle eintragen").cards[0],
                       CaseCards::Collapsed);
    EXPECT_EQ(collapsed.str().find(" open="), std::string::npos);
}

// Typed markup comes back escaped, both in the heading and in the input's value, and never as a
// tag; when nothing matches, only the no-hit text is shown.
TEST(HelpView, ShowsWhatWasTypedLiterallyAndTheNoHitText) {
    std::string markup = content("setup", "<img src=x onerror=alert(1)>");
    // Finding no "<img" at all shows that the typed text never reaches the output unescaped.
    EXPECT_EQ(markup.find("<img"), std::string::npos);
    EXPECT_NE(markup.find("Suche: &lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_NE(markup.find("value=\"&lt;img src=x onerror=alert(1)&gt;\""), std::string::npos);
    EXPECT_EQ(textsOfClass(markup, "help-no-hits"),
              (std::vector<std::string>{std::string(HELP_NO_HITS_TEXT)}));
    EXPECT_EQ(markup.find("help-section-title"), std::string::npos);

    // A very long text is searched and shown as it is.
    std::string longText(200000, 'x');
    // The leading quote must come out as &quot;, and all 200000 characters are echoed in full,
    // without being cut short.
    std::string huge = content("setup", "\"" + longText);
    EXPECT_NE(huge.find("Suche: &quot;" + longText), std::string::npos);
    EXPECT_EQ(textsOfClass(huge, "help-no-hits").size(), 1u);

    // Bytes that are no UTF-8 do not break the search.
    std::string broken = content("setup", "Kr\xff");
    // The byte 0xff cannot occur in UTF-8, yet the search finishes with the no-hit text instead of
    // failing.
    EXPECT_EQ(textsOfClass(broken, "help-no-hits").size(), 1u);
}

// Drives the app through its router the way the page does. openHelp confirms the notices, enters,
// drops that answer and switches to help, leaving the help view's answer for the test to take.
struct HelpActions : ControllerFixture {
    Router router{controller, applicationActions()};

    void openHelp() {
        folder.confirmAllNotices();
        enter();
        controller.takeAnswer();
        controller.switchView("help");
    }
    // The request is turned into JSON text, so the router parses it exactly as it would a page
    // request.
    RoutedAnswer run(const Json& request) { return router.runAction(request.dump()); }
};

TEST_F(HelpActions, TopicAndSearchChangeTheViewState) {
    openHelp();
    Answer shown = controller.takeAnswer();
    EXPECT_TRUE(isShown(shown, "helpView"));
    ASSERT_TRUE(shown.regions().contains("helpContent"));
    EXPECT_EQ(textsOfClass(shown.regions().at("helpContent"), "help-chapter-title"),
              (std::vector<std::string>{"Erste Einrichtung"}));

    // helpSearch stores the typed value in the view state and redraws helpContent with the
    // results.
    RoutedAnswer typed = run({{"action", "helpSearch"}, {"value", "Urlaub"}});
    ASSERT_EQ(typed.httpStatus, 200);
    EXPECT_EQ(controller.viewState().activeHelpSearch, "Urlaub");
    ASSERT_TRUE(typed.answer.regions().contains("helpContent"));
    EXPECT_NE(typed.answer.regions().at("helpContent").find("Suche: Urlaub"), std::string::npos);

    // Choosing a topic also clears the search, so the topic shows instead of old results and the
    // field comes back empty.
    RoutedAnswer chosen = run({{"action", "selectHelpTopic"}, {"args", {{"topic", "cases"}}}});
    ASSERT_EQ(chosen.httpStatus, 200);
    EXPECT_EQ(controller.viewState().activeHelpTab, "cases");
    EXPECT_EQ(controller.viewState().activeHelpSearch, "");
    const std::string& cases = chosen.answer.regions().at("helpContent");
    EXPECT_EQ(textsOfClass(cases, "help-chapter-title"), (std::vector<std::string>{"Typische Fälle"}));
    EXPECT_NE(cases.find("value=\"\""), std::string::npos);

    // An unknown key ("info" is no help topic), a missing topic and a missing value each give 400
    // and leave the chosen tab unchanged.
    for (const Json& refused : {Json{{"action", "selectHelpTopic"}, {"args", {{"topic", "info"}}}},
                                Json{{"action", "selectHelpTopic"}}, Json{{"action", "helpSearch"}}}) {
        RoutedAnswer answer = run(refused);
        EXPECT_EQ(answer.httpStatus, 400) << refused.dump();
        EXPECT_EQ(controller.viewState().activeHelpTab, "cases") << refused.dump();
    }
}

// Each printed title is searched from the previous title's position onward, so a title printed out
// of order cannot be found and the ASSERT fails.
TEST(HelpDocument, PrintsTheChapterAndTheTenSectionsInOrder) {
    std::string html = renderHelpExport(baseRecord(), "2026-09-01");
    EXPECT_NE(html.find("<h1>Anleitung und Berechnungsgrundlage</h1>"), std::string::npos);
    std::size_t chapter = html.find("<h2>Berechnungsgrundlage</h2>");
    ASSERT_NE(chapter, std::string::npos);
    EXPECT_NE(html.find("<p>Fachliche Quellen, Rechenlogik und dokumentierte Unterschiede zur Excel.</p>"),
              std::string::npos);
    std::size_t at = chapter;
    for (std::string_view title : PRINT_HELP_SECTION_TITLES) {
        // The title is escaped before searching because the document holds the escaped form.
        std::size_t next = html.find("<h3>" + escapeHtml(title) + "</h3>", at);
        ASSERT_NE(next, std::string::npos) << title;
        at = next;
    }
    // Ten is the number of titles in PRINT_HELP_SECTION_TITLES, one print section each.
    EXPECT_EQ(occurrences(html, "<section class=\"print-section\">"), 10u);
    // The <li> count must equal the sum of the printed sections' items, so each item is printed
    // once and nothing else in the document uses a bare <li>.
    std::size_t items = 0;
    for (std::string_view title : PRINT_HELP_SECTION_TITLES) {
        items += catalogueSection(title).items.size();
    }
    EXPECT_EQ(occurrences(html, "<li>"), items);
    // Sections outside the print list stay out.
    EXPECT_EQ(html.find("Speicherung und Datenschutz"), std::string::npos);
    // Schnellstart, a workflow outside the print list, stays out as well.
    EXPECT_EQ(html.find("Schnellstart"), std::string::npos);
}
