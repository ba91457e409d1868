// What the distance between a copy's destination and its source within a
// 4 KiB page, (dst - src) mod 4096, costs on this processor: picoseconds a
// byte for the C library's memcpy, for a plain loop of 16-byte SSE2 loads
// and stores (what a copy routine that keeps clear of `rep movsb` would
// do), and for the kernel's copy out of the page cache (pread of a file
// that sits there, the distance being the buffer's from the file offset).
//
//   page_distance_bench [FILE]   (FILE: 64 MiB or more, read once first;
//                                 without it the pread rows are left out)
#include <emmintrin.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bytes/page_buffer.h"

namespace {

constexpr std::size_t kSizes[] = {1024, 4096, 16384, 131072};
constexpr std::size_t kDistances[] = {0, 1, 16, 31, 32, 48, 63, 64, 128, 2048, 4032, 4079};
constexpr std::size_t kBytesPerTiming = std::size_t{64} << 20;
constexpr int kTimings = 3;

void sse2_copy(std::uint8_t* dst, const std::uint8_t* src, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 48), d);
    }
    for (; i < count; ++i)
        dst[i] = src[i];
}

// The fastest of kTimings timings of copying kBytesPerTiming bytes in
// pieces of size, in picoseconds a byte.
template <typename Copy>
double picoseconds_a_byte(std::size_t size, Copy copy)
{
    const std::size_t pieces = kBytesPerTiming / size;
    double best = 1e30;
    for (int t = 0; t < kTimings; ++t) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t p = 0; p < pieces; ++p)
            copy(p);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best / static_cast<double>(pieces * size) * 1e12;
}

}  // namespace

int main(int argc, char** argv)
{
    const int fd = argc > 1 ? open(argv[1], O_RDONLY) : -1;
    if (argc > 1 && fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const pages::PageBuffer source(2 * pages::kPageBytes + 131072, 0);
    const pages::PageBuffer target(2 * pages::kPageBytes + 131072, 0);
    std::memset(source.data(), 1, 2 * pages::kPageBytes + 131072);
    std::memset(target.data(), 2, 2 * pages::kPageBytes + 131072);
    std::printf("picoseconds a byte by (dst - src) mod 4096\n\n| routine | bytes |");
    for (const std::size_t distance : kDistances)
        std::printf(" %zu |", distance);
    std::printf("\n|---|---|");
    for (std::size_t i = 0; i < std::size(kDistances); ++i)
        std::printf("---|");
    std::printf("\n");
    for (const char* routine : {"memcpy", "SSE2 loop", "pread"}) {
        if (std::strcmp(routine, "pread") == 0 && fd < 0)
            continue;
        for (const std::size_t size : kSizes) {
            std::printf("| %s | %zu |", routine, size);
            for (const std::size_t distance : kDistances) {
                const std::uint8_t* src = source.data() + pages::kPageBytes;
                std::uint8_t* dst = target.data() + pages::kPageBytes + distance;
                double ps = 0;
                if (std::strcmp(routine, "memcpy") == 0) {
                    ps = picoseconds_a_byte(size, [&](std::size_t) {
                        std::memcpy(dst, src, size);
                        asm volatile("" : : "r"(dst) : "memory");
                    });
                } else if (std::strcmp(routine, "SSE2 loop") == 0) {
                    ps = picoseconds_a_byte(size, [&](std::size_t) {
                        sse2_copy(dst, src, size);
                        asm volatile("" : : "r"(dst) : "memory");
                    });
                } else {
                    // File offsets at the starts of pages, in the first
                    // 64 MiB of the file.
                    const std::size_t stride = std::max(size, pages::kPageBytes);
                    ps = picoseconds_a_byte(size, [&](std::size_t p) {
                        if (pread(fd, dst, size, static_cast<off_t>(p * stride % kBytesPerTiming)) < 0)
                            std::perror("pread");
                    });
                }
                std::printf(" %.1f |", ps);
            }
            std::printf("\n");
        }
    }
    return 0;
}
