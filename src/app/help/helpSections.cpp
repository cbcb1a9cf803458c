// The guide of the help catalogue: five workflows, the typical cases and the lists
// of the calculation basis. Every rule stated here is the rule the engine applies
// (src/calculations): breaks in dailyBreaks and timeOfDay, day credit in dayCredit,
// leave and sickness in entries, works-agreement hints in rules/, certificate days in
// rules/certificateDays. A change of a rule there needs the same change here.
#include "app/help/helpCatalogue.h"

namespace taktwerk {

namespace {

// Builds a section of the workflow kind from a title, an intro sentence and the numbered steps.
// The steps go into `items`, the same vector that holds list items; only `kind` tells a reader of
// the section whether `items` are steps or bullets. `group`, `cards` and `terms` keep their
// defaults (empty), as the catalogue rules for workflows require. All three arguments are taken by
// value and moved into place, so a call with temporaries, as in `helpGuideSections`, builds each
// string once and moves it rather than copying it again.
HelpSection workflow(std::string title, std::string intro, std::vector<std::string> steps) {
    // A default `HelpSection` has `kind` set to List and every string and vector empty, so the
    // kind has to be overwritten before the section is returned; without the next line every
    // workflow would be handed out as a list.
    HelpSection section;
    section.kind = HelpSectionKind::Workflow;
    // Moving leaves the parameter empty; the parameters are not read again after this, so nothing
    // depends on their moved-from state.
    section.title = std::move(title);
    section.intro = std::move(intro);
    // The order of `steps` is kept unchanged, and that order is the numbering of the steps: the
    // first string is step 1.
    section.items = std::move(steps);
    return section;
}

// Builds a list section of the calculation-basis chapter: title plus bullet items. Every section
// made here gets the same `group`, so this helper cannot place a list in another chapter ("Info &
// Rechtliches" or "Rechtliches & Support"); such a section has to be built another way. `intro`,
// `cards` and `terms` stay empty. Like `workflow`, it moves its by-value arguments into the
// section.
HelpSection basis(std::string title, std::vector<std::string> items) {
    HelpSection section;
    // This repeats the member's default of List. Setting it here keeps these sections lists even
    // if the default in `HelpSection` is changed.
    section.kind = HelpSectionKind::List;
    section.title = std::move(title);
    // The chapter name is a fixed literal shared by every section this helper builds. Since
    // `group` is never displayed, it only sorts sections by chapter; a typo here would silently
    // put a section outside its chapter without any visible change in the view.
    section.group = "Berechnungsgrundlage";
    // Items are kept in the given order, which is the order of the bullets.
    section.items = std::move(items);
    return section;
}

// Builds the single section of the cases kind: a fixed title and a list of case cards. It takes no
// arguments, because the title and all the cards are literals. `group`, `intro`, `items` and
// `terms` stay empty, so everything searchable in this section is the title and the five texts of
// each card.
HelpSection typicalCases() {
    HelpSection section;
    section.kind = HelpSectionKind::Cases;
    // Sections are picked by their exact title, so this string has to match, character for
    // character, the title a topic names; that includes the umlaut. Renaming it here without
    // changing the topics would leave those topics unable to find the section.
    section.title = "Typische Fälle eintragen";
    // Each inner brace list is aggregate initialisation of a `HelpCaseCard`, so its strings fill
    // the members in declaration order: title, when, entry, calculation, note. Swapping two
    // strings therefore puts a text under the wrong heading with no compiler error. A card with
    // fewer than five strings would leave the missing members empty instead of failing. Adjacent
    // string literals are joined by the language into one string, so the line breaks inside a text
    // do not reach the reader. There are thirteen cards, and their order is the display order.
    // Example: of these cards only the first (in title, when and entry) and the second (in its
    // entry) contain "SbA"; they are the two cards a search for "sba" keeps.
    section.cards = {
        {"Schüler krank oder SbA ganzer Tag",
         "Das betreute Kind fehlt den ganzen Tag: wegen Krankheit („Schüler krank“) oder als SbA-Tag.",
         "Ändere den Schulassistenz-Eintrag des Tages auf „Schüler krank“ oder „SbA“; eine "
         "Uhrzeit ist nicht nötig. Wirst du in der Zeit anderswo eingesetzt, füge zusätzlich "
         "„Vertretung“ mit Von und Bis hinzu.",
         "Ohne Vertretung wird die Planzeit des Tages gutgeschrieben. Die Vertretungszeit wird manuell mit "
         "Von/Bis eingetragen. Für die Gutschrift gilt der höhere Wert aus der Planzeit des ausgefallenen "
         "Kindes und der eingetragenen Vertretungszeit; die Zeiten werden nicht addiert.",
         "Der Tag zählt im Monat als Fehltag des Kindes, nicht als deine Abwesenheit. Eine Vertretung "
         "braucht eine vollständige Von/Bis-Zeit."},
        {"Schüler wird während des Tages krank",
         "Das Kind geht im Laufe des Schultags nach Hause, und du wirst früher frei.",
         "Ändere den Eintrag des Tages auf „Abw. Schul-Schülerbedingt“ und trage die tatsächliche "
         "Zeit mit Von und Bis ein. Fehlt das Kind den ganzen Tag, nimm stattdessen „Schüler krank“ "
         "oder „SbA“.",
         "Gutgeschrieben wird die Spanne vom frühesten Beginn bis zum spätesten Ende aus Planzeit und "
         "eingetragener Zeit, abzüglich der gesetzlichen Pause; mindestens also die Planzeit des Tages.",
         "Die Abweichung liegt nicht bei dir, du verlierst keine Stunden. Arbeitest du danach an anderer "
         "Stelle weiter, trage das als eigenen Eintrag ein."},
        {"Abweichung durch Mitarbeiter",
         "Du selbst weichst vom Stundenplan ab, zum Beispiel wegen eines Arzttermins, und arbeitest kürzer "
         "oder zu anderen Zeiten.",
         "Ändere den Eintrag des Tages auf „Abweichung IA-bedingt“ und trage die tatsächlich "
         "gearbeitete Zeit mit Von und Bis ein.",
         "Die Planzeit des Tages entfällt; gutgeschrieben wird nur die eingetragene Zeit, abzüglich der "
         "automatischen Pause.",
         "Ohne vollständige Von/Bis-Zeit zählt der Tag mit 0 Stunden, und der Monat lässt sich nicht "
         "sperren. Die fehlende Zeit gegenüber dem Plan geht in den Saldo ein."},
        {"Krank während Schulzeit", "Du bist an einem Schultag krank.",
         "Ändere den Schulassistenz-Eintrag des Tages auf „Krank“ oder füge über „+ Abwesenheit“ "
         "einen Eintrag „Krank“ hinzu und lösche den Schulassistenz-Eintrag; eine Uhrzeit ist nicht "
         "nötig.",
         "Es gilt das Ausfallzeitprinzip: Die geplante Tageszeit wird als Ist-Zeit gutgeschrieben. Ohne "
         "Stundenplan zählt an einem Arbeitstag außerhalb der Ferien die tägliche Vertragszeit.",
         "Krank und tatsächliche Arbeitszeit am selben Tag gelten als Fehler. In der Gutschrift geht die "
         "Krankheit allen anderen Einträgen des Tages vor."},
        {"Eigenes Kind krank", "Du bleibst zu Hause, weil dein eigenes Kind krank ist.",
         "Wähle „eigenes Kind krank“; eine Uhrzeit ist nicht nötig.",
         "Der Tag wird wie ein eigener Krankheitstag gerechnet: gutgeschrieben wird die geplante Tageszeit, "
         "ohne Stundenplan an einem Arbeitstag außerhalb der Ferien die tägliche Vertragszeit.",
         "Nicht verwechseln mit „Schüler krank“: Dort fehlt das betreute Kind, hier fehlst du. Die "
         "Tage werden getrennt von deinen eigenen Krankheitstagen gezählt."},
        {"Krank in Ferien oder Urlaub", "Du wirst in den Schulferien oder an einem Urlaubstag krank.",
         "Trage an jedem Krankheitstag „Krank“ ein, auch wenn dort schon ein Urlaubseintrag steht.",
         "An Ferientagen ohne Stundenplan wird für Krankheit nichts gutgeschrieben, weil keine Arbeitszeit "
         "ausfällt. Stehen „Urlaub“ oder „Urlaub flexibel“ und „Krank“ am selben Tag, zählt "
         "die Krankheit, und der Urlaubstag wird nicht auf den Anspruch angerechnet.",
         "Ohne den Eintrag „Krank“ zählt der Tag als verbrauchter Urlaub. Die Urlaubsprüfung nach "
         "Betriebsvereinbarung kann den Tag danach als fehlend melden."},
        {"Vorgegebener Urlaub",
         "Die Betriebsvereinbarung sieht Urlaub am Anfang der Herbst-, Weihnachts-, Oster- und Sommerferien "
         "vor.",
         "Klicke in der Ansicht Monat auf „Urlaub nach Betriebsvereinbarung eintragen“ oder wähle an "
         "den Tagen „Urlaub“; eine Uhrzeit ist nicht nötig.",
         "Ein Urlaubstag zählt mit der vertraglichen Wochenarbeitszeit geteilt durch die für diesen "
         "Vertragszeitraum hinterlegten Arbeitstage für Sollzeit und Urlaub und fließt in Planzeit und "
         "Ist ein.",
         "An Wochenenden und Feiertagen zählt ein Urlaubseintrag 0 Stunden. Mehr Urlaubstage als der "
         "Anspruch gelten als Fehler."},
        {"Flexibler Urlaub, Sonderurlaub, Regeneration",
         "Du nimmst Urlaub außerhalb der vorgegebenen Ferientage, hast Sonderurlaub oder einen "
         "Regenerationstag.",
         "Wähle über „+ Abwesenheit“ „Urlaub flexibel“, „Sonderurlaub“ oder "
         "„Regenerationstag“; eine Uhrzeit ist nicht nötig.",
         "Jeder dieser Tage zählt wie Urlaub mit der täglichen Vertragszeit und fließt in Planzeit und "
         "Ist ein. „Urlaub flexibel“ wird auf den Urlaubsanspruch angerechnet, Sonderurlaub und "
         "Regenerationstage nicht.",
         "Mehr als zwei flexible Urlaubstage außerhalb der Ferien im Ausgleichszeitraum meldet die App als "
         "Hinweis der Betriebsvereinbarung."},
        {"Klassenfahrt", "Du begleitest eine Klassenfahrt.",
         "Wähle für die Tage der Fahrt „Klassenfahrt“ (ohne Zeit oder mit vollständiger "
         "Von/Bis-Zeit) oder „Übernachtung“ und für den Rückreisetag „Klassenfahrt Abreise“ mit "
         "Von und Bis.",
         "Klassenfahrt ohne Zeitangabe zählt 12 Stunden, mit vollständiger Von/Bis-Zeit die tatsächliche "
         "Dauer bis höchstens 12 Stunden; Übernachtung zählt 12 Stunden, Abreise die tatsächliche Zeit. "
         "Es gibt keinen automatischen Pausenabzug, und die Planzeit des Tages wird ersetzt.",
         "Trage an diesen Tagen keine weitere Arbeitszeit ein, das gilt als Fehler. Plusstunden aus der "
         "Fahrt werden gegebenenfalls im Folgemonat ausgezahlt."},
        {"Schulveranstaltung während Schulzeit",
         "Ein Schulfest, ein Ausflug oder eine andere Veranstaltung liegt in der regulären Schulzeit des "
         "Kindes.",
         "Lass den Schulassistenz-Eintrag des Tages stehen. Dauert die Veranstaltung länger als der Plan, "
         "füge über „+ Weitere Tätigkeit“ „Schulveranstaltung“ mit Von und Bis hinzu.",
         "Die Planzeit wird wie an einem normalen Schultag gutgeschrieben. Zeit der Schulveranstaltung "
         "außerhalb der Planzeit kommt hinzu; wo sie die Planzeit überschneidet, zählt sie nur einmal.",
         "Überschneidet sich eine zusätzliche Tätigkeit mit der Planzeit eines Tages ohne "
         "Schulassistenz-Eintrag, weist die App darauf hin."},
        {"Schulveranstaltung außerhalb Schulzeit",
         "Ein Elternabend, ein Schulfest am Nachmittag oder eine andere Veranstaltung außerhalb deiner "
         "Planzeit.",
         "Füge am Tag über „+ Weitere Tätigkeit“ einen Eintrag „Schulveranstaltung“ mit Von und Bis hinzu.",
         "Die Zeit kommt zur Planzeit des Tages hinzu; an Tagen ohne Planzeit zählt sie allein. Die "
         "gesetzliche Pause wird über den ganzen Tag berechnet.",
         "Zeiten vor 06:00 oder nach 19:00 Uhr meldet die App als Hinweis der Betriebsvereinbarung."},
        {"Fortbildung", "Du nimmst an einer Fortbildung teil.",
         "Wähle „Fortbildung“ und trage Von und Bis ein.",
         "Ist die Fortbildung die einzige Arbeit des Tages, ersetzt sie die Planzeit: Gezählt wird ihre "
         "Dauer abzüglich der automatischen Pause. Gibt es am Tag weitere Arbeit, kommt sie wie eine "
         "zusätzliche Tätigkeit zur Planzeit hinzu.",
         "Lösche an einem reinen Fortbildungstag den vorgeschlagenen Schulassistenz-Eintrag; sonst gilt "
         "der Tag als Schultag, und die Planzeit wird gutgeschrieben."},
        {"DB, HPG, Fahrzeit, Sonstiges",
         "Eine Dienstbesprechung (DB), ein Hilfeplangespräch (HPG), Fahrzeit zwischen Einsatzorten oder "
         "eine andere dienstliche Tätigkeit.",
         "Füge über „+ Weitere Tätigkeit“ „DB“, „HPG“, „Fahrzeiten“ oder „Sonstiges“ "
         "mit Von und Bis hinzu. Schreibe zu Fahrzeiten eine kurze Begründung in die Notiz.",
         "Diese Zeiten kommen zur Planzeit des Tages hinzu; wo sie die Planzeit überschneiden, zählen sie "
         "nur einmal. Die gesetzliche Pause wird über den ganzen Tag berechnet.",
         "Fahrzeit ohne kurze Begründung oder Mehrweg-Hinweis meldet die App als Hinweis der "
         "Betriebsvereinbarung."},
    };
    // The finished section is returned by value. As a local returned by name, it is moved or
    // constructed in place rather than copied.
    return section;
}

} // namespace

// Returns the guide part of the help catalogue as a new vector on every call: five workflows, then
// the cases section, then thirteen lists of the calculation-basis chapter, nineteen sections in
// all. Every string is rebuilt on each call; no state is shared between calls, so callers may
// change their copy freely. The order of the vector is the catalogue order in which sections are
// searched, while a topic shows its sections in its own order. A section title used twice here
// would make selection by exact title ambiguous, so every new title should be distinct from all
// the others.
std::vector<HelpSection> helpGuideSections() {
    // The elements of a `std::initializer_list` are const, so each section built by the helpers is
    // copied, not moved, into the returned vector. The copy is paid once per call for all nineteen
    // sections. The helper calls inside the braces are evaluated in order, left to right, which
    // here only affects construction, since none of the helpers has side effects.
    return {
        workflow(
            "Schnellstart", "So kommst du vom ersten Start bis zum ersten geprüften Monat.",
            {
                "Lege beim ersten Start ein Passwort fest. Es verschlüsselt alle Daten auf diesem Rechner.",
                "Lies die wichtigen Hinweise auf der Seite Warnungen und bestätige sie; erst danach sind "
                "die anderen Ansichten frei.",
                "Richte unter Stammdaten > Sicherheit und Wiederherstellung einen "
                "Wiederherstellungsschlüssel oder Sicherheitsfragen ein, damit du auch ohne Passwort "
                "wieder an deine Daten kommst.",
                "Trage unter Stammdaten deinen Namen, die Vertragsstunden, die Arbeitstage, den "
                "Urlaubsanspruch und den Startsaldo ein.",
                "Lege die betreuten Kinder mit Bezeichnung oder Pseudonym an und prüfe die "
                "Vertragszeiträume.",
                "Prüfe unter Schuljahre und Ferienkalender, ob dein Schuljahr aktiv ist und einen "
                "vollständigen Ferienkalender hat.",
                "Richte unter Stundenplan die Zeiten jedes Kindes für die gerade und die ungerade Woche ein.",
                "Wähle oben Schuljahr und Monat, öffne die Ansicht Monat und lass dir mit „Alles "
                "ergänzen“ die fehlenden Einträge vorschlagen; danach trägst du die Abweichungen ein.",
                "Arbeite die Seite Warnungen ab, prüfe das Monatsblatt und sperre den Monat, wenn alles "
                "stimmt.",
            }),
        workflow(
            "Stammdaten einrichten",
            "In den Stammdaten stehen die Angaben, aus denen Sollzeit, Urlaub und Saldo berechnet werden.",
            {
                "Trage Vorname und Nachname ein; sie stehen im Kopf des Monatsblatts und der PDF-Ausdrucke.",
                "Gib unter Standard-Vertragsstunden deine vertraglichen Stunden pro Woche ein.",
                "Wähle unter Arbeitstage für Sollzeit und Urlaub die Wochentage, an denen du laut Vertrag "
                "arbeitest; daraus ergeben sich die Arbeitstage pro Woche.",
                "Trage den Urlaubsanspruch in Tagen und den Startsaldo ein, also die Plus- oder "
                "Minusstunden, die du ins Schuljahr mitnimmst.",
                "Lege unter Betreute Kinder jedes Kind mit „Kind hinzufügen“ an und verwende eine "
                "Bezeichnung oder ein Pseudonym statt des vollen Namens.",
                "Ändern sich deine Stunden im Schuljahr, lege unter Vertragsstunden einen neuen Zeitraum "
                "mit Gültig-von-Datum, Stunden/Woche und Arbeitstagen an.",
                "Wähle unter Schuljahre und Ferienkalender die aktiven Schuljahre; für Schuljahre ohne "
                "eingebaute Ferien importierst du die Ferien als iCal-Datei.",
            }),
        workflow(
            "Stundenplan einrichten und ändern",
            "Der Stundenplan bestimmt die Planzeit jedes Tages und damit die Vorschläge, die Gutschrift "
            "und die Krankheitstage.",
            {
                "Öffne die Ansicht Stundenplan und lege mit „Zeitraum hinzufügen“ einen "
                "Stundenplanzeitraum an.",
                "Gib dem Zeitraum eine Bezeichnung und trage Gültig von und Gültig bis ein; ohne beide "
                "Daten gilt der Zeitraum an keinem Tag.",
                "Trage für jedes Kind die Schülerzeit ohne Vor-/Nachlauf für die Tage der geraden und "
                "der ungeraden Woche ein; gerade und ungerade richtet sich nach der Kalenderwoche.",
                "Lässt du einen Tag in einer Woche leer, gilt die Zeit desselben Tages der anderen Woche; "
                "im Ausdruck steht dann „wie andere Woche“.",
                "Hinterlege beim Kind bei Bedarf Vorlauf und Nachlauf in Minuten, jeweils höchstens 15.",
                "Achte auf die Markierung „Konflikt“: Überschneiden sich die Zeiten zweier Kinder, "
                "zählt die gemeinsame Zeit nur einmal.",
                "Ändert sich der Stundenplan, beende den alten Zeitraum am Tag davor und lege ab dem Tag "
                "der Änderung einen neuen an; so bleiben vergangene Monate richtig.",
                "Im neuen Schuljahr übernimmst du den Plan mit „Vorjahr übernehmen“ und passt nur die "
                "Änderungen an; die Uhrzeit der Zeugnisausgabe stellst du unter Zeugnisausgabe ein.",
            }),
        workflow(
            "Monat bearbeiten", "So trägst du einen Monat ein und bringst ihn zum Abschluss.",
            {
                "Wähle oben Schuljahr und Monat und öffne die Ansicht Monat.",
                "Klicke auf „Schulassistenz vorschlagen“: Tage mit Planzeit ohne Eintrag erhalten einen "
                "Eintrag aus dem Stundenplan. „Alles ergänzen“ schlägt auch die übrigen fehlenden "
                "Einträge vor.",
                "Klicke auf „Urlaub nach Betriebsvereinbarung eintragen“, um die fehlenden erwarteten "
                "Urlaubstage am Ferienanfang einzutragen.",
                "Ändere abweichende Tage: Art des Eintrags wählen, Von und Bis eintragen, bei Bedarf eine "
                "Notiz ergänzen. Sobald du die Zeiten eines Eintrags aus dem Stundenplan änderst, löst "
                "er sich vom Stundenplan.",
                "Fehlt das betreute Kind, wähle „Schüler krank“ oder „SbA“ statt Schulassistenz; "
                "die Planzeit wird trotzdem gutgeschrieben.",
                "Füge DB, HPG, Fahrzeiten, Fortbildung und andere Tätigkeiten über „+ Weitere "
                "Tätigkeit“ als eigenen Eintrag mit Von und Bis hinzu.",
                "Trage unter ausbezahlte Plusstunden ein, was dir mit diesem Monat ausgezahlt wurde; es "
                "mindert den Saldo.",
                "Prüfe die Hinweise und Fehler des Monats und sperre ihn mit „Monat sperren“. Monate "
                "werden der Reihe nach gesperrt und in umgekehrter Reihenfolge entsperrt.",
            }),
        workflow(
            "Monatsblatt und Übersicht prüfen",
            "Bevor du einen Monat sperrst oder ausdruckst, vergleichst du die Zahlen mit deinen Unterlagen.",
            {
                "Öffne in der Ansicht Monat den Reiter Monatsblatt; er zeigt den Monat so, wie er gedruckt "
                "wird.",
                "Vergleiche Vertrag-Soll, Planzeit, Ist und Saldo des Monats mit deinen Erwartungen.",
                "Schalte „nur Einträge/Abweichungen“ oder „kompakte Tagesansicht“ ein, wenn du nur "
                "die auffälligen Tage sehen willst.",
                "In der Übersicht zeigt die Jahrestabelle jeden Monat mit Soll, Planzeit, Ist, Auszahlung "
                "und Saldo; Saldo gesamt ist der fortlaufende Saldo ab dem Startsaldo.",
                "Ein gesperrter Monat zeigt seine eingefrorenen Werte; spätere Änderungen an Stammdaten, "
                "Stundenplan oder Kalender verändern ihn nicht mehr, bis du ihn entsperrst.",
            }),
        typicalCases(),
        basis("Zweck der App",
              {
                  "Taktwerk ist eine private Kontrollvorlage für Schulassistenzen: Du erfasst deine "
                  "Arbeitszeit je Schuljahr und prüfst sie gegen die Abrechnungsregeln deines Arbeitgebers.",
                  "Die App rechnet Sollzeit, Planzeit, Ist, Saldo, Pausen und Urlaub nach "
                  "Betriebsvereinbarung aus deinen Einträgen, deinem Stundenplan und dem Schulkalender.",
                  "Sie ersetzt keine offizielle Abrechnung: Maßgeblich bleiben die Unterlagen deines "
                  "Arbeitgebers. Die App hilft dir, Abweichungen zu finden und zu belegen.",
              }),
        basis("Quellen",
              {
                  "Die Rechenlogik folgt der Excel-Vorlage für den Monatsnachweis, mit der die Stunden "
                  "bisher abgerechnet wurden.",
                  "Die Regeln zu Urlaub, Arbeitszeitrahmen, Fahrzeiten und Klassenfahrten stammen aus der "
                  "Betriebsvereinbarung für Schulassistenzen.",
                  "Die Pausen richten sich nach dem Arbeitszeitgesetz, Ferien und gesetzliche Feiertage nach "
                  "den amtlichen Terminen für Niedersachsen.",
              }),
        basis(
            "Grunddaten",
            {
                "Vertrag-Soll: die tägliche Vertragszeit (Wochenstunden geteilt durch die Arbeitstage des "
                "Vertragszeitraums) für jeden Arbeitstag vom ersten Schultag nach den Sommerferien bis zum "
                "Ende der nächsten Sommerferien, auch in den Ferien dazwischen; Wochenenden und Feiertage "
                "zählen nicht.",
                "Ist: die Gutschrift aller Tage des Monats nach den Regeln für Planzeit, Abwesenheiten und "
                "zusätzliche Tätigkeiten.",
                "Saldo Monat ist Ist minus Vertrag-Soll minus ausbezahlte Plusstunden; Saldo gesamt ist der "
                "Startsaldo plus alle Monatssalden bis zu diesem Monat.",
            }),
        basis(
            "Stundenplan und Planzeit",
            {
                "Die Planzeit eines Tages ergibt sich aus dem Stundenplanzeitraum, in dem der Tag liegt, "
                "und der geraden oder ungeraden Woche jedes Kindes.",
                "Die Zeiten mehrerer Kinder an einem Tag werden zusammengefasst; Überschneidungen zählen "
                "nur einmal.",
                "Planzeit in der Übersicht besteht aus Stundenplanzeit plus geplanter Abwesenheit wie "
                "Urlaub, Regeneration und Sonderurlaub.",
                "Pro Kind können Vorlauf und Nachlauf in Minuten hinterlegt werden. Beide Werte sind auf "
                "jeweils 15 Minuten begrenzt und werden vor Unterrichtsbeginn beziehungsweise nach "
                "Unterrichtsende auf die reguläre Schulassistenz-Planzeit gerechnet.",
                "Dauert die Planzeit eines Tages länger als 6 Stunden, enthält sie die gesetzliche Pause; "
                "die Planstunden sind die Dauer abzüglich dieser Pause.",
                "An Wochenenden, in den Schulferien und an Feiertagen gibt es keine Planzeit.",
                "Ein Tag mit Planzeit, aber ohne Eintrag wird nicht gutgeschrieben; die App meldet ihn, und "
                "„Schulassistenz vorschlagen“ füllt ihn aus dem Stundenplan.",
            }),
        basis("Monatsnachweis",
              {
                  "Der Monatsnachweis zeigt jeden Tag mit seinen Einträgen, Von/Bis, Pause und Dauer und "
                  "darunter Vertrag-Soll, Planzeit, Ist, ausbezahlte Plusstunden, Saldo Monat und Saldo "
                  "gesamt.",
                  "Urlaubs- und Krankheitstage und Fehltage des Kindes werden als Tage gezählt, DB, "
                  "Fahrzeiten und Sonstiges als Stunden.",
                  "Ein gesperrter Monat wird aus seinem eingefrorenen Stand gedruckt, mit Namen und "
                  "Kalender vom Zeitpunkt des Sperrens.",
                  "Monate werden in Kalenderreihenfolge gesperrt und in umgekehrter Reihenfolge entsperrt; "
                  "solange ein Fehler offen ist, lässt sich ein Monat nicht sperren.",
              }),
        basis("Pausenberechnung",
              {
                  "Pausen werden automatisch pro Tag berechnet: über 6 Stunden Arbeitszeit mindestens 30 "
                  "Minuten, über 9 Stunden mindestens 45 Minuten.",
                  "Freie Zwischenzeiten zwischen Arbeitsblöcken zählen ab 15 Minuten als Pause.",
                  "Einträge mit weniger als 15 Minuten Abstand bilden einen Arbeitsblock; auch jeder Block "
                  "für sich bekommt die gesetzliche Pause.",
                  "Die Pause wird vom zuletzt beginnenden Eintrag abgezogen. Abwesenheiten und Einträge aus "
                  "dem Stundenplan mit festen Planstunden bekommen keinen Abzug; eine selbst eingetragene "
                  "Pause wird nicht zusätzlich abgezogen.",
                  "Klassenfahrt, Übernachtung und Klassenfahrt Abreise erhalten keinen automatischen "
                  "Pausenabzug; Klassenfahrt ohne Zeitangabe zählt 12 Stunden, mit vollständiger "
                  "Von/Bis-Zeit die tatsächliche Dauer bis maximal 12 Stunden. Übernachtung zählt 12 "
                  "Stunden, Abreise die tatsächliche Zeit.",
              }),
        basis("Betriebsvereinbarung Urlaub",
              {
                  "Urlaub nach Betriebsvereinbarung wird am Anfang der Ferienblöcke Herbst, Weihnachten, "
                  "Ostern und Sommer erwartet.",
                  "Erwartet werden die ersten 5 Arbeitstage der Herbst-, Weihnachts- und Osterferien und "
                  "der restliche Anspruch am Anfang der Sommerferien; fehlende Tage meldet die App, und "
                  "„Urlaub nach Betriebsvereinbarung eintragen“ trägt sie ein.",
                  "Wochenenden und Feiertage zählen nicht als Urlaubstage.",
              }),
        basis("Betriebsvereinbarung Hinweise",
              {
                  "Arbeitszeit vor 06:00 oder nach 19:00 Uhr liegt außerhalb des regelmäßigen Rahmens "
                  "und wird gemeldet.",
                  "Fahrzeiten brauchen eine kurze Begründung oder einen Mehrweg-Hinweis in der Notiz.",
                  "Eine Klassenfahrt über 12 Stunden wird gemeldet; für die Gutschrift zählen höchstens "
                  "12 Stunden.",
                  "Plusstunden aus Klassenfahrten werden gegebenenfalls im Folgemonat ausgezahlt; die App "
                  "erinnert daran.",
                  "Mehr als zwei flexible Urlaubstage außerhalb der Ferien im Ausgleichszeitraum werden "
                  "gemeldet.",
              }),
        basis("Warnungen und Fehler verstehen",
              {
                  "Die App prüft jeden Monat auf fehlende, widersprüchliche oder auffällige Angaben; die "
                  "Seite Warnungen sammelt die Punkte aller Monate des Schuljahres.",
                  "Fehler sind zum Beispiel fehlende oder unvollständige Von/Bis-Zeiten, sich "
                  "überschneidende Einträge, ein fehlender Vertragszeitraum, ein unvollständiger "
                  "Ferienkalender oder ein überschrittener Urlaubsanspruch.",
                  "Fehler blockieren den Monatsabschluss, weil sonst falsche oder unvollständige Werte "
                  "eingefroren werden könnten.",
                  "Warnungen zeigen Auffälligkeiten, die du prüfen solltest. Hinweise kannst du mit "
                  "„Gesehen“ bestätigen, dann werden sie ausgeblendet.",
                  "Mit „öffnen“ springst du zum betroffenen Tag im Monat. Dort korrigierst du den "
                  "Eintrag; der Punkt verschwindet, sobald die Ursache behoben ist.",
              }),
        basis("Bewusste Unterschiede zur Excel",
              {
                  "Die App startet als neue Kontrollvorlage mit dem Schuljahr 2026/2027 und enthält keine "
                  "persönlichen Altjahresdaten.",
                  "Pausen werden pro Tag über alle Einträge berechnet statt für jede Zeile einzeln; "
                  "freie Zwischenzeiten ab 15 Minuten zählen als Pause.",
                  "Zusätzliche Tätigkeiten, die die Planzeit überschneiden, zählen nur einmal.",
                  "Zeugnistage werden aus dem Ferienkalender bestimmt und verkürzen die Planzeit auf die "
                  "Uhrzeit der Zeugnisausgabe.",
                  "Gesperrte Monate werden eingefroren; spätere Änderungen an Stammdaten, Stundenplan "
                  "oder Kalender verändern sie nicht mehr.",
                  "Urlaub nach Betriebsvereinbarung wird gegen den Anspruch geprüft; fehlende Tage am "
                  "Ferienanfang werden gemeldet.",
                  "Alle Daten liegen verschlüsselt auf diesem Rechner statt in einer offenen Tabellendatei.",
              }),
        basis(
            "Zeugnistage und Schulkalender",
            {
                "Zeugnistage werden automatisch berechnet: letzter Schultag vor den Sommerferien und "
                "letzter Schultag des ersten Schulhalbjahres.",
                "An Zeugnistagen wird im Stundenplan die hinterlegte Zeugnisausgabe-Uhrzeit verwendet. Beim "
                "Kind hinterlegte Vor- und Nachlaufzeiten werden auch an Zeugnistagen auf diese Zeit "
                "gerechnet.",
                "Die Uhrzeit der Zeugnisausgabe stellst du im Stundenplan unter Zeugnisausgabe ein; ohne "
                "Angabe gilt 10:40 Uhr.",
                "Ferien und gesetzliche Feiertage beziehen sich auf Niedersachsen. Zusätzlich werden "
                "24.12. und 31.12. wie in der zugrunde liegenden Abrechnung arbeitsfrei behandelt.",
                "Ein Schuljahr läuft vom 1. August bis zum 31. August des Folgejahres und wird in 13 "
                "Monaten abgerechnet.",
                "Die Ferien der Schuljahre 2025/2026 bis 2029/2030 sind eingebaut; für spätere Schuljahre "
                "importierst du die Ferien als iCal-Datei.",
                "Fehlt für ein aktives Schuljahr ein vollständiger Ferienkalender, meldet die App einen "
                "Fehler, weil Sollzeit, Urlaub und Zeugnistage dann nicht stimmen.",
            }),
        basis("Speicherung und Datenschutz",
              {
                  "Alle Daten bleiben auf diesem Rechner; die App sendet nichts ins Internet.",
                  "Die Daten werden mit AES-256-GCM verschlüsselt; der Schlüssel wird mit PBKDF2 aus "
                  "deinem Passwort abgeleitet.",
                  "Ohne Passwort, Wiederherstellungsschlüssel oder Antworten auf die Sicherheitsfragen "
                  "kann niemand die Daten lesen.",
                  "Jede Änderung wird kurz nach der Eingabe verschlüsselt gespeichert; die Statuszeile "
                  "zeigt dann „Gespeichert“ mit der Uhrzeit.",
                  "„Sperren“ speichert offene Änderungen, vergisst den Schlüssel und zeigt wieder die "
                  "Passwortabfrage.",
                  "Richte einen Wiederherstellungsschlüssel oder Sicherheitsfragen ein und bewahre den "
                  "Schlüssel getrennt vom Rechner auf.",
                  "„Backup exportieren“ speichert eine verschlüsselte Sicherungsdatei; bewahre sie an "
                  "einem zweiten Ort auf.",
                  "„Backup importieren“ ersetzt die Daten auf diesem Rechner durch die der Sicherung; "
                  "bei einer verschlüsselten Sicherung fragt die App nach deren Passwort.",
                  "Verwende für die Kinder eine Bezeichnung oder ein Pseudonym statt des vollen Namens.",
                  "PDF- und CSV-Exporte sind nicht verschlüsselt; speichere sie nur dort, wo niemand "
                  "anderes sie lesen kann.",
                  "Unter Stammdaten > Sicherheit und Wiederherstellung änderst du das Passwort oder "
                  "löschst alle Daten.",
                  "Es gibt kein Benutzerkonto, keine Cloud und keine Auswertung deines Verhaltens.",
              }),
        basis("Exporte",
              {
                  "Unter Export erstellst du PDFs: Monatsnachweis, Monatsnachweis kompakt, "
                  "Jahresauswertung, Urlaub Betriebsvereinbarung, Stundenplan und Berechnungsgrundlage. "
                  "Offene Punkte werden angezeigt, der Export bleibt trotzdem möglich.",
                  "„Monat als CSV“ und „Schuljahr als CSV“ geben die Einträge für eine "
                  "Tabellenkalkulation aus; das Backup sichert dagegen alle Daten verschlüsselt.",
              }),
    };
}

} // namespace taktwerk
