/*
 * Holds the eight views in navigation order and finds a view by its name. The lookup compares
 * names in table order and returns a reference into the table itself, so the result stays valid
 * for the program's lifetime.
 */
#include "app/viewCatalogue.h"

#include "app/views/dashboardView.h"
#include "app/views/exportView.h"
#include "app/views/helpView.h"
#include "app/views/infoView.h"
#include "app/views/monthView.h"
#include "app/views/scheduleView.h"
#include "app/views/settingsView.h"

namespace taktwerk {

const std::array<ViewInfo, 8> VIEWS{{
    {"dashboard", "dashboardView", "navDashboard", "Übersicht", renderDashboard},
    {"month", "monthView", "navMonth", "Monat", renderMonth},
    {"warnings", "warningsView", "warningsNav", "Warnungen", nullptr},
    {"schedule", "scheduleView", "navSchedule", "Stundenplan", renderSchedule},
    {"settings", "settingsView", "navSettings", "Stammdaten", renderSettings},
    {"export", "exportView", "navExport", "Export", renderExportPage},
    {"help", "helpView", "navHelp", "Hilfe", renderHelp},
    {"info", "infoView", "navInfo", "Info & Rechtliches", renderInfo},
}};

const ViewInfo& viewByName(std::string_view name) {
    for (const ViewInfo& view : VIEWS) {
        if (view.name == name) {
            return view;
        }
    }
    // An unknown or empty name falls back to the first entry, the dashboard, so callers always
    // receive a usable view.
    return VIEWS[0];
}

} // namespace taktwerk
