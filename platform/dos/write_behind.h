// What a disk cache holds back of one file open for writing: the program's
// writes gathered in one buffer and handed to the host in one call, behind
// space that the host has reserved for them. A run of writes goes out in
// blocks that end where the file's blocks of kBufferBytes end, the bytes
// after such an end kept for the next block, so that the host writes whole
// pages into the file, in the pieces that it reads and writes fastest.
//
// A write is gathered only where all of its bytes lie in space already
// reserved for the file (reserved without changing the file's size, ahead
// of the writes in steps that grow from 128 KiB to 1 MiB, so that a small
// file takes little) and below every limit known by arithmetic: the
// caller's (a DOS file's 4 GiB - 1, the disk's free space as set) and the
// process's file size limit. Writing the buffer out later then cannot meet a
// full disk. A write that cannot be gathered goes straight through after the
// buffer has been written out, so that a full disk comes back short at the
// very byte it would without the cache.
//
// Only file systems that keep a reservation for the writes into it reserve
// (host::File::keeps_reservations); on the others every write goes through.
//
// A write-out that fails keeps its host error, which the caller reports at
// the program's next call on the file, and where the bytes it stored end.
// Reserved space that was not used is given back (the file cut to its own
// length) after a reservation that failed and at close.
//
// When the process ends by a signal that it leaves at its default action, or
// by a fatal one, every buffer is written out first and what is reserved
// past the file's end given back (emergency_actions.h); only SIGKILL, which
// no process can catch, can leave the last buffer unwritten and the space
// reserved.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "bytes/page_buffer.h"
#include "platform/host/host_result.h"

namespace host {
class File;
}

namespace dos {

class WriteBehind {
public:
    // 128 KiB: the same block as the read cache's, so that a host write
    // moves as much as a host read.
    static constexpr std::size_t kBufferBytes = std::size_t{128} << 10;
    // A run reaches at most a write of kBufferBytes past a block's end
    // before that block goes out.
    static constexpr std::size_t kRunBytes = 2 * kBufferBytes;
    static constexpr std::uint64_t kFirstReservation = kBufferBytes;
    static constexpr std::uint64_t kLargestReservation = std::uint64_t{1} << 20;

    // file: a regular file open for writing, which stays open while this
    // lives; size_limit: the process's file size limit. Gathers nothing
    // where the file's file system keeps no reservations.
    WriteBehind(host::File& file, std::uint64_t size_limit);
    // Does not write the buffer out: the owner does that first.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Takes the count bytes to be written at position where they lie below
    // limit_end (at most 4 GiB - 1) and in reserved space, reserving more
    // first where they do not. Where it does not take them, it has written
    // the buffer out and the caller writes them itself.
    bool gather(std::uint64_t position, const void* bytes, std::size_t count, std::uint64_t limit_end);
    // Hands the gathered bytes to the host.
    void write_out();
    // Cuts the file to its own length, which frees what is reserved past it.
    void give_back();

    // Where the gathered bytes end in the file; 0 when none are gathered.
    std::uint64_t gathered_end() const { return m_length == 0 ? 0 : m_start + m_length; }
    // The host error of a write-out that failed since the last call, or 0;
    // error() looks without taking it.
    int error() const { return m_error; }
    int take_error();
    // Where the bytes that the failed write-out stored end in the file.
    std::uint64_t failed_at() const { return m_failed_at; }

    // Writes the buffer out as the process ends, from a signal handler,
    // perhaps on another thread than the program's, and gives back what is
    // reserved past the file's end.
    void write_out_at_end() const;

private:
    // m_start, m_length and m_place as one word for the end of the
    // process: the start in the low 32 bits, the length (up to kRunBytes)
    // in the next kLengthBits, the place above them.
    static constexpr unsigned kLengthShift = 32;
    static constexpr unsigned kLengthBits = 19;
    static constexpr unsigned kPlaceShift = kLengthShift + kLengthBits;
    static_assert(kRunBytes < (std::size_t{1} << kLengthBits));
    // The place that says the run's bytes lie at m_moving_from, where the
    // bytes kept past a block's end wait to move to the buffer's start.
    static constexpr std::size_t kMovingPlace = (std::size_t{1} << (64 - kPlaceShift)) - 1;
    static_assert(pages::kPageBytes + pages::kCopyBand < kMovingPlace);

    bool reserve(std::uint64_t position, std::uint64_t end, std::uint64_t limit_end);
    // Whether the run has reached the end of the file's block of
    // kBufferBytes that it started in.
    bool reaches_block_end() const { return m_start % kBufferBytes + m_length >= kBufferBytes; }
    // Hands the host the run up to its block's end and keeps the bytes after
    // it as the next run, which the bytes at next follow: a host write that
    // ends inside a page of the file costs the host more than one that ends
    // at a page's end (on ext4, 50 MB in 128 KiB writes 44 bytes past each
    // page took half as long again), and one of whole aligned blocks the
    // least.
    void write_out_to_block_end(const void* next);
    void keep_failure(const host::Written& written);
    void publish();
    std::uint8_t* gathered() const { return m_buffer.data() + m_place; }

    host::File& m_file;
    bool m_reserves;
    std::uint64_t m_size_limit;  // the process's file size limit
    // A run of gathered bytes starts m_place into m_buffer: at its file
    // offset's place within a page, so that the host copies it out between
    // equal places, or kCopyBand further on where the program's first bytes
    // would be copied in from 1 to kCopyBand - 1 bytes before it.
    pages::PageBuffer m_buffer;
    std::size_t m_place = 0;
    std::uint64_t m_start = 0;
    std::size_t m_length = 0;
    // Reserved space known to lie ahead: [m_reserved_from, m_reserved_to).
    std::uint64_t m_reserved_from = 0;
    std::uint64_t m_reserved_to = 0;
    std::uint64_t m_reservation_step = kFirstReservation;
    // Whether space is reserved now, for the end of the process.
    std::atomic<bool> m_holds_reservation{false};
    int m_error = 0;
    std::uint64_t m_failed_at = 0;
    // The run as one word (kLengthShift) for the end of the process.
    std::atomic<std::uint64_t> m_published{0};
    std::atomic<std::size_t> m_moving_from{0};
    int m_slot = -1;
};

}  // namespace dos
