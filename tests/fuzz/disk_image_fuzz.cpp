// The image reader on any bytes: input that starts as a zip archive does
// ("PK") is opened as a zipped image, any other as a raw one. A refusal
// must say why; an image that opens is walked through every folder, each
// entry found again by its path, and every file read whole in pieces and
// once across its end. Reads from memory never fail, and never bring more
// than was asked for.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "disk_image/open_image.h"

namespace {

void read_file(const disk_image::FatImage& image, const disk_image::Entry& file)
{
    std::vector<std::uint8_t> buffer(700);
    std::uint64_t total = 0;
    while (true) {
        const disk_image::Result<std::size_t> got = image.read(file, total, buffer.data(), buffer.size());
        if (!got.ok() || got.value() > buffer.size())
            std::abort();
        if (got.value() == 0)
            break;
        total += got.value();
    }
    if (total != file.size)
        std::abort();
    const disk_image::Result<std::size_t> across = image.read(file, file.size / 2, buffer.data(), buffer.size());
    if (!across.ok() || across.value() > file.size - file.size / 2)
        std::abort();
}

void walk(const disk_image::FatImage& image)
{
    std::vector<std::vector<std::string>> folders{{}};
    while (!folders.empty()) {
        const std::vector<std::string> folder = std::move(folders.back());
        folders.pop_back();
        const disk_image::Result<std::span<const disk_image::Entry>> listing = image.list(folder);
        if (!listing.ok())
            continue;
        for (const disk_image::Entry& entry : listing.value()) {
            if (entry.name == "." || entry.name == "..") {
                std::uint8_t byte;
                if (!image.read(entry, 0, &byte, 1).ok())
                    std::abort();
                continue;
            }
            std::vector<std::string> path = folder;
            path.push_back(entry.name);
            image.find(path);
            image.spelled_path(path);
            if (entry.is_folder())
                folders.push_back(std::move(path));
            else
                read_file(image, entry);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool zipped = size >= 2 && data[0] == 'P' && data[1] == 'K';
    auto source = std::make_unique<disk_image::MemorySource>(std::vector<std::uint8_t>(data, data + size));
    const disk_image::ImageOpening opening =
        disk_image::open_image(std::move(source), zipped ? disk_image::Container::zip : disk_image::Container::raw);
    if (!opening.ok()) {
        if (opening.refusal.empty())
            std::abort();
        return 0;
    }
    walk(*opening.image);
    return 0;
}
