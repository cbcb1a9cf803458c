// The `check` side of the store vectors: opens files written by the other
// platform exactly as the program would and compares what it unlocks with the
// expected record.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace taktwerk::vectors {

// Checks, each in a scratch copy so that `folder` stays as it is:
// - the store database: the wrong password is refused, PASSWORD unlocks the
//   expected record;
// - a fresh store holding the metadata and envelope files: the same;
// - the backup file, imported into an installation with another password
//   through the program's import stages: the wrong password is refused, the
//   import succeeds with PASSWORD, afterwards the old password is refused and
//   PASSWORD unlocks the expected record.
// Returns one line per failed check; empty when all passed.
std::vector<std::string> checkVectors(const std::filesystem::path& folder);

} // namespace taktwerk::vectors
