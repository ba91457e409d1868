// What every face of the host gives back: a value, or the host error that
// kept it from coming. The error is an errno value on every host (another
// host maps its own errors to the errno that means the same at its face),
// with the host's own words where they say more than the number does.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace host {

struct Error {
    int number = 0;      // errno; 0 for no error
    std::string reason;  // the host's words, where it has more to say

    bool failed() const { return number != 0; }
    // The reason where there is one, else the errno's own text.
    std::string text() const { return reason.empty() ? std::string(std::strerror(number)) : reason; }
};

template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(Error error)
    {
        assert(error.failed());
        Result r{T{}};
        r.m_error = std::move(error);
        return r;
    }
    static Result failure(int number) { return failure(Error{number, {}}); }

    bool ok() const { return !m_error.failed(); }
    const Error& error() const { return m_error; }
    int error_number() const { return m_error.number; }
    const T& value() const
    {
        assert(ok());
        return m_value;
    }
    T& value()
    {
        assert(ok());
        return m_value;
    }

private:
    T m_value;
    Error m_error;
};

// A result that carries no value.
class Status {
public:
    Status() = default;
    static Status failure(Error error)
    {
        assert(error.failed());
        Status s;
        s.m_error = std::move(error);
        return s;
    }
    static Status failure(int number) { return failure(Error{number, {}}); }

    bool ok() const { return !m_error.failed(); }
    const Error& error() const { return m_error; }
    int error_number() const { return m_error.number; }

private:
    Error m_error;
};

// What a write moved: every byte, or those before the error that stopped
// the rest (a full disk takes what fits, then says ENOSPC).
struct Written {
    std::size_t bytes = 0;
    Error error;

    bool ok() const { return !error.failed(); }
};

}  // namespace host
