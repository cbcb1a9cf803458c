/*
 * Checks proposedPdfFileName, which turns a suggested name into a bare file name ending in ".pdf".
 * Folders, control characters, leading dots, and blanks and dots at the ends of the stem are
 * dropped. A name that ends up empty falls back to a fixed default. Long names are cut to
 * MAX_PDF_FILE_NAME_BYTES on a UTF-8 character boundary.
 */
#include "common/pdfFileName.h"

#include <gtest/gtest.h>
#include <string>

using namespace taktwerk;

// The extension check ignores case, but the result always ends in lower-case ".pdf". Any other
// extension stays part of the stem, so "daten.csv" becomes "daten.csv.pdf". In "  Hilfe . .pdf "
// the stem "  Hilfe . ." loses its blanks and dots at both ends.
TEST(PdfFileName, ProposesOnlyAFileNameEndingInPdf) {
    struct Case {
        const char* what;
        std::string suggested;
        std::string expected;
    };
    const Case cases[] = {
        {"kept as it is", "Monatsnachweis-Oktober-2026.pdf", "Monatsnachweis-Oktober-2026.pdf"},
        {"umlauts and blanks kept", "Urlaub Betriebsvereinbarung März.pdf",
         "Urlaub Betriebsvereinbarung März.pdf"},
        {"quotes kept", "Nachweis \"Test\" O'Neil.pdf", "Nachweis \"Test\" O'Neil.pdf"},
        {"extension added", "Jahresauswertung", "Jahresauswertung.pdf"},
        {"extension in capitals kept once", "Stundenplan.PDF", "Stundenplan.pdf"},
        {"other extension kept in the name", "daten.csv", "daten.csv.pdf"},
        {"folders dropped", "../../etc/Monatsnachweis.pdf", "Monatsnachweis.pdf"},
        {"absolute path dropped", "/home/nutzer/.bashrc", "bashrc.pdf"},
        {"Windows folders dropped", "C:\\Users\\x\\Nachweis.pdf", "Nachweis.pdf"},
        {"no hidden file", ".versteckt.pdf", "versteckt.pdf"},
        {"control characters dropped", "Monats\nnach\tweis\x7f.pdf", "Monatsnachweis.pdf"},
        {"blanks and dots at the ends dropped", "  Hilfe . .pdf ", "Hilfe.pdf"},
        {"empty", "", "Taktwerk.pdf"},
        {"only a folder", "abc/", "Taktwerk.pdf"},
        {"only dots", "..", "Taktwerk.pdf"},
        {"only the extension", ".pdf", "Taktwerk.pdf"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(proposedPdfFileName(test.suggested), test.expected) << test.what;
    }
}

TEST(PdfFileName, LongNamesAreCutWithoutSplittingACharacter) {
    // 150 two-byte characters: the cut must land between two of them.
    std::string umlauts;
    // Each "ä" is two bytes in UTF-8, so 150 of them make a 300-byte stem, well over the limit.
    for (int index = 0; index < 150; ++index) {
        umlauts += "ä";
    }
    std::string name = proposedPdfFileName(umlauts + ".pdf");
    EXPECT_LE(name.size(), MAX_PDF_FILE_NAME_BYTES);
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
    std::string stem = name.substr(0, name.size() - 4);
    // The result is at most MAX_PDF_FILE_NAME_BYTES, of which 4 are ".pdf". The stem may therefore
    // be MAX-4 bytes, or MAX-5 when MAX-4 would split a character. An even size shows the cut fell
    // between characters, and the prefix check shows no byte was changed.
    EXPECT_EQ(stem.size() % 2, 0u);
    EXPECT_EQ(stem, umlauts.substr(0, stem.size()));
    EXPECT_GE(stem.size(), MAX_PDF_FILE_NAME_BYTES - 5);

    // With one-byte characters no rounding is needed, so the stem is exactly
    // MAX_PDF_FILE_NAME_BYTES - 4 bytes. ".pdf" is appended because the name has no extension.
    std::string plain(300, 'a');
    EXPECT_EQ(proposedPdfFileName(plain), std::string(MAX_PDF_FILE_NAME_BYTES - 4, 'a') + ".pdf");
}
