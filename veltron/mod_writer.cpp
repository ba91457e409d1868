/*
 * Builds a module in memory piece by piece and writes it in file order: header, patterns, samples.
 * write_module first turns each note into an Instrument, cut to the format's limit where needed,
 * and derives from it a SongNote for song_patterns. Notes, instruments and song entries share one
 * order, and the same position links a note's header entry, its pattern cells and its sample data.
 * The patterns must exist before the header, which records how many there are.
 */
#include "veltron/mod_writer.h"

#include <algorithm>
#include <cassert>

#include "bytes/big_endian.h"
#include "platform/rtl/console.h"
#include "veltron/mod_song.h"
#include "veltron/output_file.h"
#include "veltron/output_names.h"

namespace veltron {

namespace {

constexpr std::size_t kTitleBytes = 20;
constexpr std::size_t kInstrumentCount = 31;
constexpr std::size_t kInstrumentBytes = 30;
// Offsets within an instrument.
constexpr std::size_t kLengthAt = 22;
constexpr std::size_t kFinetuneAt = 24;
constexpr std::size_t kVolumeAt = 25;
constexpr std::size_t kRepeatStartAt = 26;
constexpr std::size_t kRepeatLengthAt = 28;
constexpr std::uint8_t kFinetuneMask = 0x0F;
// 20 + 31 * 30 = 950; the order list then starts at 952, the signature at 1080 and the patterns at
// 1084.
constexpr std::size_t kSongLengthAt = kTitleBytes + kInstrumentCount * kInstrumentBytes;
constexpr std::size_t kOrderAt = kSongLengthAt + 2;
constexpr std::size_t kOrderEntries = 128;
constexpr std::size_t kSignatureAt = kOrderAt + kOrderEntries;
constexpr std::size_t kHeaderBytes = kSignatureAt + 4;
constexpr std::uint8_t kRestartByte = 127;
constexpr std::uint8_t kFullVolume = 64;
constexpr std::uint16_t kNoRepeatLength = 1;
// write_checked is given its count as 16 bits, so larger buffers have to go out in pieces.
constexpr std::size_t kLargestWrite = 32768;

// An instrument as the module holds it: the .sam's words, at most
// kMaxModuleWords, and the repeat within them.
struct Instrument {
    std::int32_t data_bytes = 0;  // sample bytes after the zero word
    bool looped = false;
    std::int32_t repeat_start = 0;
    std::int32_t repeat_length = 0;
    bool cut = false;
    bool loop_lost = false;  // by the cut: less than two words of the repeat fit
};

// Copies the note's figures and shortens them if the sample with its zero word exceeds
// kMaxModuleWords. A note of 140000 data bytes has 70001 words and is cut to 131068 bytes, which
// is 65535 words.
Instrument instrument_of(const WrittenNote& note)
{
    Instrument instrument;
    instrument.data_bytes = note.record.data_length;
    instrument.looped = note.loop.looped;
    instrument.repeat_start = note.loop.repeat_start;
    instrument.repeat_length = note.loop.repeat_length;
    const std::int32_t words = 1 + instrument.data_bytes / 2;
    if (words <= kMaxModuleWords)
        return instrument;
    instrument.cut = true;
    instrument.data_bytes = 2 * (kMaxModuleWords - 1);
    if (instrument.looped) {
        // The zero word is word 0, so the last word that fits is 65534. A repeat of 3000 words
        // from word 65000 is shortened to 535. One that starts at 65534 or later is left with a
        // length of 1 or less and is dropped.
        const std::int32_t last_word = std::min(instrument.repeat_start + instrument.repeat_length - 1,
                                                kMaxModuleWords - 1);
        instrument.repeat_length = last_word - instrument.repeat_start + 1;
        instrument.looped = instrument.repeat_length >= 2;
        instrument.loop_lost = !instrument.looped;
    }
    return instrument;
}

// Longer text is cut at size, without a closing zero; after shorter text the bytes keep what they
// held, which in the header is zero.
void put_text(std::uint8_t* bytes, const std::string& text, std::size_t size)
{
    std::copy_n(text.begin(), std::min(text.size(), size), bytes);
}

void put_word(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    assert(value >= 0 && value <= 0xFFFF);
    big_endian::put_u16(&bytes[at], static_cast<std::uint16_t>(value));
}

std::vector<std::uint8_t> module_header(const std::string& base, const std::vector<ModuleNote>& notes,
                                        const std::vector<Instrument>& instruments, std::size_t pattern_count)
{
    std::vector<std::uint8_t> header(kHeaderBytes, 0);
    put_text(&header[0], base, kTitleBytes);
    std::vector<int> indexes;
    for (const ModuleNote& note : notes)
        indexes.push_back(note.index);
    const std::vector<std::string> names = module_sample_names(base, indexes);
    for (std::size_t i = 0; i < kInstrumentCount; ++i) {
        const std::size_t at = kTitleBytes + i * kInstrumentBytes;
        // Set before the check for unused slots, so that all 31 instruments carry the length that
        // means no repeat.
        put_word(header, at + kRepeatLengthAt, kNoRepeatLength);
        if (i >= instruments.size())
            continue;
        const Instrument& instrument = instruments[i];
        put_text(&header[at], names[i], kSampleNameBytes);
        put_word(header, at + kLengthAt, 1 + instrument.data_bytes / 2);
        // The mask keeps a negative finetune as a four-bit two's complement number: -3 becomes 13.
        header[at + kFinetuneAt] = static_cast<std::uint8_t>(notes[i].key.finetune & kFinetuneMask);
        header[at + kVolumeAt] = kFullVolume;
        if (instrument.looped) {
            put_word(header, at + kRepeatStartAt, instrument.repeat_start);
            put_word(header, at + kRepeatLengthAt, instrument.repeat_length);
        }
    }
    header[kSongLengthAt] = static_cast<std::uint8_t>(pattern_count);
    header[kSongLengthAt + 1] = kRestartByte;
    // Each pattern is played once, in the order in which it is stored.
    for (std::size_t p = 0; p < pattern_count; ++p)
        header[kOrderAt + p] = static_cast<std::uint8_t>(p);
    put_text(&header[kSignatureAt], "M.K.", 4);
    return header;
}

// 70000 bytes go out as 32768, 32768 and 4464; an empty buffer writes nothing.
void write_bytes(dos::Handle file, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t count = std::min(bytes.size() - done, kLargestWrite);
        write_checked(file, bytes.data() + done, static_cast<std::uint16_t>(count));
        done += count;
    }
}

// Writes exactly the words that the header announces: the zero word, then data_bytes taken from
// the note's blocks, which count from 1. For a cut note the loop ends early, with a last block
// that may be short.
void write_instrument_samples(dos::Handle file, const WrittenNote& note, const Instrument& instrument)
{
    const std::uint8_t zero_word[2] = {0, 0};
    write_checked(file, zero_word, 2);
    std::int32_t remaining = instrument.data_bytes;
    for (int k = 1; remaining > 0; ++k) {
        const std::int32_t size = std::min(remaining, kBlockBytes);
        remaining -= size;
        write_checked(file, block_data(note.record, k, size), static_cast<std::uint16_t>(size));
    }
}

// The line for a note that the module holds cut; empty for one held whole.
std::string cut_line(const std::string& note_name, const Instrument& instrument, const std::string& file_name)
{
    if (!instrument.cut)
        return "";
    const std::string line =
        "  " + note_name + ".sam is cut to " + std::to_string(kMaxModuleWords) + " words in " + file_name;
    return line + (instrument.loop_lost ? ", and its loop is lost." : ".");
}

}  // namespace

void write_module(const std::string& output_directory, const std::string& base, const std::vector<ModuleNote>& notes)
{
    assert(!notes.empty() && notes.size() <= kInstrumentCount);
    const std::string file_name = base + ".mod";
    std::vector<Instrument> instruments;
    std::vector<SongNote> song;
    for (const ModuleNote& note : notes) {
        instruments.push_back(instrument_of(note.written));
        const Instrument& instrument = instruments.back();
        // A lost loop can leave repeat_length at zero or below, so it is used just for looped
        // instruments; a negative value would turn into a huge unsigned one.
        const auto repeat_bytes = static_cast<std::uint32_t>(instrument.looped ? 2 * instrument.repeat_length : 0);
        // The 2 stands for the zero word, which sounds as part of the sample and so counts towards
        // its rows.
        song.push_back({static_cast<std::uint32_t>(2 + instrument.data_bytes), instrument.looped, repeat_bytes,
                        note.key});
    }
    const std::vector<std::uint8_t> patterns = song_patterns(song);
    const std::size_t pattern_count = patterns.size() / kPatternBytes;
    assert(pattern_count <= kOrderEntries);

    const dos::Handle file = create_output(file_name, output_directory);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::string line = cut_line(notes[i].written.name, instruments[i], file_name);
        if (!line.empty())
            rtl::console_write_line(line);
    }
    write_bytes(file, module_header(base, notes, instruments, pattern_count));
    write_bytes(file, patterns);
    // The format stores no sample offsets: a player finds each sample by adding up the lengths
    // before it, so the order and sizes here must match the header.
    for (std::size_t i = 0; i < notes.size(); ++i)
        write_instrument_samples(file, notes[i].written, instruments[i]);
    close_output(file);
}

}  // namespace veltron
