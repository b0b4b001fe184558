// The transceiver's replies read into values, once, as they come off the
// line. Nothing above the link reads a reply by character position.
//
// Information report (38 characters), by position from 1:
//   1-2 "IF", 3-13 frequency in hertz (11 digits), 19-23 RIT/XIT offset (sign
//   and four digits of hertz), 24 RIT, 25 XIT, 27-28 memory channel, 29 "1"
//   while transmitting, 30 mode digit, 31 function, 32 "1" while scanning,
//   33 split, 38 ";".
// VFO reply (14): "FA" or "FB", 11 digits of hertz, ";".
// Identity (6): "ID", the model's three digits ("004" for the TS-440S), ";".
// Memory reply (24): 1-2 "MR", 3 side (0 receive, 1 transmit), 5-6 channel,
//   7-17 frequency, 18 mode digit, 19 lock-out digit ("0" takes part in
//   scans, any other is locked out), 24 ";".
//
// A reply is taken only with the shape of its kind: the right length, the
// letters it starts with (in either case) and digits wherever the set sends
// them. The places the set fills with a character of its own choosing (RIT,
// XIT, transmitting, scanning, lock-out and the unused ones) are taken as
// they come.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "radio/function.h"
#include "radio/mode.h"

namespace quindle {

constexpr int kInformationReplyLength = 38;
constexpr int kFrequencyReplyLength = 14;
constexpr int kMemoryReplyLength = 24;
constexpr int kIdentityReplyLength = 6;

enum class ReplyShape {
  information,  // "IF", frequency, offset, channel, mode, function, split, ";"
  frequency,    // "FA" or "FB", 11 digits, ";"
  memory,       // "MR", side, channel, frequency, mode, ";"
  identity,     // "ID", the model's three digits, ";"
};

// Whether `reply` has the shape of its kind.
bool hasReplyShape(std::string_view reply, ReplyShape shape);

struct InformationReport {
  long long frequencyHertz = 0;
  int offsetHertz = 0;          // -9999 to 9999
  bool offsetNegative = false;  // the sign as sent: "-0000" is a negative zero
  // RIT and XIT as the report marks them: "1" on, "0" off; absent for any
  // other character (the increment line then shows "TR").
  std::optional<bool> rit;
  std::optional<bool> xit;
  int memoryChannel = 0;  // 0-99
  bool transmitting = false;
  Mode mode = Mode::none;
  Function function = Function::vfoA;
  bool scanning = false;
  bool split = false;

  bool ritOn() const { return rit.value_or(false); }
  bool xitOn() const { return xit.value_or(false); }
  bool operator==(const InformationReport&) const = default;
};

struct VfoReply {
  Vfo vfo = Vfo::a;
  long long hertz = 0;
  bool operator==(const VfoReply&) const = default;
};

struct MemoryReply {
  int side = 0;  // 0 receive, 1 transmit
  int channel = 0;
  long long hertz = 0;
  Mode mode = Mode::none;
  char lockOut = '0';  // the lock-out digit as the set sent it
  // Characters 4 and 20-23, which the program does not read: a write-back
  // returns them as they came.
  std::string unread = "     ";

  bool lockedOut() const { return lockOut != '0'; }
  bool operator==(const MemoryReply&) const = default;
};

// Each reads a reply of the set's shape; nothing for any other text.
std::optional<InformationReport> parseInformationReport(std::string_view reply);
std::optional<VfoReply> parseVfoReply(std::string_view reply);
std::optional<MemoryReply> parseMemoryReply(std::string_view reply);

}  // namespace quindle
