/*
 * Renders one HTML row per pupil in the "students" list of the state's "profile" record, building
 * the markup in a single HtmlBuilder pass. Each row carries the pupil's id in its element id and
 * in data-student-id, so the name field and the remove button tell the controller which pupil they
 * act on. studentNameFieldId gives the field id, so other code can find a pupil's input.
 */
#include "app/views/studentList.h"

#include "app/htmlBuilder.h"
#include "calculations/recordAccess.h"
#include "state/normalizeSchedule.h"
#include "state/valueReaders.h"

namespace taktwerk {

std::string studentNameFieldId(std::string_view studentId) {
    return "studentName-" + std::string(studentId);
}

std::string renderStudents(const Json& state) {
    const Json& students = listMember(memberOf(state, "profile"), "students");
    // A lone pupil's row gets no remove button.
    bool removable = students.size() > 1;
    HtmlBuilder html;
    std::size_t position = 0;
    for (const Json& student : students) {
        // Incremented before use, so the first pupil is passed position 1.
        ++position;
        std::string id = valueAsText(memberOf(student, "id"));
        std::string caption = positionLabel(position); // "Kind 2"
        html.open("div", {{"class", "student-row"}, {"id", "student-" + id}});
        html.element("span", {{"class", "student-caption"}}, caption);
        html.voidElement("input", {{"type", "text"},
                                   {"id", studentNameFieldId(id)},
                                   {"class", "student-name"},
                                   {"value", valueAsText(memberOf(student, "name"))},
                                   {"placeholder", "Bezeichnung / Pseudonym"},
                                   {"aria-label", "Bezeichnung / Pseudonym für " + caption},
                                   {"autocomplete", "off"},
                                   {"data-action", "studentName"},
                                   {"data-student-id", id}});
        if (removable) {
            html.element("button",
                         {{"type", "button"},
                          {"class", "small"},
                          {"data-action", "deleteStudent"},
                          {"data-student-id", id}},
                         "Entfernen");
        }
        html.close();
    }
    return html.str();
}

} // namespace taktwerk
