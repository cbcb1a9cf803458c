// Results of operations that touch the store, the disk or the user's secrets.
// They never throw across the API: a failure carries one German message that the
// caller shows as it is (status line, overlay).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace taktwerk {

// The failure side of a result: one German message for the user.
struct Failure {
    std::string message;
};

// Either a value or a failure. Reading value() of a failure, or error() of a
// success, is a programming error.
template <typename T> class [[nodiscard]] Result {
  public:
    Result(T value) : m_content(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_content(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_content.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_content); }
    const T& value() const& { return std::get<0>(m_content); }
    T&& value() && { return std::get<0>(std::move(m_content)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const std::string& error() const { return std::get<1>(m_content).message; }
    Failure failure() const { return std::get<1>(m_content); }

  private:
    std::variant<T, Failure> m_content;
};

// A result without a value: success, or a failure with its message.
class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }

    const std::string& error() const { return m_failure->message; }
    Failure failure() const { return *m_failure; }

  private:
    std::optional<Failure> m_failure;
};

} // namespace taktwerk
