/*
 * Keeps the whole tree in one flat map from path to node, and finds a folder's contents by
 * comparing the parents of paths. Opening a path hands out a MemoryFile that shares the node, so
 * files open on the same node see each other's bytes and locks at once. Each open file also refers
 * back to the file system for capacity and the write error, so the file system must outlive it.
 * The set-up methods assert their preconditions, while the host interface reports errno values.
 */
#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

namespace test_support {

namespace {

using Node = MemoryFileSystem::Node;

host::FileStatus status_of(const Node& node)
{
    host::FileStatus status;
    status.kind = node.is_folder ? host::FileKind::folder : host::FileKind::regular;
    status.size_bytes = node.bytes.size();
    status.has_write_bits = true;
    // The index is given out once per node, so a file deleted and created again at the same path
    // has a new identity.
    status.identity = host::FileIdentity{1, node.index};
    return status;
}

class MemoryFile final : public host::File {
public:
    MemoryFile(MemoryFileSystem& files, std::shared_ptr<Node> node, host::FileAccess access)
        : m_files(files), m_node(std::move(node)), m_access(access)
    {
    }
    // Dropping an open file without close() must still give back its lock, or the node would stay
    // locked for the others.
    ~MemoryFile() override { unlock(); }

    host::Result<std::size_t> read_at(void* bytes, std::size_t count, std::uint64_t offset) override
    {
        if (m_access == host::FileAccess::write)
            return host::Result<std::size_t>::failure(EBADF);
        const std::string& held = m_node->bytes;
        // Besides reporting the end of the file, this keeps the subtraction below from wrapping.
        if (offset >= held.size())
            return std::size_t{0};
        const std::size_t take = std::min<std::size_t>(count, held.size() - offset);
        std::memcpy(bytes, held.data() + offset, take);
        return take;
    }

    host::Written write_at(const void* bytes, std::size_t count, std::uint64_t offset) override
    {
        if (m_access == host::FileAccess::read)
            return host::Written{0, host::Error{EBADF, {}}};
        // Checked before the bytes are touched, so a forced failure leaves the file as it was.
        if (m_files.write_errno() != 0)
            return host::Written{0, host::Error{m_files.write_errno(), {}}};
        std::string& held = m_node->bytes;
        const std::uint64_t end = offset + count;
        // Only bytes past the present end need room: 6 bytes written at offset 8 of a 10-byte file
        // end at 14 and grow it by 4. With room for 1, 3 bytes are stored and the result carries
        // ENOSPC.
        const std::uint64_t growth = end > held.size() ? end - held.size() : 0;
        // The files can hold more than the capacity, since add_file and truncate do not check it;
        // the min makes the room 0 then instead of wrapping.
        const std::uint64_t room = m_files.capacity() - std::min(m_files.capacity(), m_files.used_bytes());
        const std::size_t fitting = static_cast<std::size_t>(count - (growth - std::min(growth, room)));
        if (offset + fitting > held.size())
            held.resize(static_cast<std::size_t>(offset + fitting));
        std::memcpy(held.data() + offset, bytes, fitting);
        return host::Written{fitting, host::Error{fitting < count ? ENOSPC : 0, {}}};
    }

    // A memory file is no device: it has no position of its own.
    host::Result<std::size_t> read(void*, std::size_t) override { return host::Result<std::size_t>::failure(ESPIPE); }
    host::Written write(const void*, std::size_t) override { return host::Written{0, host::Error{ESPIPE, {}}}; }
    host::Status seek(std::uint64_t) override { return host::Status::failure(ESPIPE); }

    host::Result<host::FileStatus> status() const override { return status_of(*m_node); }
    // Works in both directions; growing fills with zero bytes.
    host::Status truncate(std::uint64_t size_bytes) override
    {
        if (m_access == host::FileAccess::read)
            return host::Status::failure(EBADF);
        m_node->bytes.resize(static_cast<std::size_t>(size_bytes));
        return {};
    }
    bool keeps_reservations() const override { return m_files.keeps_reservations(); }
    host::Status reserve(std::uint64_t, std::uint64_t) override
    {
        return keeps_reservations() ? host::Status{} : host::Status::failure(EOPNOTSUPP);
    }

    bool try_lock(host::FileLock lock) override
    {
        // Its own lock goes first, so that a file can change from shared to exclusive without
        // blocking itself. A refused attempt therefore leaves it with no lock at all.
        unlock();
        // An exclusive lock shuts out both kinds; shared locks shut out only an exclusive one.
        if (m_node->exclusive_lock || (lock == host::FileLock::exclusive && m_node->shared_locks > 0))
            return false;
        if (lock == host::FileLock::exclusive)
            m_node->exclusive_lock = true;
        else
            ++m_node->shared_locks;
        m_lock = lock;
        return true;
    }

    host::Status close() override
    {
        unlock();
        return {};
    }

private:
    void unlock()
    {
        // m_lock records what this file itself holds, so the destructor after close() does not
        // lower the node's count twice.
        if (!m_lock)
            return;
        if (*m_lock == host::FileLock::exclusive)
            m_node->exclusive_lock = false;
        else
            --m_node->shared_locks;
        m_lock.reset();
    }

    MemoryFileSystem& m_files;
    std::shared_ptr<Node> m_node;
    host::FileAccess m_access;
    std::optional<host::FileLock> m_lock;
};

}  // namespace

// The root is entered directly, because add() requires a parent folder.
MemoryFileSystem::MemoryFileSystem() { m_nodes["/"] = std::make_shared<Node>(Node{true, {}, m_next_index++}); }

std::shared_ptr<Node> MemoryFileSystem::find(const std::string& path) const
{
    const auto found = m_nodes.find(path);
    return found != m_nodes.end() ? found->second : nullptr;
}

std::shared_ptr<Node> MemoryFileSystem::add(const std::string& path, bool is_folder)
{
    const std::shared_ptr<Node> folder = find(host::folder_of(path));
    // The caller must see to this: open() checks the parent and the missing path itself before it
    // calls add().
    assert(folder && folder->is_folder && !find(path));
    auto node = std::make_shared<Node>(Node{is_folder, {}, m_next_index++});
    m_nodes[path] = node;
    return node;
}

// Skips the parent check of add(), since a root has no folder above it.
void MemoryFileSystem::add_root(const std::string& path)
{
    assert(!find(path));
    m_nodes[path] = std::make_shared<Node>(Node{true, {}, m_next_index++});
}

void MemoryFileSystem::add_host_drive(char letter, const std::string& mapped_onto)
{
    const std::string root = std::string(1, letter) + ":";
    add_root(root);
    m_host_drives.push_back(host::HostDrive{letter, root});
    if (!mapped_onto.empty())
        m_mapped_roots[root] = mapped_onto;
}

void MemoryFileSystem::add_folder(const std::string& path) { add(path, true); }

void MemoryFileSystem::add_file(const std::string& path, const std::string& bytes) { add(path, false)->bytes = bytes; }

std::optional<std::string> MemoryFileSystem::bytes_of(const std::string& path) const
{
    const std::shared_ptr<Node> node = find(path);
    if (!node || node->is_folder)
        return std::nullopt;
    return node->bytes;
}

// The path must exist. Files open on the node see the new size at their next read.
void MemoryFileSystem::cut(const std::string& path, std::uint64_t size_bytes)
{
    find(path)->bytes.resize(static_cast<std::size_t>(size_bytes));
}

// Counts only nodes still in the map, so deleting a file frees its room at once, even while it is
// open.
std::uint64_t MemoryFileSystem::used_bytes() const
{
    std::uint64_t used = 0;
    for (const auto& [path, node] : m_nodes)
        used += node->bytes.size();
    return used;
}

host::Result<host::FileStatus> MemoryFileSystem::status(const std::string& path)
{
    const std::shared_ptr<Node> node = find(path);
    if (!node)
        return host::Result<host::FileStatus>::failure(ENOENT);
    return status_of(*node);
}

host::Result<host::FileStatus> MemoryFileSystem::link_status(const std::string& path) { return status(path); }

host::Result<std::unique_ptr<host::File>> MemoryFileSystem::open(const std::string& path,
                                                                const host::OpenRequest& request)
{
    using Opened = host::Result<std::unique_ptr<host::File>>;
    std::shared_ptr<Node> node = find(path);
    const bool writes = request.access != host::FileAccess::read;
    // Tested before existence, so opening a missing file for writing on a read-only medium gives
    // EROFS, not ENOENT. A plain read of a missing file goes on to ENOENT below.
    if (m_read_only && (writes || (!node && request.create_if_missing)))
        return Opened::failure(EROFS);
    if (!node) {
        const std::shared_ptr<Node> folder = find(host::folder_of(path));
        if (!request.create_if_missing || !folder)
            return Opened::failure(ENOENT);
        if (!folder->is_folder)
            return Opened::failure(ENOTDIR);
        node = add(path, false);
    }
    // A folder can be opened for reading; its node holds no bytes, so reads return 0.
    if (node->is_folder && writes)
        return Opened::failure(EISDIR);
    return std::unique_ptr<host::File>(std::make_unique<MemoryFile>(*this, node, request.access));
}

host::Status MemoryFileSystem::remove(const std::string& path)
{
    if (m_read_only)
        return host::Status::failure(EROFS);
    const std::shared_ptr<Node> node = find(path);
    if (!node)
        return host::Status::failure(ENOENT);
    if (node->is_folder)
        return host::Status::failure(EPERM);
    // Drops only the map's reference; files open on the node keep it alive.
    m_nodes.erase(path);
    return {};
}

host::Result<std::vector<std::string>> MemoryFileSystem::list(const std::string& folder)
{
    const std::shared_ptr<Node> node = find(folder);
    if (!node || !node->is_folder)
        return host::Result<std::vector<std::string>>::failure(node ? ENOTDIR : ENOENT);
    std::vector<std::string> names;
    // Picks direct children only, in the map's path order; "/" is skipped so that it is not listed
    // within itself.
    for (const auto& [path, entry] : m_nodes) {
        if (path != "/" && host::folder_of(path) == folder)
            names.push_back(path.substr(path.find_last_of('/') + 1));
    }
    return names;
}

host::Result<std::string> MemoryFileSystem::real_path(const std::string& path)
{
    if (!find(path))
        return host::Result<std::string>::failure(ENOENT);
    // Only the drive's root itself is translated; a path below it comes back unchanged.
    if (const auto mapped = m_mapped_roots.find(path); mapped != m_mapped_roots.end())
        return mapped->second;
    return path;
}

host::Result<std::string> MemoryFileSystem::current_folder() { return m_current_folder; }

std::optional<char> MemoryFileSystem::current_drive_letter() { return m_current_letter; }

host::Result<std::uint64_t> MemoryFileSystem::free_bytes(const std::string&)
{
    // One capacity serves every root, so the folder makes no difference: 100 with 30 used leaves
    // 70.
    return m_capacity - std::min(m_capacity, used_bytes());
}

std::uint64_t MemoryFileSystem::file_size_limit() { return UINT64_MAX; }

}  // namespace test_support
