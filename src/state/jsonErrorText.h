// Why a text from outside (an imported file, a file shipped with the program) is not
// JSON, in German and with the place where reading stopped, as the user counts it.
#pragma once

#include <string>
#include <string_view>

namespace taktwerk {

// "Datei enthält kein gültiges JSON: " followed by the reason, for example
// "Unerwartetes Zeichen in Zeile 3, Spalte 7." or "Die Datei ist leer.".
std::string jsonErrorDescription(std::string_view text);

} // namespace taktwerk
