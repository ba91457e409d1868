// A file of the Linux host: one open descriptor, closed with the file.
#pragma once

#include <optional>

#include "platform/host/files/file.h"

namespace host {

class LinuxFile final : public File {
public:
    // Takes the descriptor over.
    explicit LinuxFile(int fd) : m_fd(fd) {}
    ~LinuxFile() override;
    LinuxFile(const LinuxFile&) = delete;
    LinuxFile& operator=(const LinuxFile&) = delete;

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
    int m_fd;
    // What the file system said when first asked: it does not change.
    mutable std::optional<bool> m_keeps_reservations;
};

}  // namespace host
