// The actions the page can ask for, by the name in the control's data-action.
// A handler first checks its arguments and returns a failure (a German message)
// for a malformed request before it changes anything; the router then answers
// with that message and discards whatever the handler wrote.
#pragma once

#include "app/actionRequest.h"
#include "security/result.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace taktwerk {

class Controller;

using ActionHandler = std::function<Status(Controller&, const ActionRequest&)>;

// Whether an action may run while the application is locked. Only the page start,
// the overlay's own actions and "Sperren" may: before the password is given nothing
// else is read or written, and the page gets the answer of an unknown action.
enum class ActionAccess { UnlockedOnly, AlsoLocked };

class ActionRegistry {
  public:
    void add(std::string name, ActionHandler handler, ActionAccess access = ActionAccess::UnlockedOnly) {
        m_handlers[std::move(name)] = Entry{std::move(handler), access};
    }
    // The handler of this action, or nullptr when there is none or it may not run
    // while `locked`.
    const ActionHandler* find(std::string_view name, bool locked) const;

  private:
    struct Entry {
        ActionHandler handler;
        ActionAccess access;
    };
    std::map<std::string, Entry, std::less<>> m_handlers;
};

// The failure of a request that lacks an argument the action needs.
Failure missingArgument(std::string_view name);

// init (page start), switchView, selectMonth, openMonth, acknowledgeSystemNotice,
// leaveNoticeCompletion, setWarningFilter, and the view settings: dashboardBvPanel,
// dashboardYearPanel, warningsSeenPanel, overviewDetails, monthRelevantOnly, monthCompactMode, monthTab.
void registerControllerActions(ActionRegistry& registry);

// The authentication overlay: authSubmit, showRecoveryKeyAuth,
// showRecoveryQuestionsAuth, backToPasswordAuth, and lockApp ("Sperren").
void registerAuthActions(ActionRegistry& registry);

// The month view: addEntry, entryField, entryTime, deleteEntry, monthClosed,
// paidPlusHours, acknowledgeWarning, unacknowledgeWarning, jumpToDate, editDayDetails,
// monthBvGroup.
void registerMonthActions(ActionRegistry& registry);

// The suggestion commands: generateSuggestions, generateSchoolAssistance,
// applyBvVacation (also as applyBvVacationMonth, the month view's name).
void registerSuggestionActions(ActionRegistry& registry);

// The timetable view: the certificate end time, schedule periods and the pupils'
// week templates.
void registerScheduleActions(ActionRegistry& registry);

// The master data view: profile fields, working weekdays, pupils, contract periods.
void registerSettingsActions(ActionRegistry& registry);

// The security section of the master data view: password change, recovery key,
// security questions and deleting all user data.
void registerSecurityActions(ActionRegistry& registry);
// The school years: selectSchoolYear (toolbar) and copyPreviousSchedule.
void registerSchoolYearActions(ActionRegistry& registry);

// The section "Schuljahre und Ferienkalender": updateEnabledSchoolYears,
// importVacationIcal, vacationIcalReplacement, deleteVacationCalendarImport.
void registerCalendarSettingsActions(ActionRegistry& registry);
// The storage panel's backup: exportJson, importJson, and the import's password
// dialog: passwordDialogSubmit, passwordDialogCancel.
void registerBackupActions(ActionRegistry& registry);
// The export page: printExport (argument key, an export option).
void registerExportActions(ActionRegistry& registry);

// The help view: selectHelpTopic and helpSearch.
void registerHelpActions(ActionRegistry& registry);

// The info view: selectInfoTopic, and the licence list's showLicenses, closeLicenses,
// licenseSearch, licensePage, toggleLicenseEntry and toggleLicenseTexts.
void registerInfoActions(ActionRegistry& registry);

// Every action of the application.
ActionRegistry applicationActions();

} // namespace taktwerk
