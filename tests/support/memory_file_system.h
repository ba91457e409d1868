// A file system held in memory, behind the host's file face, for tests of
// the layers above it: folders and regular files, host locks between the
// file tables that share it, a disk that fills up, a file cut short from
// outside, and a medium that takes no writes (as a disk image).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/files/file_system.h"

namespace test_support {

class MemoryFileSystem final : public host::FileSystem {
public:
    MemoryFileSystem();

    // Puts a folder, or a file with its bytes, at an absolute path whose
    // folder is there.
    void add_folder(const std::string& path);
    void add_file(const std::string& path, const std::string& bytes);
    // A root folder besides "/" (a drive's "C:", a share's "//server/share"),
    // and the host's own drive letters, as a host with them has (each
    // letter's root is added as a root folder); a drive mapped onto a
    // folder (a network share, as "net use" maps one) has that folder as
    // its root's real path.
    void add_root(const std::string& path);
    void add_host_drive(char letter, const std::string& mapped_onto = "");
    // The process's current folder from now on, reached through the host
    // drive of that letter where one is given; "/" until then.
    void set_current_folder(const std::string& path, std::optional<char> letter = std::nullopt)
    {
        m_current_folder = path;
        m_current_letter = letter;
    }
    // The bytes of the file at the path; nothing where there is none.
    std::optional<std::string> bytes_of(const std::string& path) const;
    // Another program cuts the file to size_bytes.
    void cut(const std::string& path, std::uint64_t size_bytes);
    // The bytes all files together may hold; a write past them stores what
    // fits and fails with ENOSPC.
    void set_capacity(std::uint64_t bytes) { m_capacity = bytes; }
    // Every open for writing, create and delete gives EROFS from now on.
    void make_read_only() { m_read_only = true; }
    // Files keep space reserved for writes into them from now on, as a
    // host file system that does (the reservations take no capacity).
    void keep_reservations() { m_keeps_reservations = true; }
    // Every write from now on stores nothing and fails with the errno.
    void fail_writes_with(int host_errno) { m_write_errno = host_errno; }
    bool keeps_reservations() const { return m_keeps_reservations; }
    int write_errno() const { return m_write_errno; }

    host::Result<host::FileStatus> status(const std::string& path) override;
    host::Result<host::FileStatus> link_status(const std::string& path) override;
    host::Result<std::unique_ptr<host::File>> open(const std::string& path, const host::OpenRequest& request) override;
    host::Status remove(const std::string& path) override;
    host::Result<std::vector<std::string>> list(const std::string& folder) override;
    host::Result<std::string> real_path(const std::string& path) override;
    host::Result<std::string> current_folder() override;
    std::vector<host::HostDrive> drive_letters() override { return m_host_drives; }
    std::optional<char> current_drive_letter() override;
    host::Result<std::uint64_t> free_bytes(const std::string& folder) override;
    std::uint64_t file_size_limit() override;

    // What one entry holds; shared with the files open on it, so that a
    // deleted file lives on while it is open, as on the host.
    struct Node {
        bool is_folder = false;
        std::string bytes;
        std::uint64_t index = 0;
        int shared_locks = 0;
        bool exclusive_lock = false;
    };
    std::uint64_t used_bytes() const;
    std::uint64_t capacity() const { return m_capacity; }

private:
    std::shared_ptr<Node> find(const std::string& path) const;
    std::shared_ptr<Node> add(const std::string& path, bool is_folder);

    std::map<std::string, std::shared_ptr<Node>> m_nodes;
    std::vector<host::HostDrive> m_host_drives;
    std::string m_current_folder = "/";
    std::optional<char> m_current_letter;
    std::map<std::string, std::string> m_mapped_roots;
    std::uint64_t m_next_index = 1;
    std::uint64_t m_capacity = UINT64_MAX;
    bool m_read_only = false;
    bool m_keeps_reservations = false;
    int m_write_errno = 0;
};

}  // namespace test_support
