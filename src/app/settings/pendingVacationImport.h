// A vacation iCal import that waits for the user's answers: the file was read and
// found usable, and for some of its years an earlier import would be replaced, so
// the user is asked year by year. Nothing is stored until the last answer is in;
// a page start drops the waiting import with the rest of the view state.
#pragma once

#include "schoolCalendar/icalParser.h"

#include <string>
#include <vector>

namespace taktwerk {

struct PendingVacationImport {
    std::string id; // carried by the answers, so that an answer meets only its own import
    std::string fileName;
    std::vector<YearCalendar> usable;
    std::vector<int> questions; // years still to ask; the first is being asked
    std::vector<int> keptYears; // years whose earlier import the user kept
};

} // namespace taktwerk
