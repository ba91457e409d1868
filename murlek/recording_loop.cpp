/*
 * Records sound into a file while two buffers take turns: the capture engine fills one and raises
 * its ready flag, and the loop writes it to disk and clears the flag. A provisional header goes
 * out before the capture starts and is overwritten once the final length is known. g_recording
 * tells the exit procedure whether a file with nothing but that header has to be deleted. An error
 * after the file's creation stops any running capture and deletes the file, while a full disk
 * keeps it.
 */
#include "murlek/recording_loop.h"

#include <algorithm>
#include <array>
#include <optional>

#include "murlek/capture_engine.h"
#include "platform/dos/dos.h"
#include "platform/rtl/host_notes.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit_chain.h"
#include "wav/wav_header.h"

namespace murlek {

namespace {

inline constexpr std::uint8_t kKeyboardRead = 0x00;
inline constexpr std::uint8_t kKeyboardStatus = 0x01;

// Both sizes stay 0 until the file's final length is known.
std::array<std::uint8_t, wav::kHeaderSize> header_for(std::uint16_t rate, std::optional<std::uint32_t> file_length)
{
    wav::WavHeader header = wav::mono_8bit_header(rate);
    if (file_length)
        wav::set_data_size(header, *file_length - static_cast<std::uint32_t>(wav::kHeaderSize));
    return wav::encode(header);
}

bool write_header(dos::Handle file, const std::array<std::uint8_t, wav::kHeaderSize>& header)
{
    // A write can succeed and still store fewer bytes, so the count is checked as well.
    const dos::Result<std::uint16_t> written = dos::write(file, header.data(), wav::kHeaderSize);
    return written.ok() && written.value() == wav::kHeaderSize;
}

bool key_waiting()
{
    pc::Regs regs;
    regs.set_ah(kKeyboardStatus);
    pc::int86(pc::kKeyboardVector, regs);
    // The BIOS status call sets the zero flag when no key is waiting, and leaves a waiting key in
    // its queue for read_key to take out.
    return !regs.zero;
}

void read_key()
{
    pc::Regs regs;
    regs.set_ah(kKeyboardRead);
    pc::int86(pc::kKeyboardVector, regs);
}

// Discards what was typed before the prompt, then waits for one key.
void wait_for_start_key()
{
    while (key_waiting())
        read_key();
    read_key();
}

const std::uint8_t* buffer_bytes(pc::FarPtr buffer)
{
    // The block is requested from the start of the segment, so its length has to cover the offset
    // as well as the buffer; the sum is made in 32 bits so that it cannot wrap at 64 KiB.
    return dos::block_bytes(buffer.segment, buffer.offset + std::uint32_t{kCaptureBufferBytes}) + buffer.offset;
}

void delete_file(dos::Handle file, const std::string& output_name)
{
    dos::close(file);
    dos::remove(output_name);
    dos::disk_reset();
}

RecordResult delete_recording(dos::Handle file, const std::string& output_name, RecordResult status)
{
    delete_file(file, output_name);
    return status;
}

// Holds its own copy of the name, because the exit procedure can run when make_recording's
// arguments are out of reach.
struct OpenRecording {
    RecordingStage stage = RecordingStage::none;
    dos::Handle file = 0;
    std::string name;
};

OpenRecording g_recording;

// An exit procedure: the program ends before the capture has started.
void discard_recording_not_begun()
{
    if (g_recording.stage != RecordingStage::not_begun)
        return;
    // Cleared before the deletion, so a second call returns at once and does not close the handle
    // again.
    g_recording.stage = RecordingStage::none;
    delete_file(g_recording.file, g_recording.name);
}

RecordResult make_recording(std::uint16_t divider, std::uint16_t rate, const CaptureBuffers& buffers,
                            const std::string& output_name, std::uint8_t drive)
{
    const dos::Result<dos::Handle> created = dos::create(output_name);
    if (!created.ok())
        return RecordResult::cannot_create;
    const dos::Handle file = created.value();
    if (dos::is_terminal(file))
        rtl::hint("{} is a terminal; murlek writes only to a file, since it goes back to complete the header",
                  output_name);
    // Filled in only after the create has succeeded, so the exit procedure finds a real handle and
    // name.
    g_recording = OpenRecording{RecordingStage::not_begun, file, output_name};
    rtl::add_exit_procedure(discard_recording_not_begun);

    // The engine reports through this local object, so the capture must be stopped before the
    // function returns; each return after start_capture has stop_capture ahead of it.
    CaptureFlags flags;
    flags.clear();
    int current = 0;
    bool stopping = false;
    RecordResult status = RecordResult::complete;

    if (!write_header(file, header_for(rate, std::nullopt)))
        return delete_recording(file, output_name, RecordResult::disk_error);

    rtl::console_write_line("Press a key to begin recording.");
    wait_for_start_key();
    // Set before the capture starts: from here on the exit procedure leaves the file alone.
    g_recording.stage = RecordingStage::under_way;
    start_capture(divider, buffers.buffer[0], buffers.buffer[1], flags);
    rtl::console_write_line("Press a key to stop recording.");

    // Can run when the capture has already been stopped, for example when writing the final buffer
    // fails, so stop_capture must allow repeated calls.
    const auto fail = [&](RecordResult result) {
        stop_capture();
        return delete_recording(file, output_name, result);
    };

    while (true) {
        while (flags.overflow == 0 && flags.ready[current] == 0)
            pc::pause();
        // Tested before the ready flag is acted on, so an overflow ends the recording even if a
        // full buffer is also waiting.
        if (flags.overflow == 1)
            return fail(RecordResult::input_overflow);

        std::uint16_t count = kCaptureBufferBytes;
        // The final buffer is usually only partly filled, so its own count replaces the full size.
        if (flags.final[current] == 1) {
            stop_capture();
            count = flags.final_count;
            stopping = true;
        }
        const std::uint8_t* bytes = buffer_bytes(buffers.buffer[current]);
        const dos::Result<std::uint16_t> written = dos::write(file, bytes, count);
        if (!written.ok())
            return fail(RecordResult::disk_error);
        if (written.value() < count) {
            stop_capture();
            status = RecordResult::disk_full;
            stopping = true;
            const std::int32_t free_bytes = dos::disk_free(drive);
            if (free_bytes == -1)
                return fail(RecordResult::disk_error);
            // What fits of the rest: from the first byte the short write did
            // not store, never more than the buffer still holds.
            const std::uint16_t stored = written.value();
            // With a count of 8000 and 7680 bytes stored, the rest is 320.
            const auto rest = static_cast<std::uint16_t>(count - stored);
            const auto room = static_cast<std::uint16_t>(free_bytes & 0xFFFF);
            if (!dos::write(file, bytes + stored, std::min(room, rest)).ok())
                return fail(RecordResult::disk_error);
        }
        // Released only now, after the disk has taken the bytes; clearing the flag earlier would
        // mark the buffer as free while it is still being written.
        flags.ready[current] = 0;
        current = 1 - current;
        if (!stopping)
            continue;

        const dos::Result<std::uint32_t> length = dos::file_size(file);
        if (!length.ok())
            return fail(RecordResult::disk_error);
        if (!dos::seek(file, 0, dos::SeekOrigin::start).ok())
            return fail(RecordResult::disk_error);
        // A file of kHeaderSize + 500 bytes gets a data size of 500. The subtraction cannot go
        // below 0, since the provisional header was written in full.
        if (!write_header(file, header_for(rate, length.value())))
            return fail(RecordResult::disk_error);
        if (!dos::close(file).ok())
            return fail(RecordResult::disk_error);
        dos::disk_reset();
        return status;
    }
}

}  // namespace

RecordResult record_to_file(std::uint16_t divider, std::uint16_t rate, const CaptureBuffers& buffers,
                            const std::string& output_name, std::uint8_t drive)
{
    const RecordResult result = make_recording(divider, rate, buffers, output_name, drive);
    // Every result passes through here, so the exit procedure has nothing left to delete once the
    // caller has its answer.
    g_recording.stage = RecordingStage::none;
    return result;
}

RecordingStage recording_stage() { return g_recording.stage; }

}  // namespace murlek
