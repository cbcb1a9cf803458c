// The file name the desktop window proposes when it saves a printed document as PDF.
// The page suggests it ("Monatsnachweis-Oktober-2026.pdf"); the window only ever uses
// it as the proposal in its save dialog, never as a path: folders and control
// characters are dropped and the extension is made ".pdf".
//   "../../etc/Monatsnachweis.pdf" -> "Monatsnachweis.pdf"
//   "Jahresauswertung"             -> "Jahresauswertung.pdf"
//   "" or "/"                      -> "Taktwerk.pdf"
#pragma once

#include <string>
#include <string_view>

namespace taktwerk {

// Longest proposal in bytes (file systems allow 255; the rest is room for the dialog).
inline constexpr std::size_t MAX_PDF_FILE_NAME_BYTES = 200;

// A safe file name without folders, ending in ".pdf"; valid UTF-8 in, valid UTF-8 out.
std::string proposedPdfFileName(std::string_view suggested);

} // namespace taktwerk
