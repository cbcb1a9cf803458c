/*
 * Collects what one request changes on the page (regions, attributes, classes, status, effects and
 * an error) and turns it into the JSON answer of the page protocol. Setters keep the latest value
 * per element and name, merge folds a later answer over an earlier one, and toJson writes only the
 * parts that were set. The free functions build the effect objects the page runs in order.
 */
#include "app/answer.h"

namespace taktwerk {

void Answer::setHidden(const std::string& id, bool hidden) {
    if (hidden) {
        // An empty value is enough because hidden is an HTML boolean attribute; the removal is
        // recorded as nothing and becomes null on the wire.
        setAttribute(id, "hidden", "");
    } else {
        removeAttribute(id, "hidden");
    }
}

bool Answer::isEmpty() const {
    return m_regions.empty() && m_attributes.empty() && m_classes.empty() && !m_status && m_effects.empty() &&
           !m_error;
}

std::optional<std::string> Answer::attribute(const std::string& id, const std::string& name) const {
    auto element = m_attributes.find(id);
    if (element == m_attributes.end()) {
        return std::nullopt;
    }
    auto value = element->second.find(name);
    // A recorded removal also gives nothing, the same as an attribute that was never touched.
    return value == element->second.end() ? std::nullopt : value->second;
}

std::optional<bool> Answer::hasClass(const std::string& id, const std::string& className) const {
    auto element = m_classes.find(id);
    if (element == m_classes.end()) {
        return std::nullopt;
    }
    auto value = element->second.find(className);
    // false means the class was recorded as removed; nothing means it was never set.
    return value == element->second.end() ? std::nullopt : std::optional<bool>(value->second);
}

void Answer::merge(const Answer& later) {
    for (const auto& [id, html] : later.m_regions) {
        m_regions[id] = html;
    }
    for (const auto& [id, attributes] : later.m_attributes) {
        for (const auto& [name, value] : attributes) {
            m_attributes[id][name] = value;
        }
    }
    for (const auto& [id, classes] : later.m_classes) {
        for (const auto& [name, present] : classes) {
            m_classes[id][name] = present;
        }
    }
    // Status and error are replaced only when the later answer has one, so an earlier error
    // survives a later answer that has none.
    if (later.m_status) {
        m_status = later.m_status;
    }
    // Effects are appended, not replaced: the earlier ones first, then the later ones, in the
    // order the page runs them.
    for (const Json& effect : later.m_effects) {
        m_effects.push_back(effect);
    }
    if (later.m_error) {
        m_error = later.m_error;
    }
}

Json Answer::toJson(std::uint64_t sequence) const {
    Json json = Json::object();
    // ok depends on the error alone, so an answer with an error still carries its regions and
    // effects.
    json["ok"] = !m_error.has_value();
    json["sequence"] = sequence;
    if (!m_regions.empty()) {
        json["regions"] = m_regions;
    }
    if (!m_attributes.empty()) {
        Json attributes = Json::object();
        for (const auto& [id, values] : m_attributes) {
            for (const auto& [name, value] : values) {
                // A removal is written as null and a value as text, matching the page's remove/set
                // rule.
                attributes[id][name] = value ? Json(*value) : Json(nullptr);
            }
        }
        json["attributes"] = std::move(attributes);
    }
    if (!m_classes.empty()) {
        json["classes"] = m_classes;
    }
    if (m_status) {
        json["status"] = *m_status;
    }
    if (!m_effects.empty()) {
        json["effects"] = m_effects;
    }
    if (m_error) {
        json["error"] = *m_error;
    }
    return json;
}

Json confirmEffect(std::string text, Json thenRequest) {
    return Json{{"type", "confirm"}, {"text", std::move(text)}, {"then", std::move(thenRequest)}};
}

Json promptEffect(std::string text, Json thenRequest) {
    return Json{{"type", "prompt"}, {"text", std::move(text)}, {"then", std::move(thenRequest)}};
}

Json alertEffect(std::string text) {
    return Json{{"type", "alert"}, {"text", std::move(text)}};
}

Json focusEffect(std::string elementId) {
    return Json{{"type", "focus"}, {"id", std::move(elementId)}};
}

Json highlightEffect(std::string elementId) {
    return Json{{"type", "highlight"}, {"id", std::move(elementId)}};
}

Json printEffect(std::string fileName) {
    return Json{{"type", "print"}, {"fileName", std::move(fileName)}};
}

Json downloadEffect(std::string fileName, std::string mimeType, std::string content) {
    return Json{{"type", "download"},
                {"fileName", std::move(fileName)},
                {"mimeType", std::move(mimeType)},
                {"content", std::move(content)}};
}

Json reloadEffect(int afterMs) {
    return Json{{"type", "reload"}, {"afterMs", afterMs}};
}

Json endedEffect(std::string text) {
    return Json{{"type", "ended"}, {"text", std::move(text)}};
}

Json setValueEffect(std::string elementId, std::string value, bool force) {
    Json effect{{"type", "setValue"}, {"id", std::move(elementId)}, {"value", std::move(value)}};
    if (force) {
        effect["force"] = true;
    }
    return effect;
}

Json setCheckedEffect(std::string elementId, bool checked) {
    return Json{{"type", "setChecked"}, {"id", std::move(elementId)}, {"checked", checked}};
}

std::string toWireJson(const Json& json) {
    // An indent of -1 gives compact text without newlines; the replace handler writes U+FFFD for
    // invalid UTF-8 instead of throwing.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace taktwerk
