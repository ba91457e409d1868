// Opening what an image drive is given: a raw image, or a zip holding one,
// told apart by the file's name as the user gave it.
#pragma once

#include <memory>
#include <string_view>

#include "disk_image/byte_source.h"
#include "disk_image/fat_image.h"

namespace disk_image {

enum class Container { raw, zip };

// A zip for names that end in ".imz" or ".zip", whatever their case; a raw
// image for any other.
Container container_of(std::string_view file_name);

// The image in source; for a zip, the one image inside it, inflated. A
// refusal of the image inside a zip names that image.
ImageOpening open_image(std::unique_ptr<ByteSource> source, Container container);

}  // namespace disk_image
