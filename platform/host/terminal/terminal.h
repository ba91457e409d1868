// The host's terminal as the machine's keyboard and screen.
//
// While a Terminal lives, standard input is in raw mode: no echo, no line
// editing, no signals from typed keys (Ctrl-C is a key). Output processing
// is left on, so lines that a program writes to standard output still end
// where they should. The text screen, once shown, is drawn on the alternate
// screen of the controlling terminal, cut to the terminal's size where that
// is smaller (with one notice that it is). Both are undone when the
// Terminal ends, and also on exit(), on a fatal signal and on an ending
// signal that the program does not handle (see emergency_actions.h).
//
// A stop (stop_signals.h) gives the terminal back to the shell as the end
// does: its own modes, the main screen, the cursor shown. From then on the
// Terminal neither reads nor draws until take_back() finds the program in
// the foreground again, after it was continued.
//
// On Windows the terminal is the console, with its virtual-terminal input
// and output: keys come as the bytes a terminal sends and the screen is
// drawn with the same sequences, in UTF-8 (the console's code pages are
// set to it meanwhile). Ctrl-Break stays the console's break. Windows has
// no stops, so a Terminal there is never given back.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ansi/screen_mirror.h"
#include "platform/ansi/terminal_key.h"

namespace host {

class Terminal {
public:
    // Null when standard input is not a terminal.
    static std::unique_ptr<Terminal> open();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // To wait on (waits.h).
    int input_fd() const { return m_input_fd; }

    // Once the program has been continued after a stop, and where it is in
    // the foreground, the raw mode again: true then, and a text screen that
    // was shown is drawn whole by the next show_text_screen. Always false
    // on Windows, where nothing stops a program and lets it go on.
    bool take_back();
    // Stopped and continued, and not yet taken back (never on Windows).
    bool given_back() const { return m_given_back.load(); }
    // Whether the process may touch the terminal at fd: it is in the
    // terminal's foreground, or the terminal is not the one whose jobs the
    // shell controls (always, on Windows). Async-signal-safe.
    static bool in_foreground(int fd);
    // Whether fd is a terminal.
    static bool is_terminal(int fd);
    // Whether the terminal at fd carries out the escape sequences written
    // to it (a line's clearing): every terminal on Linux; a Windows console
    // in its virtual-terminal mode only, which a Terminal sets meanwhile.
    static bool draws_sequences(int fd);
    // Whether the terminal at fd echoes a typed Ctrl-C as "^C" in its line
    // mode (canonical, with echo of control keys; never the console, which
    // shows nothing for the Ctrl-C it turns into an event).
    // Async-signal-safe.
    static bool echoes_typed_break(int fd);
    // The terminal's width in columns; 0 where fd is none or does not say.
    static int columns(int fd);

    // What was typed, without waiting; only an ESC that may start an escape
    // sequence waits up to 50 ms for the rest of it. Nothing while the
    // terminal is given back.
    std::vector<ansi::TerminalKey> read_keys();

    // cells: 80x25 character and attribute pairs, code page 437. After the
    // terminal has been resized the screen is drawn whole again.
    void show_text_screen(const std::uint8_t* cells, int cursor_row, int cursor_column);

    // A line for standard error. While the text screen is shown on the
    // terminal that standard error writes to, it is held until the terminal
    // is put back (also by a signal that ends the program), so that it never
    // lands inside the screen; meanwhile the last one held is shown in the
    // host's own row (see show_status_row) whenever no status takes it.
    void notice(const std::string& line);

    // Whether the shown screen must be drawn whole again (the terminal was
    // resized, or taken back): the caller then shows it at once.
    bool needs_redraw() const;

    // A line of the host's own while the screen is shown: below the screen
    // where the terminal has more rows than the screen, else on a row that
    // shows nothing of the screen (see ansi/terminal_layout.h); false,
    // writing nothing, where there is none (also while given back, and
    // until a resized terminal is redrawn). Empty text takes the line away.
    bool show_status_row(const std::string& text);

    // Puts the terminal back, then writes the screen's text on it as plain
    // lines: what a program leaves on its screen stays readable after it
    // has ended, as it does on a PC. The held notices follow it.
    void restore_leaving_text(const std::uint8_t* cells);

private:
    // What open() found and took on the host: the modes to put back, and
    // the output it opened for the screen, which is closed with it. Each
    // host's file defines it.
    struct Found;
    struct FoundDeleter {
        void operator()(Found* found) const;
    };
    struct WindowSize {
        int rows = 0;
        int columns = 0;
    };

    Terminal(int input_fd, int output_fd, std::unique_ptr<Found, FoundDeleter> found);
    // The host's side. Putting the modes back is async-signal-safe.
    bool set_raw_modes();
    void put_back_modes();
    // Appends what was typed to m_pending, without waiting; whether any came.
    bool read_available();
    // The size of the terminal at fd; zeros where it does not say.
    static WindowSize window_size(int fd);

    void write_all(const std::string& bytes);
    // Holds a line for standard error while the screen is shown (true), or
    // writes it there at once.
    bool hold_notice(const std::string& line);
    // The text cut to fit one row of the terminal.
    std::string fitted_to_width(const std::string& text) const;
    void restore();
    // Before a stop, in the foreground: the terminal as it was found.
    void give_back();
    // Puts the terminal back, writes text on it, then the held notices.
    void restore_then_write(const char* text, std::size_t size);
    // A mirror for the terminal's size now; the first one that is cut gives
    // the notice.
    ansi::ScreenMirror mirror_for_size();
    static void on_emergency(void* terminal);
    static void on_stop(void* terminal);

    int m_input_fd;
    int m_output_fd;
    std::unique_ptr<Found, FoundDeleter> m_found;
    std::string m_pending;  // the start of an escape sequence
    ansi::ScreenMirror m_mirror;
    bool m_cut_noticed = false;
    // Notices held back while the screen is shown; written by restore(),
    // which may run in a signal handler, unless it comes in while a notice
    // is being added.
    std::string m_held_notices;
    // The last notice held, shown in the host's row while the screen is.
    std::string m_shown_notice;
    std::atomic<bool> m_adding_notice{false};
    std::atomic<bool> m_on_alternate_screen{false};
    std::atomic<bool> m_restored{false};
    std::atomic<bool> m_given_back{false};
    unsigned m_continues_seen = 0;
    unsigned m_resizes_seen = 0;
    bool m_redraw = false;  // the next screen is drawn whole
    int m_emergency_slot = -1;
    int m_stop_slot = -1;
};

}  // namespace host
