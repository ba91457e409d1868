// What a look-up or a read in an opened image comes back with: the value,
// or which of the failures DOS tells apart it met.
#pragma once

#include <cassert>
#include <utility>

namespace disk_image {

enum class Failure {
    none,
    file_not_found,  // the last part of the path names nothing
    path_not_found,  // a part before the last is missing or is not a folder
    read_fault,      // the image's bytes could not be read
};

template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(Failure failure)
    {
        assert(failure != Failure::none);
        Result r{T{}};
        r.m_failure = failure;
        return r;
    }

    bool ok() const { return m_failure == Failure::none; }
    Failure failure() const { return m_failure; }
    const T& value() const
    {
        assert(ok());
        return m_value;
    }

private:
    T m_value;
    Failure m_failure = Failure::none;
};

}  // namespace disk_image
