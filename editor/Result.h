// The one way the host's functions report failure: a value, or the error that says what and
// where. The error type defaults to a message; a drawing's read carries the reader's own error.
#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace cadhost {

// The error side of a Result, so that a failure cannot be taken for a value of the same type.
template <typename E> struct Failure
{
    E error;
};

template <typename E> Failure<std::decay_t<E>> failure(E&& error)
{
    return {std::forward<E>(error)};
}

// T may be void for an operation that gives nothing back when it succeeds.
template <typename T, typename E = std::string> class [[nodiscard]] Result
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    Result() requires std::is_void_v<T>
    = default;
    Result(Value value) requires(!std::is_void_v<T>)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    template <typename F>
    Result(Failure<F> failed) : m_state(std::in_place_index<1>, std::move(failed.error))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    Value& value() requires(!std::is_void_v<T>)
    {
        assert(ok() && "the value of a failed result");
        return std::get<0>(m_state);
    }
    const Value& value() const requires(!std::is_void_v<T>)
    {
        assert(ok() && "the value of a failed result");
        return std::get<0>(m_state);
    }
    const E& error() const
    {
        assert(!ok() && "the error of a result that succeeded");
        return std::get<1>(m_state);
    }

private:
    std::variant<Value, E> m_state;
};

} // namespace cadhost
