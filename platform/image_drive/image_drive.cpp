#include "platform/image_drive/image_drive.h"

#include <cerrno>

#include "disk_image/open_image.h"
#include "facts/shown_text.h"
#include "platform/image_drive/image_file_system.h"

namespace image_drive {

namespace {

// The image's bytes as the host file gives them.
class HostFileSource final : public disk_image::ByteSource {
public:
    HostFileSource(host::File& file, std::uint64_t size) : m_file(file), m_size(size) {}

    std::uint64_t size() const override { return m_size; }
    std::optional<std::size_t> read_at(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override
    {
        const host::Result<std::size_t> got = m_file.read_at(out, count, offset);
        if (!got.ok())
            return std::nullopt;
        return got.value();
    }

private:
    host::File& m_file;
    std::uint64_t m_size;
};

// Set in the volume numbers of images' files: no host device has it.
constexpr std::uint64_t kImageVolumeMark = std::uint64_t{1} << 63;

ImageDrive refused(const std::string& shown, const std::string& reason)
{
    ImageDrive drive;
    drive.refusal = "cannot use " + shown + " as a disk: " + reason;
    return drive;
}

}  // namespace

ImageDrive open_image_drive(host::FileSystem& host_files, const std::string& host_path)
{
    const std::string shown = facts::shown_text(host_path);
    // What is at the path is judged before it is opened: a FIFO would wait.
    const host::Result<host::FileStatus> found = host_files.status(host_path);
    if (!found.ok())
        return refused(shown, found.error().text());
    if (!found.value().is_regular())
        return refused(shown, "it is not a regular file");
    host::OpenRequest request;
    request.no_wait = true;
    request.denies_writing = true;
    host::Result<std::unique_ptr<host::File>> opened = host_files.open(host_path, request);
    if (!opened.ok())
        return refused(shown, opened.error().text());
    ImageDrive drive;
    drive.image_file = std::move(opened.value());
    const host::Result<host::FileStatus> status = drive.image_file->status();
    if (!status.ok())
        return refused(shown, status.error().text());
    if (!status.value().is_regular())
        return refused(shown, "it is not a regular file");
    if (!drive.image_file->try_lock(host::FileLock::shared))
        return refused(shown, "another program has it open for writing");
    drive.image_status = status.value();

    auto source = std::make_unique<HostFileSource>(*drive.image_file, status.value().size_bytes);
    disk_image::ImageOpening image = disk_image::open_image(std::move(source), disk_image::container_of(host_path));
    if (!image.ok())
        return refused(shown, image.refusal);
    // The image's identity on the host keeps its files apart from every
    // other file: the host's volume and index mixed into one number.
    const host::FileIdentity& identity = status.value().identity;
    const std::uint64_t volume = kImageVolumeMark | ((identity.volume * 0x9E37'79B9'7F4A'7C15ULL) ^ identity.index);
    drive.files = std::make_unique<ImageFileSystem>(std::move(image.image), volume);
    return drive;
}

}  // namespace image_drive
