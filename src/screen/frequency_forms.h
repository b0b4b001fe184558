// The display form of frequencies.
//
// The transceiver speaks frequencies as 11 digits of hertz; the screen and the
// memory files show the 9-character display form MM.KKK.HH (tens and units of
// MHz with a leading zero shown as a blank, kHz, hundreds and tens of Hz).
#pragma once

#include <string>
#include <string_view>

namespace quindle {

// Characters of the display form MM.KKK.HH.
constexpr std::size_t kDisplayFrequencyLength = 9;

// Characters p to p+6 (from 1) of an 11-digit frequency inside `text` in the
// display form: p = 6 for a reply to "fa;"/"fb;", 10 for a memory reply, 4
// for a bare 11-digit text.
std::string formatFrequency(std::string_view text, int position);
// A frequency in hertz in the display form.
std::string displayFrequency(long long hertz);
// A frequency as the display form shows it: the tens of megahertz to the
// tens of hertz, the rest dropped.
long long shownHertz(long long hertz);
// Display form to 11 digits.
std::string frequencyDigits(std::string_view display);
// Adds `offsetHertz` (signed) to a display-form frequency.
std::string applyOffset(std::string_view display, int offsetHertz);

}  // namespace quindle
