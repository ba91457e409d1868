// What the programs print on the paths that many tests take, byte for
// byte, once for all of them.
#pragma once

#include <string>

namespace test_support {

// VELTRON's banner before everything else.
inline const std::string kVeltronBanner =
    "\r\nVeltron - DeskMate .snd to Amiga .mod sample conversion program\r\n\r\n";

// MURLEK with /N at its default rate, up to the recording.
inline const std::string kMurlekUnadjusted = "Sampling rate not adjusted.\r\nRecording RIFF WAVE file at 11000Hz.\r\n";
// Its two prompts, and a whole recording so made.
inline const std::string kMurlekPrompts = "Press a key to begin recording.\r\nPress a key to stop recording.\r\n";
inline const std::string kMurlekComplete = kMurlekUnadjusted + kMurlekPrompts + "Recording complete.\r\n";

}  // namespace test_support
