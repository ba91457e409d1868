// A small scripted ROM BIOS for running the tester in process: a text
// screen at B800h (int 10h), a queue of typed keys (int 16h) and a sound
// BIOS (int 1Ah) whose transfers end at once with the call-out on int 15h.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pellora/main_sequence.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"
#include "platform/run/session.h"
#include "tests/support/machine_settings.h"

namespace pellora_test {

// The exit code with which the fake ends a run that waits for a key when
// none is left.
inline constexpr int kKeysRanOut = 99;
inline constexpr std::uint32_t kTextScreen = pc::kTextScreenAddress;

enum class SoundHardware { dac, no_dac, stand_in };

struct Transfer {
    std::uint8_t function = 0;  // 82h record, 83h play
    std::uint32_t physical = 0;
    std::uint16_t length = 0;
    std::uint16_t divider = 0;
    std::string bytes;  // what was recorded or played
};

struct FakeBios {
    SoundHardware sound = SoundHardware::dac;
    std::uint8_t mode = 3;
    std::uint8_t row = 0, column = 0;
    std::vector<std::uint8_t> modes_set;
    std::deque<std::uint16_t> keys;
    // The text screen at every wait for a key.
    std::vector<std::string> screens;
    // Runs at every wait for a key, before the key is taken.
    std::function<void()> at_key_wait;
    std::vector<pc::Regs> sound_calls;
    std::vector<Transfer> transfers;

    // Blanks the screen and takes over the three BIOS vectors.
    void install()
    {
        fill(0x07, 0, 24, 0, 79);
        pc::machine().set_vector(0x10, pc::install_handler([this](pc::Regs& r) { video(r); }));
        pc::machine().set_vector(0x16, pc::install_handler([this](pc::Regs& r) { keyboard(r); }));
        pc::machine().set_vector(0x1A, pc::install_handler([this](pc::Regs& r) { sound_bios(r); }));
    }

    // Each character as a key with a scan code, as the keyboard BIOS gives it.
    void type(const std::string& text)
    {
        for (const char c : text)
            keys.push_back(static_cast<std::uint16_t>(0x3900 | static_cast<std::uint8_t>(c)));
    }

    static std::uint32_t cell(int r, int c) { return kTextScreen + static_cast<std::uint32_t>((r * 80 + c) * 2); }

    // One screen row without its trailing blanks.
    static std::string screen_row(int r)
    {
        std::string text;
        for (int c = 0; c < 80; ++c)
            text += static_cast<char>(pc::peek(cell(r, c)));
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    static std::string screen()
    {
        std::string text;
        for (int r = 0; r < 25; ++r)
            text += screen_row(r) + "\n";
        return text.erase(text.find_last_not_of('\n') + 1);
    }

    // How many times a text stands on the screen.
    static int count_on_screen(const std::string& text)
    {
        int count = 0;
        for (int r = 0; r < 25; ++r)
            for (std::size_t at = screen_row(r).find(text); at != std::string::npos;
                 at = screen_row(r).find(text, at + 1))
                ++count;
        return count;
    }

    // Whether the screen showed a row of exactly this text while waiting
    // for a key.
    bool showed_row(const std::string& text) const
    {
        for (const std::string& shown : screens)
            if (("\n" + shown + "\n").find("\n" + text + "\n") != std::string::npos)
                return true;
        return false;
    }

    std::vector<Transfer> of_kind(std::uint8_t function) const
    {
        std::vector<Transfer> found;
        for (const Transfer& t : transfers)
            if (t.function == function)
                found.push_back(t);
        return found;
    }

private:
    void fill(std::uint8_t attribute, int top, int bottom, int left, int right)
    {
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                pc::machine().memory().write8(cell(r, c), ' ');
                pc::machine().memory().write8(cell(r, c) + 1, attribute);
            }
    }

    void video(pc::Regs& r)
    {
        switch (r.ah()) {
        case 0x00:
            mode = r.al();
            modes_set.push_back(mode);
            fill(0x07, 0, 24, 0, 79);
            row = column = 0;
            break;
        case 0x02:
            row = r.dh();
            column = r.dl();
            break;
        case 0x03:
            r.set_dh(row);
            r.set_dl(column);
            break;
        case 0x06: {
            const int lines = r.al() == 0 ? 25 : r.al();
            for (int y = r.ch(); y <= r.dh(); ++y)
                for (int x = r.cl(); x <= r.dl(); ++x) {
                    const int from = y + lines;
                    const bool inside = from <= r.dh();
                    pc::machine().memory().write8(cell(y, x), inside ? pc::peek(cell(from, x)) : ' ');
                    pc::machine().memory().write8(cell(y, x) + 1, inside ? pc::peek(cell(from, x) + 1) : r.bh());
                }
            break;
        }
        case 0x08:
            r.set_al(pc::peek(cell(row, column)));
            r.set_ah(pc::peek(cell(row, column) + 1));
            break;
        case 0x09:
            for (int i = 0; i < r.cx && column + i < 80; ++i) {
                pc::machine().memory().write8(cell(row, column + i), r.al());
                pc::machine().memory().write8(cell(row, column + i) + 1, r.bl());
            }
            break;
        case 0x0F:
            r.set_al(mode);
            r.set_ah(80);
            r.set_bh(0);
            break;
        default:
            break;
        }
    }

    void keyboard(pc::Regs& r)
    {
        if (r.ah() != 0x00)
            return;
        screens.push_back(screen());
        if (at_key_wait)
            at_key_wait();
        if (keys.empty())
            dos::terminate(kKeysRanOut);
        r.ax = keys.front();
        keys.pop_front();
    }

    void sound_bios(pc::Regs& r)
    {
        sound_calls.push_back(r);
        if (r.ax == 0x8003 && sound == SoundHardware::stand_in)
            r.cx = 0x5353;
        if (sound != SoundHardware::dac)
            return;
        switch (r.ah()) {
        case 0x81:
            r.ax = 0x00C4;
            r.carry = false;
            break;
        case 0x82:
        case 0x83: {
            Transfer t{r.ah(), pc::FarPtr{r.es, r.bx}.physical(), r.cx, r.dx, {}};
            const auto recording = static_cast<std::uint8_t>(of_kind(0x82).size() + 1);
            for (std::uint32_t i = 0; i < t.length; ++i) {
                if (t.function == 0x82)
                    pc::machine().memory().write8(t.physical + i, static_cast<std::uint8_t>(recording * 16 + i * 7));
                t.bytes += static_cast<char>(pc::peek(t.physical + i));
            }
            transfers.push_back(t);
            call_out();
            break;
        }
        case 0x84:
            call_out();
            break;
        default:
            break;
        }
    }

    static void call_out()
    {
        pc::Regs regs;
        regs.ax = 0x91FB;
        pc::int86(0x15, regs);
    }
};

// Runs the tester as the program's entry does: to its end, then the exit
// chain.
inline dos::ProgramEnd program_main(run::Session& session)
{
    dos::ProgramEnd outcome;
    try {
        pellora::program_main("");
    } catch (const dos::ProgramEnd& end) {
        outcome = end;
    }
    return session.run_time.exit_chain.run(outcome);
}

}  // namespace pellora_test
