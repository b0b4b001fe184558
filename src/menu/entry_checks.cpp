#include "menu/entry_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/ascii_text.h"
#include "platform/decimal_text.h"

namespace quindle {
namespace {

using namespace entry_messages;

constexpr std::string_view kDigitsAndSuffixes = "0123456789TR";
constexpr std::string_view kFrequencyCharacters = "0123456789TR.K";
constexpr std::string_view kStepCharacters = "0123456789TR-.K+";
constexpr std::string_view kFileNameRefused = ",.:;[]\\/|<>+='\"";

constexpr auto kLowestHertz = static_cast<double>(kLowestFrequency.count());
constexpr auto kHighestHertz = static_cast<double>(kHighestFrequency.count());
// The channels as the typed numbers are compared with them.
constexpr double kFirstSplitChannel = Channel::kFirstSplit;
constexpr double kLastChannel = Channel::kCount - 1;
constexpr double kLowestStep = -128;
constexpr double kHighestStep = 127;

// Rounding a product such as 8.2 x 1000000 to 16 significant digits keeps the
// binary error (8199999.999999999), and dropping the fraction then loses a
// whole hertz. Fifteen digits remove that error for every text an entry can
// hold, while a real fraction of a hertz (at most seven decimals of MHz)
// survives to be dropped.
constexpr int kSignificantDigits = 15;

bool contains(std::string_view set, char c) {
  return set.find(c) != std::string_view::npos;
}

// `value` written as with %.15g.
std::string significantText(double value) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                                    kSignificantDigits);
  if (error != std::errc()) return "0";
  return std::string(text, end);
}

// The whole part of `value` once the binary error of a decimal product is
// rounded away: 0.29 x 100 gives 29, not 28.
double wholePart(double value) {
  const std::string text = significantText(value);
  double rounded = 0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return std::floor(rounded);
}

// A number as the numeric entries take it: an optional sign, digits with at
// most one decimal point and at least one digit, and at most a "K" after it.
bool plainNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (i < text.size() && text[i] == 'K') ++i;
  return digit && i == text.size();
}

// A memory channel as the channel entries deliver it: two digits and at most
// a T or R after them, or a single hot key.
bool channelShape(const std::string& text) {
  if (text.size() == 1) return true;
  if (text.size() != 2 && text.size() != 3) return false;
  if (!isDigit(text[0]) || !isDigit(text[1])) return false;
  return text.size() == 2 || text[2] == 'T' || text[2] == 'R';
}

// The whole hertz of a frequency the entry took, once the binary error of
// the product is rounded away.
Hertz wholeHertz(double hertz) {
  return Hertz{static_cast<long long>(wholePart(hertz))};
}

// The slot a channel of the channel entries' shape names: its two digits
// and, on a split channel, the half its T or R names. Select's channels
// carry no suffix and name a channel's receive half.
std::optional<MemorySlot> slotOfChannel(const std::string& typed) {
  if (typed.size() < 2) return std::nullopt;  // a hot key
  const std::optional<Channel> channel = Channel::of((typed[0] - '0') * 10 + (typed[1] - '0'));
  if (!channel) return std::nullopt;
  return MemorySlot{*channel, channel->isSplit() && typed.size() == 3 && typed[2] == 'T'};
}

void checkChannel(EntryCheck& check, bool suffixForbidden, const std::string& currentChannel) {
  std::string text = check.result;
  if (text.size() == 1 && contains(kDigitsAndSuffixes, text[0])) text = "0" + text;
  if (text[0] == 'M') text = text == "M" ? currentChannel : currentChannel + text.back();
  if (text.empty()) {
    check.error = kOutOfRange;
    return;
  }
  const char last = text.back();
  const bool suffix = last == 'T' || last == 'R';
  const double value = leadingNumber(text, NumberForm::decimal);
  if (value >= kFirstSplitChannel && !suffix && !suffixForbidden) {
    check.error = kNoSuffix;
  } else if (suffixForbidden) {
    std::size_t first = text.find_first_of("TR");
    if (first != std::string::npos && first >= 1) check.error = kSuffixVoid;
  }
  if (value > kLastChannel) check.error = kOutOfRange;
  const std::string typed = text;
  if (suffix) {
    const double channel =
        leadingNumber(std::string_view(text).substr(0, text.size() - 1), NumberForm::decimal);
    if (channel < kFirstSplitChannel) {
      check.error = kSuffixInvalid;
    } else if (channel <= kLastChannel) {
      const MemorySlot slot{*Channel::of(static_cast<int>(channel)), last == 'T'};
      text = std::to_string(slot.index());
    }
  }
  // What passed the checks above may still be no channel at all: a T or R
  // inside the number ("9T5"), a hot key after digits ("9A"), three digits
  // ("007", or "M5" on channel 07). Handed on, these would be sent to the
  // transceiver as channel numbers.
  if (check.error.empty() && !channelShape(typed)) {
    check.error = typed.find_first_of("TR") != std::string::npos ? kSuffixInvalid : kOutOfRange;
  }
  check.result = text;
  if (check.error.empty()) check.slot = slotOfChannel(typed);
}

void checkFrequency(EntryCheck& check) {
  const std::string& text = check.result;
  const double value = leadingNumber(text, NumberForm::decimal);
  const double hertz = text.back() == 'K' ? value * 1000 : value * 1000000;
  // A text that is not a plain number ("7K050", "14T") would otherwise be
  // read up to its first letter and tune somewhere the operator did not ask.
  if (hertz < kLowestHertz || hertz > kHighestHertz || !plainNumber(text)) {
    check.error = kOutOfRange;
    return;
  }
  check.frequency = wholeHertz(hertz);
  check.result = hertzText(*check.frequency);
}

void checkStep(EntryCheck& check, const std::string& hotKeys) {
  const std::string& text = check.result;
  if (hotKeys.find(text) != std::string::npos) return;  // a hot key such as "R" or "Q"
  const double value = leadingNumber(text, NumberForm::decimal);
  const bool number = value != 0 || text.find('0') != std::string::npos;
  // Junk after the number ("5K5", "1T") is refused rather than read as a step.
  if (!number || !plainNumber(text)) {
    check.error = kOutOfRange;
    return;
  }
  double steps = 0;
  if (text.back() == 'K') {
    steps = wholePart(
        leadingNumber(std::string_view(text).substr(0, text.size() - 1), NumberForm::decimal) *
        100);
  } else {
    steps = wholePart(value / 10);
  }
  check.stepCount = static_cast<std::int16_t>(std::clamp(steps, kLowestStep, kHighestStep));
}

}  // namespace

std::string doubledHotKeys(const std::string& hotKeys) {
  if (hotKeys.size() % 2 == 0) {
    const std::string half = hotKeys.substr(0, hotKeys.size() / 2);
    if (half == asciiUpper(half) && hotKeys == half + asciiLower(half)) return hotKeys;
  }
  return asciiUpper(hotKeys) + asciiLower(hotKeys);
}

bool entryAccepts(EntryKind kind, char character, const std::string& hotKeys) {
  const bool hotKey = character != '\0' && hotKeys.find(character) != std::string::npos;
  switch (kind) {
    case EntryKind::channel:
      return isDigit(character);
    case EntryKind::hotKey:
      return hotKey;
    case EntryKind::suffixedChannel:
      return contains(kDigitsAndSuffixes, character);
    case EntryKind::hotKeyOrChannel:
      return hotKey || contains(kDigitsAndSuffixes, character);
    case EntryKind::frequency:
      return contains(kFrequencyCharacters, character);
    case EntryKind::frequencyStep:
      return hotKey || contains(kStepCharacters, character);
    case EntryKind::fileName: {
      const auto code = static_cast<unsigned char>(character);
      return code >= 33 && code <= 122 && !contains(kFileNameRefused, character);
    }
  }
  return false;
}

EntryCheck checkEntry(EntryKind kind, const std::string& buffer, const std::string& hotKeys,
                      bool suffixForbidden, const std::string& currentChannel) {
  EntryCheck check;
  check.result = buffer;
  if (buffer.empty()) return check;
  switch (kind) {
    case EntryKind::channel:
      if (buffer.size() == 1) check.result = "0" + buffer;
      break;
    case EntryKind::suffixedChannel:
    case EntryKind::hotKeyOrChannel:
      checkChannel(check, suffixForbidden, currentChannel);
      break;
    case EntryKind::frequency:
      checkFrequency(check);
      break;
    case EntryKind::frequencyStep:
      checkStep(check, hotKeys);
      break;
    case EntryKind::hotKey:
    case EntryKind::fileName:
      break;
  }
  return check;
}

}  // namespace quindle
