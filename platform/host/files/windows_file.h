// A file of the Windows host: one open handle, closed with the file.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/host/files/file.h"

namespace host {

// What Windows says of the file behind a handle: its kind, size, read-only
// attribute and identity (the volume's serial number and the file's index
// on it, which every path to the file shares).
Result<FileStatus> status_of_handle(HANDLE handle);

class WindowsFile final : public File {
public:
    // Takes the handle over. held_elsewhere marks a handle opened only to
    // stand for a file that another program holds with writing denied: its
    // locks are refused, as a lock that another process holds is refused.
    WindowsFile(HANDLE handle, bool held_elsewhere) : m_handle(handle), m_held_elsewhere(held_elsewhere) {}
    ~WindowsFile() override;
    WindowsFile(const WindowsFile&) = delete;
    WindowsFile& operator=(const WindowsFile&) = delete;

    Result<std::size_t> read_at(void* bytes, std::size_t count, std::uint64_t offset) override;
    Written write_at(const void* bytes, std::size_t count, std::uint64_t offset) override;
    Result<std::size_t> read(void* bytes, std::size_t count) override;
    Written write(const void* bytes, std::size_t count) override;
    Status seek(std::uint64_t position) override;
    Result<FileStatus> status() const override;
    Status truncate(std::uint64_t size_bytes) override;
    bool keeps_reservations() const override;
    Status reserve(std::uint64_t offset, std::uint64_t length) override;
    bool try_lock(FileLock lock) override;
    bool is_terminal() const override;
    Status close() override;

private:
    HANDLE m_handle;
    bool m_held_elsewhere;
    std::optional<FileLock> m_lock;
    mutable std::optional<bool> m_keeps_reservations;
};

}  // namespace host
