// Answers produced without a request (timers, background saves), kept for the
// page's poll. Every answer, also those of requests, draws its number from the same
// sequence, so the page can tell which of two answers is newer.
#pragma once

#include "app/answer.h"

#include <cstdint>
#include <deque>
#include <utility>

namespace taktwerk {

class PushLog {
  public:
    static constexpr std::size_t CAPACITY = 64;

    std::uint64_t nextSequence() { return ++m_sequence; }
    std::uint64_t sequence() const { return m_sequence; }

    // Keeps a background answer under a new number; the oldest are dropped beyond CAPACITY.
    std::uint64_t push(Answer answer);
    bool hasNewerThan(std::uint64_t since) const;
    // Drops every kept answer (the page was locked or started anew); the sequence
    // goes on, so answers made later are still newer than everything before.
    void clear() { m_entries.clear(); }
    // {"sequence": latest, "answers": [the kept answers numbered above `since`]}
    Json replySince(std::uint64_t since) const;

  private:
    std::uint64_t m_sequence = 0;
    std::deque<std::pair<std::uint64_t, Answer>> m_entries;
};

} // namespace taktwerk
