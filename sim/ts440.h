// A simulated Kenwood TS-440S as it appears on its computer interface: the
// commands it hears, the state they change and the replies it sends.
//
// Principles of operation
//
// The model is pure: it owns no clock and does no input or output. It is given
// the bytes that arrive on its receive line together with the time they
// arrived, and it offers its output as characters, each stamped with the time
// its last bit has left the line. A caller (the in-process serial link of the
// tests, or the ts440sim program on a pseudo-terminal) hands over what has
// arrived and takes what is due, and waits until nextEventTime().
//
// Commands end at ";" and may come in upper or lower case. Carriage returns
// and line feeds are dropped wherever they stand; blanks are dropped between
// commands (a blank inside a command, as in a memory reply written back, is
// part of it). A command longer than any the set knows is cut off and heard as
// unknown when its ";" comes.
//
// It answers queries only: "IF;" (38 characters), "FA;" and "FB;" (14), the
// memory read "MR" n x cc ";" (24) and "ID;" ("ID004;"). Set commands and
// anything it does not know (a wrong argument, a frequency out of range) get
// no answer; an unknown or refused command changes nothing.
//
// Strict, as the real set: a carriage return or a line feed is a bad
// character. Each one is answered "?;" at once and throws away the command it
// came in the middle of (what follows is heard as a command of its own), and
// every command it does not know gets "?;" too. Blanks between commands are
// still dropped: whether the set takes them as bad characters is not known.
//
// Information reply, by character position from 1:
//
//    1-2   "IF"
//    3-13  frequency in hertz, 11 digits, of the source in use (VFO A, VFO B
//          or the receive half of the current memory channel); the RIT/XIT
//          offset is not included
//   14-18  five blanks, or "00000" when the unread positions are zeros
//   19-23  RIT/XIT offset in hertz: sign ("+" for zero) and four digits
//   24     RIT "1" on / "0" off
//   25     XIT "1" on / "0" off
//   26     a blank, or "0" when the unread positions are zeros
//   27-28  current memory channel
//   29     "1" while transmitting
//   30     mode digit of the source in use
//   31     function: "0" VFO A, "1" VFO B, "2" memory
//   32     "0" (the set's scan is never running)
//   33     split "1" / "0"
//   34-37  four blanks, or "0000" when the unread positions are zeros
//   38     ";"
//
// Memory reply: 1-2 "MR", 3 side (0 receive, 1 transmit), 4 a blank or "0",
// 5-6 channel, 7-17 frequency, 18 mode digit, 19 lock-out digit ("0" not
// locked out of scanning), 20-23 four blanks or "0000", 24 ";". An empty
// channel reads with eleven zeros and mode "0". Channels 00-89 have one
// content, which either side reads; channels 90-99 hold a receive and a
// transmit half.
//
// Memory write "MW" n x cc f11 m L xxxx ";" (24 characters, any case, so that
// a memory reply with its second character made "w" or "W" writes the channel
// back): x and xxxx are not looked at, L is the lock-out digit. A frequency of
// zero empties the half. Side 1 on a channel below 90 names no half and is
// refused.
//
// Mode digits: 0 none (empty channel), 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 FSK.
// VFO frequencies are 30 000 to 29 999 999 Hz. The offset moves in steps of
// 10 Hz and stops at -9990 and +9990 Hz.
//
// Automatic information: while it is on, every command that changes the state
// is followed by an information reply, and "AI1;" is answered by one at once
// (also when it was on already), so a program that switches it on always
// learns the state.
//
// Transmitting with split on VFO A (or B), the set shows the transmit VFO, and
// its information reply names it the same way: the frequency, mode and
// function digit are those of the other VFO for as long as it transmits. "FA;"
// and "FB;" answer as always; from memory nothing changes.
//
// Output timing: with pacing on, characters leave back to back at 4800 baud,
// ten bits each (a 38-character reply takes 79.2 ms); without it a reply is
// due all at once. A reply starts the reply delay after the command's ";"
// arrived, or when the line has finished the previous one.
//
// Faults, each switched on and off at any time: silent (hears and obeys but
// sends nothing), trickle (every character takes the given time), garble
// (every character of a reply is replaced by a different printable one; the
// length stays), unsolicited (an information reply every given period, with
// automatic information on or off), busy (every Nth command heard, counting
// from when it is switched on and queries and unknown commands included, is
// answered "?;" and not obeyed: a refused query gets "?;" in place of its
// reply, a refused set command changes nothing and brings no report), drop
// (every Nth character sent, counting from when it is switched on, never
// arrives; its line time passes all the same, as on a line that loses it).
// At most a few periods of unsolicited replies are made up for when time
// jumps far ahead.
//
// Every command heard is logged with the time of its ";", as it was heard, and
// whether the set understood it or refused it as busy. In strict mode each
// carriage return and line feed is logged as a command of its own, not
// understood.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace quindle::sim {

constexpr int kChannelCount = 100;
constexpr int kFirstSplitChannel = 90;
constexpr long long kLowestFrequency = 30'000;
constexpr long long kHighestFrequency = 29'999'999;
constexpr int kOffsetStep = 10;
constexpr int kOffsetLimit = 9990;
constexpr int kHighestMode = 6;
constexpr std::size_t kInformationReplyLength = 38;
constexpr std::size_t kFrequencyReplyLength = 14;
constexpr std::size_t kMemoryReplyLength = 24;

struct MemoryHalf {
  long long frequency = 0;  // hertz; 0 is an empty half
  int mode = 0;
  char lockout = '0';  // "0" takes part in scans, any other digit is locked out
  bool operator==(const MemoryHalf&) const = default;
};

struct MemoryChannel {
  MemoryHalf receive;   // the only content of channels 00-89
  MemoryHalf transmit;  // used by channels 90-99 only
  bool operator==(const MemoryChannel&) const = default;
};

struct Vfo {
  long long frequency = 0;
  int mode = 0;
  bool operator==(const Vfo&) const = default;
};

struct RadioState {
  int function = 0;  // 0 VFO A, 1 VFO B, 2 memory
  bool split = false;
  bool rit = false;
  bool xit = false;
  int offset = 0;  // hertz, a multiple of 10 within +-kOffsetLimit
  int channel = 0;
  bool transmitting = false;
  bool autoInformation = false;
  std::array<Vfo, 2> vfo{{{14'195'000, 2}, {7'050'000, 1}}};
  std::array<MemoryChannel, kChannelCount> memory{};
  bool operator==(const RadioState&) const = default;
};

// VFO A 14.195 MHz USB, VFO B 7.050 MHz LSB, working from VFO A, and a few
// memory channels filled (00, 01, 02, 05, 90 split).
RadioState defaultStartState();

struct HeardCommand {
  Micros at = 0;            // when its ";" arrived
  std::string text;         // as heard, with its ";"
  bool understood = false;  // obeyed
  bool busy = false;        // refused with "?;" unread: the set was busy
};

class Ts440 {
 public:
  explicit Ts440(RadioState start = defaultStartState());

  // Bytes that arrived at time `at`. Times must not go backwards; an earlier
  // time is taken as the latest one seen.
  void receive(std::string_view bytes, Micros at);
  // Removes and returns the characters whose line time is `upTo` or earlier.
  std::string takeOutput(Micros upTo);
  // Line time of the next character not yet taken, or the time of the next
  // unsolicited reply; kNoDeadline when nothing is coming.
  Micros nextEventTime() const;
  // Characters queued and not yet taken.
  std::size_t pendingOutput() const { return output_.size(); }

  const RadioState& state() const { return state_; }
  void setState(const RadioState& state) { state_ = state; }
  const std::vector<HeardCommand>& log() const { return log_; }

  // The replies as the set would send them now (without faults).
  std::string informationReply() const;
  std::string frequencyReply(int vfo) const;             // 0 A, 1 B
  std::string memoryReply(int side, int channel) const;  // side 0 receive, 1 transmit

  // Line behaviour.
  void setPaced(bool paced) { paced_ = paced; }
  bool paced() const { return paced_; }
  // Zeros instead of blanks in the reply positions the program never reads.
  void setZeros(bool zeros) { zeros_ = zeros; }
  void setReplyDelay(Micros delay) { replyDelay_ = delay < 0 ? 0 : delay; }

  // Faults.
  void setSilent(bool silent) { silent_ = silent; }
  void setTrickle(Micros perCharacter) { trickle_ = perCharacter < 0 ? 0 : perCharacter; }
  void setGarble(bool garble) { garble_ = garble; }
  // An information reply every `period` (0 stops them), the first one period
  // after the latest time seen. Periods below a millisecond are taken as one.
  void setUnsolicited(Micros period);
  // Answers "?;" to bad characters and unknown commands.
  void setStrict(bool strict) { strict_ = strict; }
  // Refuses every `every`th command heard from now on (0 or less: none).
  void setBusy(int every);
  // Loses every `every`th character sent from now on (0 or less: none).
  void setDrop(int every);

  // Time of one character at 4800 baud, ten bits, for `count` characters:
  // the radio's own replies. What arrives at the radio is timed by whoever
  // hands it over (the in-process line counts the program's commands at the
  // program's framing, 11 bits a character with two stop bits; on a
  // pseudo-terminal they come as the program writes them).
  static Micros pacedTime(std::size_t count);

 private:
  void advanceTo(Micros t);
  void hear(const std::string& command, Micros at);
  bool obey(const std::string& body, Micros at);
  void send(std::string reply, Micros at);
  std::string unread(std::size_t count) const;
  // The VFO the information reply names: while transmitting with split, the
  // transmit VFO.
  int reportedFunction() const;

  RadioState state_;
  std::vector<HeardCommand> log_;
  std::string partial_;
  bool partialOverflow_ = false;

  struct Outgoing {
    char c;
    Micros at;
  };
  std::deque<Outgoing> output_;
  Micros lineFreeAt_ = 0;
  Micros latest_ = 0;

  bool paced_ = true;
  bool zeros_ = false;
  Micros replyDelay_ = 0;
  bool silent_ = false;
  Micros trickle_ = 0;
  bool garble_ = false;
  Micros unsolicitedPeriod_ = 0;
  Micros nextUnsolicited_ = kNoDeadline;
  bool strict_ = false;
  int busyEvery_ = 0;
  int commandsSinceBusy_ = 0;
  int dropEvery_ = 0;
  int sentSinceDrop_ = 0;
};

// Mode digit of a three-letter mode name ("LSB", "usb", "CW", "CW " ...) or of
// a digit text "0"-"6"; -1 when it is neither.
int modeFromText(std::string_view text);

// Loads memory channels from a memory file image (110 records of 17 bytes:
// channel, kind, lock mark, frequency MM.KKK.HH, spare, mode name). Record r
// holds memory index r - 1: channels 00-89 at their own index, the receive
// half of channel c (90-99) at 2c - 90 and its transmit half at 2c - 89. A
// lock mark "." locks the half out of scanning. False with the reason in
// `error` when the image is not 1870 bytes or a record does not read; the
// state is then unchanged.
bool loadMemoryImage(std::string_view image, RadioState& state, std::string& error);

}  // namespace quindle::sim
