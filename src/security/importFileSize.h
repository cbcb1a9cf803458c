// The size check of every file the user imports (backup, vacation calendar): a
// file over its limit is refused before it is read.
#pragma once

#include "security/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace taktwerk {

// Passes when `fileBytes` is at most `maxBytes`. Else fails with `message`, a
// blank, "Maximalgröße: ", the limit in MiB (rounded to the nearest integer) and
// " MB.", for example "... nicht importiert. Maximalgröße: 50 MB."
Status assertImportFileSize(std::uint64_t fileBytes, std::uint64_t maxBytes, std::string_view message);

} // namespace taktwerk
