// Loaded into a program with LD_PRELOAD by copy_distances.sh: counts the
// program's memcpy and memmove calls of at least kLeast bytes by the
// distance of their destination from their source within a 4 KiB page,
// (dst - src) mod 4096, and writes the counts ("distance calls", one pair
// a line) to the file that COPY_PROBE_OUT names as the program ends.
// The C library's copies above a couple of KiB run as `rep movsb`, which
// some processors run several times slower at a distance of 1 to 63.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kLeast = 1024;
constexpr std::size_t kPage = 4096;

std::array<std::atomic<std::uint64_t>, kPage> g_calls{};

using Copy = void* (*)(void*, const void*, std::size_t);

Copy real(const char* name)
{
    return reinterpret_cast<Copy>(dlsym(RTLD_NEXT, name));
}

// Byte by byte, for calls made before the real routines are known: dlsym
// itself may copy.
void* slow_copy(void* dst, const void* src, std::size_t count)
{
    auto* d = static_cast<volatile std::uint8_t*>(dst);
    const auto* s = static_cast<const std::uint8_t*>(src);
    if (d < s) {
        for (std::size_t i = 0; i < count; ++i)
            d[i] = s[i];
    } else {
        for (std::size_t i = count; i > 0; --i)
            d[i - 1] = s[i - 1];
    }
    return dst;
}

void count(const void* dst, const void* src, std::size_t bytes)
{
    if (bytes >= kLeast) {
        const auto distance = (reinterpret_cast<std::uintptr_t>(dst) - reinterpret_cast<std::uintptr_t>(src)) % kPage;
        g_calls[distance].fetch_add(1, std::memory_order_relaxed);
    }
}

Copy resolved(std::atomic<Copy>& slot, std::atomic<bool>& resolving, const char* name)
{
    Copy copy = slot.load(std::memory_order_acquire);
    if (copy != nullptr)
        return copy;
    if (resolving.exchange(true))
        return slow_copy;
    copy = real(name);
    slot.store(copy, std::memory_order_release);
    return copy != nullptr ? copy : slow_copy;
}

std::atomic<Copy> g_memcpy{nullptr};
std::atomic<Copy> g_memmove{nullptr};
std::atomic<bool> g_resolving_memcpy{false};
std::atomic<bool> g_resolving_memmove{false};

struct Report {
    ~Report()
    {
        const char* path = std::getenv("COPY_PROBE_OUT");
        if (path == nullptr)
            return;
        const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return;
        for (std::size_t d = 0; d < kPage; ++d) {
            const std::uint64_t n = g_calls[d].load();
            if (n == 0)
                continue;
            char line[48];
            const int length = std::snprintf(line, sizeof line, "%zu %llu\n", d, static_cast<unsigned long long>(n));
            if (write(fd, line, static_cast<std::size_t>(length)) != length)
                break;
        }
        close(fd);
    }
} g_report;

}  // namespace

extern "C" void* memcpy(void* dst, const void* src, std::size_t bytes)
{
    count(dst, src, bytes);
    return resolved(g_memcpy, g_resolving_memcpy, "memcpy")(dst, src, bytes);
}

extern "C" void* memmove(void* dst, const void* src, std::size_t bytes)
{
    count(dst, src, bytes);
    return resolved(g_memmove, g_resolving_memmove, "memmove")(dst, src, bytes);
}
