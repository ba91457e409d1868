/*
 * Picks the way to open an image from its file name, then hands FatImage either the source itself
 * or the bytes unpacked from the zip it holds.
 */
#include "disk_image/open_image.h"

#include <algorithm>
#include <string>

#include "disk_image/zip_archive.h"

namespace disk_image {
namespace {

bool ends_with_case_free(std::string_view text, std::string_view suffix)
{
    // Only the text is folded to lower case, so the suffix must be given in lower case. The size
    // test comes first, as the subtraction would otherwise pass the text's start.
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

}  // namespace

Container container_of(std::string_view file_name)
{
    return ends_with_case_free(file_name, ".imz") || ends_with_case_free(file_name, ".zip") ? Container::zip
                                                                                             : Container::raw;
}

ImageOpening open_image(std::unique_ptr<ByteSource> source, Container container)
{
    if (container == Container::raw)
        return FatImage::open(std::move(source));
    // The archive is only borrowed here and released on return.
    Unzipping unzipped = unzip_image(*source);
    if (!unzipped.image)
        return {nullptr, unzipped.refusal};
    ImageOpening opening = FatImage::open(std::move(unzipped.image));
    if (!opening.ok())
        opening.refusal = "the image " + unzipped.file_name + " in it is refused: " + opening.refusal;
    return opening;
}

}  // namespace disk_image
