/*
 * Answers the host file-system interface from a FAT image. A path is split into parts, the image
 * looks them up, and its failures come back as errno values. Opened files share ownership of the
 * image, so they stay readable even after the file system object is gone. Nothing here changes the
 * image, so a status taken once stays true.
 */
#include "platform/image_drive/image_file_system.h"

#include <cerrno>
#include <utility>

namespace image_drive {

namespace {

// A missing folder on the way (ENOTDIR) is kept apart from a missing file (ENOENT), and open()
// relies on the difference. Failure::none ends as EIO as well, so a failed result never carries an
// error number of 0.
int errno_of(disk_image::Failure failure)
{
    switch (failure) {
    case disk_image::Failure::none: break;
    case disk_image::Failure::file_not_found: return ENOENT;
    case disk_image::Failure::path_not_found: return ENOTDIR;
    case disk_image::Failure::read_fault: return EIO;
    }
    return EIO;
}

// A file of the image, open for reading: its bytes come from the image as
// they are asked for; every change is refused.
class ImageFile final : public host::File {
public:
    ImageFile(std::shared_ptr<const disk_image::FatImage> image, disk_image::Entry entry, host::FileStatus status)
        : m_image(std::move(image)), m_entry(std::move(entry)), m_status(status)
    {
    }

    host::Result<std::size_t> read_at(void* bytes, std::size_t count, std::uint64_t offset) override
    {
        const auto got = m_image->read(m_entry, offset, static_cast<std::uint8_t*>(bytes), count);
        if (!got.ok())
            return host::Result<std::size_t>::failure(errno_of(got.failure()));
        return got.value();
    }
    host::Written write_at(const void*, std::size_t, std::uint64_t) override { return {0, {EROFS, {}}}; }

    // A disk file, never a stream: DOS reads and writes it at its own
    // positions.
    host::Result<std::size_t> read(void* bytes, std::size_t count) override
    {
        // Only the bytes delivered move the position; after a failure it stays, and the same read
        // can be tried again. read_at() itself never touches it.
        const auto got = read_at(bytes, count, m_position);
        if (got.ok())
            m_position += got.value();
        return got;
    }
    host::Written write(const void*, std::size_t) override { return {0, {EROFS, {}}}; }
    // Any position is accepted, even one past the end; it is the next read that passes it to the
    // image.
    host::Status seek(std::uint64_t position) override
    {
        m_position = position;
        return {};
    }

    host::Result<host::FileStatus> status() const override { return m_status; }
    host::Status truncate(std::uint64_t) override { return host::Status::failure(EROFS); }
    bool keeps_reservations() const override { return false; }
    host::Status reserve(std::uint64_t, std::uint64_t) override { return host::Status::failure(EOPNOTSUPP); }
    // Nothing writes the image, so every reader may share it.
    bool try_lock(host::FileLock) override { return true; }
    // There is nothing to write back, and the share in the image ends with the object, not here.
    host::Status close() override { return {}; }

private:
    std::shared_ptr<const disk_image::FatImage> m_image;
    disk_image::Entry m_entry;
    host::FileStatus m_status;
    std::uint64_t m_position = 0;
};

}  // namespace

// Neither "/" nor an empty path has any parts, so both give an empty list, which stands for the
// root.
std::vector<std::string> path_parts(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c != '/') {
            part += c;
            continue;
        }
        if (!part.empty())
            parts.push_back(std::move(part));
        // A string that was moved from holds an unspecified value, so it is emptied before the
        // next part begins.
        part.clear();
    }
    // The last part has no slash behind it to end it in the loop.
    if (!part.empty())
        parts.push_back(std::move(part));
    return parts;
}

ImageFileSystem::ImageFileSystem(std::unique_ptr<disk_image::FatImage> image, std::uint64_t image_volume)
    : m_image(std::move(image)), m_volume(image_volume)
{
}

host::Result<disk_image::Entry> ImageFileSystem::find(const std::string& path) const
{
    const auto found = m_image->find(path_parts(path));
    if (!found.ok())
        return host::Result<disk_image::Entry>::failure(errno_of(found.failure()));
    return found.value();
}

host::FileStatus ImageFileSystem::status_of(const disk_image::Entry& entry) const
{
    host::FileStatus status;
    status.kind = entry.is_folder() ? host::FileKind::folder : host::FileKind::regular;
    status.size_bytes = entry.size;
    // The medium refuses writes, not the file: a file without the
    // read-only attribute counts as writable, so that a write is met by
    // the write-protected disk, as on DOS.
    status.has_write_bits = (entry.attributes & disk_image::kReadOnly) == 0;
    // The entry's id tells files of one image apart, the volume number those of different images.
    status.identity = {m_volume, entry.id};
    return status;
}

host::Result<host::FileStatus> ImageFileSystem::status(const std::string& path)
{
    const auto entry = find(path);
    if (!entry.ok())
        return host::Result<host::FileStatus>::failure(entry.error());
    return status_of(entry.value());
}

// FAT has no symbolic links, so a path and what it leads to have the same status.
host::Result<host::FileStatus> ImageFileSystem::link_status(const std::string& path) { return status(path); }

host::Result<std::unique_ptr<host::File>> ImageFileSystem::open(const std::string& path,
                                                                 const host::OpenRequest& request)
{
    using Opened = host::Result<std::unique_ptr<host::File>>;
    const auto entry = find(path);
    // Creating a missing file would write to the disk, so it meets the write protection: a new
    // name in an existing folder gives EROFS. A missing folder still gives ENOTDIR, and without
    // create_if_missing a missing file gives ENOENT.
    if (!entry.ok())
        return Opened::failure(request.create_if_missing && entry.error_number() == ENOENT ? EROFS
                                                                                            : entry.error_number());
    // Tested before the folder check, so opening a folder for writing gives EROFS, and for reading
    // EISDIR.
    if (request.access != host::FileAccess::read)
        return Opened::failure(EROFS);
    if (entry.value().is_folder())
        return Opened::failure(EISDIR);
    return std::unique_ptr<host::File>(std::make_unique<ImageFile>(m_image, entry.value(), status_of(entry.value())));
}

host::Status ImageFileSystem::remove(const std::string& path)
{
    // Looked up first, so that removing a file that does not exist says so, instead of blaming the
    // write protection.
    const auto entry = find(path);
    return host::Status::failure(entry.ok() ? EROFS : entry.error_number());
}

host::Result<std::vector<std::string>> ImageFileSystem::list(const std::string& folder)
{
    const auto entries = m_image->list(path_parts(folder));
    if (!entries.ok())
        return host::Result<std::vector<std::string>>::failure(errno_of(entries.failure()));
    std::vector<std::string> names;
    names.reserve(entries.value().size());
    for (const disk_image::Entry& entry : entries.value())
        names.push_back(entry.name);
    return names;
}

// Gives the path as the image spells it, so that different spellings of one file lead to the same
// text. The root has no parts, and its empty text is turned into "/".
host::Result<std::string> ImageFileSystem::real_path(const std::string& path)
{
    const auto spelled = m_image->spelled_path(path_parts(path));
    if (!spelled.ok())
        return host::Result<std::string>::failure(errno_of(spelled.failure()));
    std::string text;
    for (const std::string& part : spelled.value())
        text += "/" + part;
    return text.empty() ? std::string("/") : text;
}

// An image is never the process's current folder: its drive starts at
// its root.
host::Result<std::string> ImageFileSystem::current_folder() { return std::string("/"); }

// The same answer for every folder, without looking whether it exists.
host::Result<std::uint64_t> ImageFileSystem::free_bytes(const std::string&) { return std::uint64_t{0}; }

// Nothing on the drive grows.
std::uint64_t ImageFileSystem::file_size_limit() { return 0; }

}  // namespace image_drive
