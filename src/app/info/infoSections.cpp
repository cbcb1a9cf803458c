// The legal and info texts of the catalogue. Addresses in the texts become links where
// they are shown (the user's mail program or browser opens them).
#include "app/appVersion.h"
#include "app/info/infoCatalogue.h"
#include "app/info/legalTexts.h"
#include "app/info/licenseOverview.h"

#include <string>

namespace taktwerk {

namespace {

// Group labels the sections carry: the about section goes under the first, while terms, privacy,
// imprint, support and open source all go under the second.
constexpr std::string_view INFO_GROUP = "Info & Rechtliches";
constexpr std::string_view LEGAL_GROUP = "Rechtliches & Support";

// Copies a string_view into a std::string so it can be joined with + to literals and other texts,
// which two string_views alone cannot do.
std::string text(std::string_view value) {
    return std::string(value);
}

// The line that opens the privacy, imprint, support and open-source sections; it is built from
// LEGAL_TEXT_DATE, so every one of them shows the same date and changing that constant changes all
// four.
std::string dateLine() {
    return "Stand: " + text(LEGAL_TEXT_DATE);
}

// Builds a section of kind List from its title, group and items; the terms are not built through
// here, because their content goes into the member terms rather than items and their kind is
// Terms.
HelpSection list(std::string_view title, std::string_view group, std::vector<std::string> items) {
    HelpSection section;
    section.kind = HelpSectionKind::List;
    section.title = title;
    section.group = group;
    section.items = std::move(items);
    return section;
}

// The first item joins a fixed label with APP_VERSION, so the version shown follows that constant;
// every other item is a fixed sentence.
HelpSection aboutSection() {
    return list(
        "Über Taktwerk", INFO_GROUP,
        {
            "Taktwerk · Version: " + text(APP_VERSION),
            "Taktwerk ist eine privat entwickelte Anwendung zur persönlichen Kontrolle der eigenen "
            "Arbeitszeit und Abrechnung.",
            "Sie ist kein offizielles Produkt, kein freigegebenes Arbeitsmittel und kein "
            "Abrechnungssystem der Helvora.",
            "Die Helvora ist weder Anbieterin noch Herausgeberin, Entwicklerin oder Supportstelle dieser "
            "Anwendung.",
            "Taktwerk darf nicht als Bestandteil oder Erweiterung des betrieblichen BYOD-Konzepts "
            "dargestellt werden.",
        });
}

std::vector<HelpTermsPart> termsOfUse() {
    // The provider line is assembled once from the provider's name, postal address and mail
    // constants and used in part 1; the privacy and imprint sections build their own lines from
    // the same constants, so changing a constant changes all of them.
    const std::string provider =
        text(PROVIDER_NAME) + ", " + text(PROVIDER_POSTAL_ADDRESS) + ", E-Mail: " + text(PROVIDER_EMAIL);
    // Each part is a heading and its sentences, in the order of their numbering; infoCatalogue.h
    // documents exactly nine parts, so adding or removing one also means renumbering the headings
    // and updating that count. Part 1 reuses BYOD_SEPARATION_TEXT and EMPLOYER_SUPPORT_TEXT, and
    // part 7 names SUPPORT_EMAIL.
    return {
        {"1. Anbieter und Geltungsbereich",
         {
             "Taktwerk wird privat entwickelt und für die persönliche Nutzung unentgeltlich bereitgestellt.",
             "Anbieter und Rechteinhaber der eigenen Bestandteile der Anwendung ist " + provider + ".",
             "Taktwerk wird nur Kolleginnen und Kollegen sowie Beschäftigten der Helvora bereitgestellt, "
             "denen der "
             "Anbieter die Anwendung weitergegeben hat oder deren Weitergabe er zugestimmt hat.",
             text(BYOD_SEPARATION_TEXT),
             text(EMPLOYER_SUPPORT_TEXT),
         }},
        {"2. Nutzungsrecht",
         {
             "Die Nutzung von Taktwerk ist unentgeltlich.",
             "Die Weitergabe, die Veröffentlichung, die Vervielfältigung zum Zweck der Weitergabe und die "
             "Veränderung der Software sind nur mit vorheriger Zustimmung des Rechteinhabers zulässig.",
             "Ein Anspruch auf Herausgabe des Quellcodes besteht nicht.",
             "Gesetzlich erlaubte Nutzungen bleiben unberührt.",
             "Bestandteile Dritter unterliegen ausschließlich ihren eigenen Lizenzen.",
         }},
        {"3. Zweck der Anwendung",
         {
             "Taktwerk dient ausschließlich der privaten Kontrolle und Dokumentation der eigenen Arbeitszeit "
             "und "
             "Vergütung.",
             "Taktwerk ersetzt weder die offizielle Zeiterfassung und Entgeltabrechnung des Arbeitgebers "
             "noch "
             "verbindliche Auskünfte, Betriebsvereinbarungen, Arbeitsverträge, gesetzliche Vorschriften oder "
             "eine Beratung.",
             "Maßgeblich sind die Unterlagen und Abrechnungen des Arbeitgebers.",
         }},
        {"4. Berechnungsgrundlagen",
         {
             "Die Werte werden nach den in der Anwendung dokumentierten Regeln berechnet.",
             "Fehler können nicht ausgeschlossen werden.",
             "Nutzerinnen und Nutzer müssen die Ergebnisse selbst auf Plausibilität prüfen.",
             "Änderungen von Betriebsvereinbarungen, Verträgen, Gesetzen oder Abrechnungsregeln werden nicht "
             "automatisch übernommen.",
         }},
        {"5. Personenbezogene und dienstliche Daten",
         {
             "Taktwerk ist nicht Bestandteil der betrieblichen BYOD- oder Microsoft-365-Umgebung.",
             "Prüfen Sie selbst, welche Daten Sie auf Ihrem privaten Gerät verarbeiten dürfen.",
             "Für betreute Kinder beziehungsweise andere betreute Personen dürfen in Taktwerk keine "
             "Klarnamen "
             "verwendet werden.",
             "Verwenden Sie ausschließlich neutrale Kürzel oder Pseudonyme.",
             "Speichern Sie nur Daten, die Sie für die persönliche Kontrolle Ihrer Arbeitszeit benötigen.",
         }},
        {"6. Weitergabe von Daten",
         {
             "Taktwerk ist als lokale Anwendung konzipiert.",
             "Daten werden nicht automatisch an den Anbieter, den Arbeitgeber oder andere Stellen "
             "übermittelt.",
         }},
        {"7. Updates und Support",
         {
             "Ein Anspruch auf Updates, neue Funktionen, Fehlerbehebungen, Weiterentwicklung oder bestimmte "
             "Reaktionszeiten besteht nicht.",
             "Support wird im Rahmen der verfügbaren Möglichkeiten über die E-Mail-Adresse " +
                 text(SUPPORT_EMAIL) + " angeboten.",
         }},
        {"8. Haftung",
         {
             "Taktwerk ist ein privates Kontroll- und Dokumentationswerkzeug.",
             "Die Ergebnisse müssen überprüft werden und dürfen offizielle Daten des Arbeitgebers nicht "
             "ungeprüft "
             "ersetzen.",
             "Die Haftung ist nur beschränkt, soweit das Gesetz dies zulässt.",
             "Die zwingende gesetzliche Haftung, insbesondere bei Vorsatz, grober Fahrlässigkeit, der "
             "Verletzung "
             "von Leben, Körper oder Gesundheit und nach dem Produkthaftungsgesetz, bleibt unberührt.",
         }},
        {"9. Drittanbieter",
         {
             "Taktwerk enthält Softwarebestandteile Dritter.",
             "Für diese Bestandteile gelten ihre eigenen Lizenzbedingungen und Hinweise.",
             "Diese Nutzungsbedingungen schränken Rechte, die durch diese Lizenzen eingeräumt werden, nicht "
             "ein.",
         }},
    };
}

// The only section of kind Terms; its title must stay TERMS_SECTION_TITLE, since that is the title
// the info view draws in its own way and the "terms" topic lists.
HelpSection termsSection() {
    HelpSection section;
    section.kind = HelpSectionKind::Terms;
    section.title = TERMS_SECTION_TITLE;
    section.group = LEGAL_GROUP;
    // Only terms is filled here; items is left as default-constructed.
    section.terms = termsOfUse();
    return section;
}

// Opens with the date line, reuses BYOD_SEPARATION_TEXT near the end and closes with a contact
// line made from the provider's name and mail constants.
HelpSection privacySection() {
    return list(
        "Datenschutzhinweise", LEGAL_GROUP,
        {
            dateLine(),
            "Taktwerk ist eine lokale Desktop-Anwendung. Es gibt kein Benutzerkonto beim Anbieter und keinen "
            "zentralen Cloud-Dienst des Anbieters.",
            "In Taktwerk können gespeichert werden: Name, Arbeitszeiten, Vertrags- und Sollstunden, "
            "Arbeitstage, "
            "Urlaub und Abwesenheiten, Stundenpläne, Pseudonyme betreuter Kinder, Notizen, Ferien- und "
            "Kalenderdaten, Monats- und Jahresergebnisse, Einstellungen, Anmelde- und "
            "Wiederherstellungsdaten "
            "sowie verschlüsselte Backups.",
            "Betreute Kinder werden nur unter neutralen Kürzeln oder Pseudonymen geführt. Auch Pseudonyme "
            "können "
            "personenbezogene Daten sein.",
            "Die Anwendungsdaten werden lokal auf diesem Gerät gespeichert und mit AES-GCM verschlüsselt; "
            "die "
            "Schlüssel für Passwort und Wiederherstellung werden mit PBKDF2-SHA-256 abgeleitet.",
            "Technische Metadaten, die zum Entsperren nötig sind und festhalten, welche allgemeinen Hinweise "
            "als "
            "gesehen markiert wurden, werden getrennt von den Anwendungsdaten gespeichert.",
            "Taktwerk speichert lokal, welche allgemeinen Hinweise auf diesem Gerät als gesehen markiert "
            "wurden.",
            "Dieser Gesehen-Status enthält keine Arbeitszeit-, Vertrags-, Abwesenheits- oder "
            "Betreuungsdaten.",
            "Es werden keine Daten automatisch an den Anbieter, den Arbeitgeber oder andere Stellen "
            "übermittelt. "
            "Exporte und Backups können Sie selbst weitergeben.",
            "Taktwerk verwendet keine Analyse-, Werbe- oder Tracking-Dienste und sendet keine Telemetrie.",
            "Backups erstellen Sie selbst. Sie enthalten die verschlüsselten Daten und die "
            "Anmeldekonfiguration. "
            "Nach dem Import eines Backups gelten dessen Passwort, Wiederherstellungsschlüssel und "
            "Sicherheitsfragen.",
            "Mit der Funktion „Alle Nutzerdaten löschen“ können Sie Ihre Nutzerdaten löschen. Passwort, "
            "Wiederherstellung und Schulkalender bleiben dabei erhalten.",
            "Eine Deinstallation entfernt nicht unbedingt alle lokalen Daten. Verwenden Sie deshalb vorher "
            "die "
            "Löschfunktion.",
            text(BYOD_SEPARATION_TEXT),
            "Sie sind selbst dafür verantwortlich, die Regeln Ihres Arbeitgebers zu dienstlichen und "
            "personenbezogenen Daten einzuhalten.",
            "Kontakt bei Fragen zur Anwendung: " + text(PROVIDER_NAME) + ", " + text(PROVIDER_EMAIL) +
                ". Der Anbieter ist nicht die für den betrieblichen Datenschutz zuständige Stelle des "
                "Arbeitgebers.",
        });
}

// Built from the same provider constants as the terms and the privacy notice, so the provider
// details agree across these sections.
HelpSection imprintSection() {
    return list("Impressum / Anbieterinformationen", LEGAL_GROUP,
                {
                    dateLine(),
                    "Anbieter: " + text(PROVIDER_NAME) + ", " + text(PROVIDER_POSTAL_ADDRESS),
                    "E-Mail: " + text(PROVIDER_EMAIL),
                    "Taktwerk ist eine privat entwickelte und unentgeltlich bereitgestellte Anwendung.",
                    "Die Helvora ist weder Anbieterin noch Herausgeberin noch Entwicklerin dieser Anwendung.",
                    "Taktwerk ist kein offizielles Produkt der Helvora.",
                });
}

// Names SUPPORT_EMAIL, the same constant part 7 of the terms uses, so both sections point to one
// address.
HelpSection supportSection() {
    return list(
        "Support", LEGAL_GROUP,
        {
            dateLine(),
            "Support per E-Mail: " + text(SUPPORT_EMAIL),
            "Support wird im Rahmen der verfügbaren Möglichkeiten angeboten. Ein Anspruch auf bestimmte "
            "Reaktions- oder Lösungszeiten besteht nicht.",
            "Eine Fehlermeldung sollte enthalten: die Version von Taktwerk, die Version des "
            "Betriebssystems, eine kurze Beschreibung, die Schritte bis zum Fehler und einen Screenshot "
            "der Meldung.",
            "Bitte senden Sie keine unverschlüsselten Backups, Klarnamen betreuter Personen oder sonstige "
            "vertrauliche personenbezogene Daten per E-Mail.",
            "Die IT-Abteilung der Helvora ist nicht die Supportstelle für Taktwerk.",
        });
}

// Items come in a fixed order: the date line, two fixed sentences, one item per entry of
// OPEN_SOURCE_LICENSE_OVERVIEW in that list's order, and then the closing sentence the view shows.
HelpSection openSourceSection() {
    std::vector<std::string> items{
        dateLine(),
        "Die vollständigen Lizenzinformationen werden aus einer Lizenzdatei geladen, die mit der Anwendung "
        "ausgeliefert wird.",
        "Direkt verwendete Komponenten:",
    };
    // Each entry becomes its own item, copied into a new std::string.
    for (std::string_view technology : OPEN_SOURCE_LICENSE_OVERVIEW) {
        items.emplace_back(technology);
    }
    // The view shows only this last item; the figures and the list come from the files.
    items.emplace_back(
        "Die Lizenzinformationen aller indirekt verwendeten Komponenten wurden aus den Paketdaten "
        "des Builds übernommen. Für diese Komponenten gelten ihre eigenen Lizenzbedingungen; die "
        "Nutzungsbedingungen von Taktwerk schränken sie nicht ein.");
    // Titled with OPEN_SOURCE_SECTION_TITLE, the one section title the OPEN_SOURCE_TOPIC topic
    // lists.
    return list(OPEN_SOURCE_SECTION_TITLE, LEGAL_GROUP, std::move(items));
}

} // namespace

// The vector's order is the catalogue order: about, terms, privacy, imprint, support, open source.
// Each call builds all six sections anew, including the terms and the licence overview items.
std::vector<HelpSection> infoCatalogueSections() {
    return {aboutSection(),   termsSection(),   privacySection(),
            imprintSection(), supportSection(), openSourceSection()};
}

// Each topic starts with the key that infoTopicByKey compares, then a title, a short description
// and the titles of the sections it gathers; those titles must match section titles exactly. The
// "sources" titles and the second "privacy" title name sections not built in this file.
const std::vector<HelpTopic> INFO_TOPICS{
    {"about", "Über Taktwerk", "Version, Zweck und klare Trennung vom Arbeitgeber.", {"Über Taktwerk"}},
    {"sources",
     "Berechnungsgrundlagen & Quellen",
     "Betriebsvereinbarung, Excel-Referenz und bewusste Unterschiede.",
     {"Zweck der App", "Quellen", "Grunddaten", "Stundenplan und Planzeit",
      "Bewusste Unterschiede zur Excel"}},
    {"privacy",
     "Datenschutz & Datensicherheit",
     "Lokale Speicherung, Verschlüsselung, Backup und Daten löschen.",
     {"Datenschutzhinweise", "Speicherung und Datenschutz"}},
    {"terms",
     "Nutzungsbedingungen",
     "Nutzungsrecht, Zweck, Haftung und Drittanbieter.",
     {"Nutzungsbedingungen"}},
    {"imprint",
     "Anbieterinformationen",
     "Anbieter, Kontakt und organisatorische Abgrenzung.",
     {"Impressum / Anbieterinformationen"}},
    {"support", "Support", "Kontakt, Fehlermeldungen und Datenschutz beim Support.", {"Support"}},
    {OPEN_SOURCE_TOPIC,
     "Open-Source-Lizenzen",
     "Drittanbieter-Komponenten und Lizenzhinweise.",
     {OPEN_SOURCE_SECTION_TITLE}},
};

// Walks the seven topics in order and returns the first whose key equals the given one exactly.
const HelpTopic& infoTopicByKey(std::string_view key) {
    for (const HelpTopic& topic : INFO_TOPICS) {
        if (topic.key == key) {
            return topic;
        }
    }
    // An unknown or empty key falls back to the first entry, "about", so the caller always gets a
    // topic.
    return INFO_TOPICS.front();
}

} // namespace taktwerk
