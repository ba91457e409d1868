/*
 * Offers the duration option and scripts the two key presses that it stands for. The option's
 * value test and the later conversion share one parser, so they agree on what is valid.
 */
#include "platform/run/timed_recording.h"

#include "platform/config/numbers.h"
#include "platform/pc/scan_codes.h"

namespace run {

namespace {

constexpr double kShortestSeconds = 0.1;
constexpr double kLongestSeconds = 86400;

std::optional<double> duration_seconds(const std::string& value)
{
    return config::parse_decimal(value, config::Sign::none, kShortestSeconds, kLongestSeconds);
}

}  // namespace

HostOption duration_option()
{
    return {kDurationOption,
            "press the start key at the prompt and the stop key SECONDS of recording later (0.1 to 86400)",
            "SECONDS", "seconds from 0.1 to 86400, digits with an optional fraction",
            [](const std::string& value) { return duration_seconds(value).has_value(); }};
}

void press_keys_for_duration(Session& session, const std::string& seconds)
{
    // value() throws on text that does not parse, so seconds must have passed the option's test.
    const pc::Picoseconds duration = pc::seconds_to_picoseconds(duration_seconds(seconds).value());
    pc::Board& board = session.board;
    // The flag lives in the stored callback and lets only the first keyboard wait script keys. For
    // "30", Enter comes at that moment and again 30 seconds of machine time later.
    session.bios.on_keyboard_wait([&board, duration, pressed = false]() mutable {
        if (pressed)
            return;
        pressed = true;
        const pc::Picoseconds start = board.scheduler().now();
        board.keys().script_key(start, pc::make_and_break(pc::kScanEnter));
        board.keys().script_key(start + duration, pc::make_and_break(pc::kScanEnter));
    });
}

}  // namespace run
