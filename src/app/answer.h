// The answer of the core to one request of the page, and to the page's poll for
// changes made in the background. This is the page protocol, core side:
//
// Request, POST api/action (JSON):
//   {"action": "switchView",            the control's data-action
//    "args": {"view": "month"},         its other data-* attributes (camelCase keys)
//    "value": "...", "checked": true,   a form control's value / check state
//    "file": {"name","size","text"},    a chosen file (file fields)
//    "fields": {...},                   a submitted form's fields by name
//    "confirmed": true}                 set when the action follows a confirm/prompt
// Start of a page: {"action": "init"} (fresh view state, full render).
//
// Answer (JSON):
//   {"ok": true, "sequence": 7,
//    "regions":    {"warningsPage": "<div>...</div>"},  inner HTML, morphed in place
//    "attributes": {"monthView": {"hidden": ""}, "dashboardView": {"hidden": null}},
//                                                       set (text) or remove (null)
//    "classes":    {"navMonth": {"is-active": true}},   add (true) or remove (false)
//    "status": "Gespeichert 09:15",                     the status line saveState
//    "effects": [ {"type": "confirm", "text": "...", "then": {request}},
//                 (with "cancel": {request}, Cancel sends that request as it is)
//                 {"type": "prompt", "text": "...", "then": {request}},  value = typed text
//                   (with "cancel": {request}, as for confirm)
//                 {"type": "request", "request": {request}},  the page sends it at once, so
//                   what it answers travels only in that answer (e.g. a secret a
//                   background answer must not carry, since the poll keeps those)
//                 {"type": "alert", "text": "..."}, {"type": "focus", "id": "..."},
//                 {"type": "highlight", "id": "..."}, {"type": "print"},
//                 {"type": "download", "fileName", "mimeType", "content"},
//                 {"type": "reload", "afterMs": 500},
//                 {"type": "setValue", "id": "...", "value": "..."},   a field's value
//                 {"type": "setChecked", "id": "...", "checked": true} ],   a check box
//                 (neither changes the field that has the focus, unless "force": true)
//    "error": "..."}                                    only with "ok": false
//
// Poll, POST api/poll {"since": 7}: answers {"sequence": 9, "answers": [answer, ...]}
// with the background answers numbered above `since`; it waits up to POLL_WAIT while
// there are none. The page applies a region, attribute, class or status only when its
// answer's sequence is newer than the one that last set it, so a late background
// answer never overwrites a newer action answer.
#pragma once

#include "calculations/json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace taktwerk {

class Answer {
  public:
    void setRegion(const std::string& id, std::string html) { m_regions[id] = std::move(html); }
    void setAttribute(const std::string& id, const std::string& name, std::string value) {
        m_attributes[id][name] = std::move(value);
    }
    void removeAttribute(const std::string& id, const std::string& name) {
        m_attributes[id][name] = std::nullopt;
    }
    // Shows or hides an element (the "hidden" attribute).
    void setHidden(const std::string& id, bool hidden);
    void setClass(const std::string& id, const std::string& className, bool present) {
        m_classes[id][className] = present;
    }
    void setStatus(std::string text) { m_status = std::move(text); }
    void addEffect(Json effect) { m_effects.push_back(std::move(effect)); }
    void setError(std::string message) { m_error = std::move(message); }

    bool isEmpty() const;
    bool isError() const { return m_error.has_value(); }
    const std::map<std::string, std::string>& regions() const { return m_regions; }
    const std::optional<std::string>& status() const { return m_status; }
    const Json& effects() const { return m_effects; }
    std::optional<std::string> attribute(const std::string& id, const std::string& name) const;
    std::optional<bool> hasClass(const std::string& id, const std::string& className) const;

    // Adds the content of a later answer; the later values win.
    void merge(const Answer& later);

    Json toJson(std::uint64_t sequence) const;

  private:
    std::map<std::string, std::string> m_regions;
    std::map<std::string, std::map<std::string, std::optional<std::string>>> m_attributes;
    std::map<std::string, std::map<std::string, bool>> m_classes;
    std::optional<std::string> m_status;
    Json m_effects = Json::array();
    std::optional<std::string> m_error;
};

// Effects, executed by the page in order after the answer is applied.
Json confirmEffect(std::string text, Json thenRequest);
Json promptEffect(std::string text, Json thenRequest);
Json alertEffect(std::string text);
Json focusEffect(std::string elementId);
Json highlightEffect(std::string elementId);
// Prints the print area (#printView). In a browser the print dialog opens; the
// desktop window writes a PDF and proposes `fileName` (for example
// "Monatsnachweis-Oktober-2026.pdf") in its save dialog.
Json printEffect(std::string fileName);
Json downloadEffect(std::string fileName, std::string mimeType, std::string content);
Json reloadEffect(int afterMs);
// The program has ended: the page replaces itself with `text`.
Json endedEffect(std::string text);
// `force` sets it also while the field has the focus (a refused change put back).
Json setValueEffect(std::string elementId, std::string value, bool force = false);
Json setCheckedEffect(std::string elementId, bool checked);

// JSON text for the wire; invalid UTF-8 in user texts is replaced, never thrown on.
std::string toWireJson(const Json& json);

} // namespace taktwerk
