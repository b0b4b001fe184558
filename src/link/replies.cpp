/*
 * Turns the set's raw replies into typed values in two steps. Each parse function first has
 * hasReplyShape check the length, the letters and the characters that must be digits, and gives
 * nullopt when they do not fit. Only then does it convert, so the helpers may index and subtract
 * without checks of their own. Positions count from 1.
 */
#include "link/replies.h"

#include "platform/ascii_text.h"

namespace quindle {
namespace {

constexpr std::string_view kDigits = "0123456789";

// Character `position` (from 1) of a reply whose length has been checked.
char at(std::string_view reply, int position) {
  return reply[static_cast<std::size_t>(position - 1)];
}

// Characters `first` to `last` (from 1) of `text` are all in `allowed`.
bool allIn(std::string_view text, int first, int last, std::string_view allowed) {
  for (int position = first; position <= last; ++position) {
    if (allowed.find(at(text, position)) == std::string_view::npos) return false;
  }
  return true;
}

// Reads two characters, so the size must be checked first. Only the reply is raised to upper case;
// the letters passed in must already be.
bool startsWith(std::string_view text, char first, std::string_view seconds) {
  return asciiUpper(text[0]) == first &&
         seconds.find(asciiUpper(text[1])) != std::string_view::npos;
}

// The value of the digits `first` to `last` (from 1), checked to be digits.
long long number(std::string_view reply, int first, int last) {
  // Eleven digits reach 99,999,999,999, more than a 32-bit int holds.
  long long value = 0;
  for (int position = first; position <= last; ++position) {
    value = value * 10 + (at(reply, position) - '0');
  }
  return value;
}

// A blank or other character gives nullopt, which keeps "not told" apart from "off".
std::optional<bool> flag(char c) {
  if (c == '1') return true;
  if (c == '0') return false;
  return std::nullopt;
}

}  // namespace

// The size test comes first in each case, and && stops there, so no position past the end is read.
// Positions left out, such as 24, 25 and 29 of a report, may hold anything.
bool hasReplyShape(std::string_view reply, ReplyShape shape) {
  switch (shape) {
    case ReplyShape::information:
      return reply.size() == kInformationReplyLength && startsWith(reply, 'I', "F") &&
             allIn(reply, 3, 13, kDigits) && allIn(reply, 19, 19, "+-") &&
             allIn(reply, 20, 23, kDigits) && allIn(reply, 27, 28, kDigits) &&
             allIn(reply, 30, 30, "0123456") && allIn(reply, 31, 31, "012") &&
             allIn(reply, 33, 33, "01") && reply.back() == ';';
    case ReplyShape::frequency:
      return reply.size() == kFrequencyReplyLength && startsWith(reply, 'F', "AB") &&
             allIn(reply, 3, 13, kDigits) && reply.back() == ';';
    case ReplyShape::memory:
      return reply.size() == kMemoryReplyLength && startsWith(reply, 'M', "R") &&
             allIn(reply, 3, 3, "01") && allIn(reply, 5, 17, kDigits) &&
             allIn(reply, 18, 18, "0123456") && reply.back() == ';';
    case ReplyShape::identity:
      return reply.size() == kIdentityReplyLength && startsWith(reply, 'I', "D") &&
             allIn(reply, 3, 5, kDigits) && reply.back() == ';';
  }
  return false;
}

std::optional<InformationReport> parseInformationReport(std::string_view reply) {
  if (!hasReplyShape(reply, ReplyShape::information)) return std::nullopt;
  InformationReport report;
  report.frequencyHertz = number(reply, 3, 13);
  report.offsetNegative = at(reply, 19) == '-';
  // Four digits are at most 9999, so the int is wide enough; "-0120" becomes -120.
  const int offset = static_cast<int>(number(reply, 20, 23));
  report.offsetHertz = report.offsetNegative ? -offset : offset;
  report.rit = flag(at(reply, 24));
  report.xit = flag(at(reply, 25));
  report.memoryChannel = static_cast<int>(number(reply, 27, 28));
  report.transmitting = at(reply, 29) == '1';
  // The shape holds a mode digit 0-6 and a function digit 0-2.
  report.mode = *modeOfDigit(at(reply, 30));
  report.function = *functionOfDigit(at(reply, 31));
  report.scanning = at(reply, 32) == '1';
  report.split = at(reply, 33) == '1';
  return report;
}

std::optional<VfoReply> parseVfoReply(std::string_view reply) {
  if (!hasReplyShape(reply, ReplyShape::frequency)) return std::nullopt;
  // The shape check takes either case, so both forms of B are compared and whatever remains is A.
  const bool b = at(reply, 2) == 'B' || at(reply, 2) == 'b';
  return VfoReply{b ? Vfo::b : Vfo::a, number(reply, 3, 13)};
}

std::optional<MemoryReply> parseMemoryReply(std::string_view reply) {
  if (!hasReplyShape(reply, ReplyShape::memory)) return std::nullopt;
  MemoryReply memory;
  memory.side = at(reply, 3) - '0';
  memory.channel = static_cast<int>(number(reply, 5, 6));
  memory.hertz = number(reply, 7, 17);
  memory.mode = *modeOfDigit(at(reply, 18));
  memory.lockOut = at(reply, 19);
  // Keeps characters 4 and 20 to 23 as they came, five in all, in the order memoryWriteBack
  // expects. Offset 19 in substr is position 20.
  memory.unread.assign(1, at(reply, 4));
  memory.unread.append(reply.substr(19, 4));
  return memory;
}

}  // namespace quindle
