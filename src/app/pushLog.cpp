/*
 * Numbers and keeps background answers. push takes the next number of the shared sequence and
 * trims the deque from the front down to CAPACITY, so the entries stay in ascending number order.
 * hasNewerThan relies on that order when it looks only at the last entry.
 */
#include "app/pushLog.h"

namespace taktwerk {

std::uint64_t PushLog::push(Answer answer) {
    std::uint64_t number = nextSequence();
    m_entries.emplace_back(number, std::move(answer));
    while (m_entries.size() > CAPACITY) {
        m_entries.pop_front();
    }
    return number;
}

bool PushLog::hasNewerThan(std::uint64_t since) const {
    return !m_entries.empty() && m_entries.back().first > since;
}

Json PushLog::replySince(std::uint64_t since) const {
    Json answers = Json::array();
    for (const auto& [number, answer] : m_entries) {
        if (number > since) {
            answers.push_back(answer.toJson(number));
        }
    }
    return Json{{"sequence", m_sequence}, {"answers", std::move(answers)}};
}

} // namespace taktwerk
