// The eight views of the application frame. A view's section in the page has the
// id "<name>View"; its navigation button carries data-view="<name>".
#pragma once

#include <array>
#include <string_view>

namespace taktwerk {

class Controller;
class Answer;

// Fills the dynamic regions of a view from the state record and the view state.
using ViewRenderer = void (*)(Controller& controller, Answer& answer);

struct ViewInfo {
    std::string_view name;      // "dashboard"
    std::string_view sectionId; // "dashboardView"
    std::string_view buttonId;  // id of its navigation button
    std::string_view label;     // "Übersicht"
    // nullptr while the view has only the static content of the page frame; the
    // warnings view is rendered by the render cycle itself.
    ViewRenderer renderer;
};

// In the order of the navigation.
extern const std::array<ViewInfo, 8> VIEWS;

inline constexpr std::string_view DEFAULT_VIEW = "dashboard";
inline constexpr std::string_view WARNINGS_VIEW = "warnings";

// The view of this name; an unknown name gives the dashboard.
const ViewInfo& viewByName(std::string_view name);

} // namespace taktwerk
