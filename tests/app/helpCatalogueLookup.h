// A catalogue section by its exact title for the help and info tests; a missing title
// fails the test and gives an empty section.
#pragma once

#include "app/help/helpCatalogue.h"

#include <gtest/gtest.h>
#include <string_view>

namespace taktwerk::testing {

inline const HelpSection& catalogueSection(std::string_view title) {
    const HelpSection* found = helpSectionByTitle(title);
    if (found == nullptr) {
        ADD_FAILURE() << "no section " << title;
        static const HelpSection none;
        return none;
    }
    return *found;
}

} // namespace taktwerk::testing
