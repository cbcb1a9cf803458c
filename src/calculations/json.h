// The generic JSON tree that carries the state record and every result record.
// Insertion-ordered, so records keep the member order in which they are built.
#pragma once

#include <nlohmann/json.hpp>

namespace taktwerk {

using Json = nlohmann::ordered_json;

} // namespace taktwerk
