// The I/O limit of a streaming conversion: what reading the input and
// writing an output of a given size cost the host alone. It reads the
// input in 128 KiB host reads and, as the input goes by, writes the output
// in 128 KiB blocks (the last one shorter) of the bytes just read, doing
// nothing else with them. Its block starts a page, as the file offsets of
// its reads do, so that the host copies between equal places within a page
// (some processors copy several times slower 1 to 63 bytes apart).
//
//   io_limit INPUT OUTPUT OUTPUT_BYTES
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "bytes/page_buffer.h"

namespace {

constexpr std::size_t kBlockBytes = 128 * 1024;

[[noreturn]] void fail(const char* what, const char* path)
{
    std::fprintf(stderr, "io_limit: %s %s: %s\n", what, path, std::strerror(errno));
    std::exit(1);
}

void write_all(int fd, const std::uint8_t* bytes, std::size_t count, const char* path)
{
    while (count > 0) {
        const ssize_t written = write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write", path);
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t out_bytes = 0;
    const std::string_view size_text = argc == 4 ? argv[3] : "";
    const auto parsed = std::from_chars(size_text.data(), size_text.data() + size_text.size(), out_bytes);
    if (argc != 4 || parsed.ec != std::errc{} || parsed.ptr != size_text.data() + size_text.size()) {
        std::fprintf(stderr, "usage: io_limit INPUT OUTPUT OUTPUT_BYTES\n");
        return 2;
    }
    const int in = open(argv[1], O_RDONLY);
    if (in < 0)
        fail("cannot open", argv[1]);
    struct stat status {};
    if (fstat(in, &status) != 0)
        fail("cannot size", argv[1]);
    const auto in_bytes = static_cast<std::uint64_t>(status.st_size);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0)
        fail("cannot create", argv[2]);

    // The output owed once part of the input has been read is the same
    // share of the output; it leaves in whole blocks as it falls due.
    const pages::PageBuffer block(kBlockBytes, 0);
    std::memset(block.data(), 0, kBlockBytes);
    std::uint64_t read_total = 0;
    std::uint64_t written_total = 0;
    while (true) {
        const ssize_t got = read(in, block.data(), kBlockBytes);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot read", argv[1]);
        }
        read_total += static_cast<std::uint64_t>(got);
        const std::uint64_t owed = got == 0 ? out_bytes : out_bytes * read_total / (in_bytes ? in_bytes : 1);
        while (owed - written_total >= kBlockBytes || (got == 0 && owed > written_total)) {
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, owed - written_total));
            write_all(out, block.data(), count, argv[2]);
            written_total += count;
        }
        if (got == 0)
            break;
    }
    if (close(out) != 0)
        fail("cannot close", argv[2]);
    close(in);
    return 0;
}
