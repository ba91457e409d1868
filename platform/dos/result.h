// DOS error numbers and the result type that every DOS service returns.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

namespace dos {

using ErrorCode = std::uint16_t;

inline constexpr ErrorCode kNoError = 0;
inline constexpr ErrorCode kFileNotFound = 2;
inline constexpr ErrorCode kPathNotFound = 3;
inline constexpr ErrorCode kTooManyOpenFiles = 4;
inline constexpr ErrorCode kAccessDenied = 5;
inline constexpr ErrorCode kInvalidHandle = 6;
inline constexpr ErrorCode kInsufficientMemory = 8;
inline constexpr ErrorCode kInvalidMemoryBlock = 9;
inline constexpr ErrorCode kInvalidDrive = 15;
inline constexpr ErrorCode kSharingViolation = 32;
// Critical errors come back as 150 plus the critical-error code, as the
// programs' run-time library reports them, without a prompt to the user.
inline constexpr ErrorCode kCriticalBase = 150;
inline constexpr ErrorCode kWriteProtected = kCriticalBase + 0;
inline constexpr ErrorCode kDriveNotReady = kCriticalBase + 2;
inline constexpr ErrorCode kReadFault = kCriticalBase + 11;
inline constexpr ErrorCode kGeneralFailure = kCriticalBase + 12;

// Run-time error numbers of the fatal error path.
inline constexpr int kRuntimeDiskWriteError = 101;
inline constexpr int kRuntimeHeapOverflow = 203;

template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(ErrorCode error)
    {
        assert(error != kNoError);
        Result r{T{}};
        r.m_error = error;
        return r;
    }

    bool ok() const { return m_error == kNoError; }
    ErrorCode error() const { return m_error; }
    const T& value() const
    {
        assert(ok());
        return m_value;
    }

private:
    T m_value;
    ErrorCode m_error = kNoError;
};

// A result that carries no value.
class Status {
public:
    Status() = default;
    static Status failure(ErrorCode error)
    {
        assert(error != kNoError);
        Status s;
        s.m_error = error;
        return s;
    }
    bool ok() const { return m_error == kNoError; }
    ErrorCode error() const { return m_error; }

private:
    ErrorCode m_error = kNoError;
};

// Maps a host errno to the DOS error a program would have met.
ErrorCode error_from_errno(int host_errno, bool is_path_lookup = false);

}  // namespace dos
