// What the user interface shows: the active view and month, open panels, filters
// and half-typed values. Held by the controller in memory only; a page start begins
// with these initial values.
#pragma once

#include "app/info/licenseViewState.h"
#include "app/settings/pendingVacationImport.h"
#include "app/timerQueue.h"
#include "security/secretText.h"

#include <map>
#include <optional>
#include <string>

namespace taktwerk {

struct TimeDraft {
    std::string from; // as typed, possibly incomplete
    std::string to;
};

// A figure derived from the record, valid for one data revision and one day.
struct ForecastCache {
    long long revision = -1;
    std::string today;
    double balance = 0.0;
};

struct ViewState {
    std::string activeView = "dashboard";
    std::string activeMonth = "august";
    std::string activeMonthTab = "edit"; // "edit" or "sheet"
    bool monthCompactMode = false;
    bool monthRelevantOnly = false;
    bool monthBvGroupOpen = false;       // the works-agreement hints of the message area are open
    std::optional<bool> dashboardBvOpen; // unset: the dashboard decides on its next render
    bool dashboardYearOpen = false;
    bool overviewDetailsVisible = false;
    std::string warningFilter = "all"; // "all", "error", "warning", "notice", "config"
    bool warningsSeenOpen = false;     // the warnings page's list of notices marked as seen is open
    std::string activeHelpTab = "setup";
    std::string activeHelpSearch;
    std::string activeInfoTab = "about";
    LicenseViewState licenses;                        // the info view's licence figures and list
    std::map<std::string, TimeDraft> entryTimeDrafts; // by entry id
    long long dataRevision = 0;                       // +1 with every save request
    ForecastCache forecastCache;                      // the dashboard's planned year balance
    // Pupil blocks and week templates of the timetable the user opened or closed,
    // by scheduleFoldKey; the others show their first state.
    std::map<std::string, bool> scheduleFolds;
    // The recovery phrase while its panel is open (wiped when the panel closes) and
    // the local date it was made on (YYYY-MM-DD).
    SecretText recoveryPhrase;
    std::string recoveryPhraseDate;
    // A vacation iCal import waiting for the answers to its replacement questions.
    std::optional<PendingVacationImport> pendingVacationImport;
    std::optional<TimerId> warningRefreshTimer;
    std::optional<TimerId> deferredViewWorkTimer;
};

} // namespace taktwerk
