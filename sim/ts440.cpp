/*
 * Plays the transceiver at the far end of a serial line, on a clock that the caller supplies.
 * Characters given to receive are gathered up to a semicolon and passed to hear, which logs the
 * command and has obey change the state or answer. Answers go through send, which gives each
 * character the time it is due and queues it until takeOutput asks for that time. The latest time
 * seen never goes back, and reports due by then are queued before new input is handled. Settings
 * for refusals, lost or garbled characters and slow lines act on this same path. A separate loader
 * fills a state's memory channels from a memory file.
 */
#include "sim/ts440.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace quindle::sim {
namespace {

// Longer than any command the set knows (a memory write is 24 characters).
constexpr std::size_t kLongestCommand = 40;
// Unsolicited replies made up for at most, when time jumps ahead.
constexpr Micros kUnsolicitedBacklog = 16;
// A shorter period asked for is raised to this, which bounds how many reports a stretch of time
// can produce.
constexpr Micros kShortestUnsolicitedPeriod = 1000;
constexpr std::size_t kMemoryImageRecord = 17;
constexpr std::size_t kMemoryImageRecords = 110;

// Fills from the right and stops at the width, so digits(7, 2) gives 07 and digits(12345, 4) gives
// 2345, the high digit lost. A negative value comes out as all zeros, so callers take the sign off
// first.
std::string digits(long long value, int width) {
  std::string text(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0 && value > 0; --i) {
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return text;
}

// Empty text is not a number, so it is refused along with any other character.
bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks nothing: the text must have passed allDigits, and the eleven digits of a frequency, the
// longest text given to it, fit easily.
long long number(std::string_view text) {
  long long value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

char bit(bool on) {
  return on ? '1' : '0';
}

// A different printable character for every printable one, so that a
// garbled reply differs from the true one at every position.
char garbled(char c) {
  // Moves each of the 95 printable characters on by 47 places, wrapping round, so none maps to
  // itself. A semicolon becomes j, so a garbled reply loses its terminator as well.
  if (c >= 32 && c <= 126) return static_cast<char>(32 + (c - 32 + 47) % 95);
  return '#';
}

// Only split channels have a transmit half of their own. Side 1 of any other channel gives the
// receive half, so a caller about to write must refuse that case first.
MemoryHalf& halfOf(RadioState& state, int side, int channel) {
  MemoryChannel& slot = state.memory[static_cast<std::size_t>(channel)];
  return side == 1 && channel >= kFirstSplitChannel ? slot.transmit : slot.receive;
}

const MemoryHalf& halfOf(const RadioState& state, int side, int channel) {
  const MemoryChannel& slot = state.memory[static_cast<std::size_t>(channel)];
  return side == 1 && channel >= kFirstSplitChannel ? slot.transmit : slot.receive;
}

}  // namespace

// Modes are the numbers modeFromText gives, so 2 is USB and 5 is AM. Channel 90 has halves 30 kHz
// apart, so a mix-up of the two sides shows.
RadioState defaultStartState() {
  RadioState state;
  state.memory[0].receive = {14'230'000, 2, '0'};  // SSTV calling
  state.memory[1].receive = {7'074'000, 2, '0'};   // FT8
  state.memory[2].receive = {10'000'000, 5, '0'};  // WWV
  state.memory[5].receive = {3'985'000, 1, '1'};   // locked out of scans
  state.memory[90].receive = {14'195'000, 2, '0'};
  state.memory[90].transmit = {14'225'000, 2, '0'};
  return state;
}

Ts440::Ts440(RadioState start) : state_(std::move(start)) {}

Micros Ts440::pacedTime(std::size_t count) {
  // Ten bits a character at 4800 baud, rounded up to the microsecond so that
  // a character is never early.
  const auto bits = static_cast<Micros>(count) * 10 * kMicrosPerSecond;
  // Adding 4799 before dividing rounds up: one character takes 2084 microseconds, not 2083.
  // Callers pass the count from the start of the reply, so the rounding does not add up: three
  // characters take 6250, not three times 2084.
  return (bits + 4799) / 4800;
}

void Ts440::setUnsolicited(Micros period) {
  if (period <= 0) {
    unsolicitedPeriod_ = 0;
    // nextEventTime reads this without looking at the period, so it has to be moved out of the way
    // when reports are turned off.
    nextUnsolicited_ = kNoDeadline;
    return;
  }
  unsolicitedPeriod_ = std::max(period, kShortestUnsolicitedPeriod);
  // The first report comes one full period after the latest time seen, not at once.
  nextUnsolicited_ = latest_ + unsolicitedPeriod_;
}

// With 3, every third command is refused as busy; 0 or less turns this off. The count starts
// afresh with each call.
void Ts440::setBusy(int every) {
  busyEvery_ = std::max(every, 0);
  commandsSinceBusy_ = 0;
}

// Counts single characters, not replies; 0 or less turns it off.
void Ts440::setDrop(int every) {
  dropEvery_ = std::max(every, 0);
  sentSinceDrop_ = 0;
}

void Ts440::advanceTo(Micros t) {
  latest_ = std::max(latest_, t);
  // The division below needs a period other than zero.
  if (unsolicitedPeriod_ == 0) return;
  if (nextUnsolicited_ <= latest_) {
    // Skipping whole periods keeps the reports on their original beat. With a period of 1000, the
    // next due at 1000 and time now 100000, 99 periods are missed and 83 are skipped, so reports
    // go out from 84000 to 100000.
    Micros missed = (latest_ - nextUnsolicited_) / unsolicitedPeriod_;
    if (missed > kUnsolicitedBacklog) {
      nextUnsolicited_ += (missed - kUnsolicitedBacklog) * unsolicitedPeriod_;
    }
  }
  while (nextUnsolicited_ <= latest_) {
    // Each report is sent with the time it was due, not the present time, but describes the state
    // as it is now.
    send(informationReply(), nextUnsolicited_);
    nextUnsolicited_ += unsolicitedPeriod_;
  }
}

void Ts440::receive(std::string_view bytes, Micros at) {
  // Input cannot arrive before a time already handled. Advancing first queues the reports due by
  // then, so they show the state before this input and go ahead of its answers.
  at = std::max(at, latest_);
  advanceTo(at);
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      // When not strict, a line end vanishes even in the middle of a command, and what was
      // gathered so far is kept.
      if (!strict_) continue;
      // A bad character: the set says so and starts a new command after it.
      log_.push_back({at, std::string(1, c), false});
      send("?;", at);
      partial_.clear();
      partialOverflow_ = false;
      continue;
    }
    // Only leading blanks are dropped. A blank inside a command counts, as in MC 05, where it
    // fills the place of a digit.
    if (c == ' ' && partial_.empty() && !partialOverflow_) continue;
    if (c == ';') {
      // Added even when the command is already at its longest, because hear takes the last
      // character off as the terminator.
      partial_ += ';';
      hear(partial_, at);
      partial_.clear();
      partialOverflow_ = false;
      continue;
    }
    if (partial_.size() < kLongestCommand) {
      partial_ += c;
    } else {
      // The excess is dropped but remembered, so that hear refuses the command and does not obey
      // its first part.
      partialOverflow_ = true;
    }
  }
}

std::string Ts440::takeOutput(Micros upTo) {
  advanceTo(upTo);
  std::string due;
  // Looking at the front is enough: send never starts a reply before the line is free, so due
  // times in the queue never go down.
  while (!output_.empty() && output_.front().at <= upTo) {
    due += output_.front().c;
    output_.pop_front();
  }
  return due;
}

// Gives the earlier of the next report and the next queued character, so a caller can move time
// straight to it.
Micros Ts440::nextEventTime() const {
  Micros next = nextUnsolicited_;
  if (!output_.empty()) next = std::min(next, output_.front().at);
  return next;
}

void Ts440::hear(const std::string& command, Micros at) {
  // A busy refusal comes before obey, so the command leaves no trace in the state. It is answered
  // with ?; even when not strict, and its log entry is marked by the fourth value.
  if (busyEvery_ > 0 && ++commandsSinceBusy_ >= busyEvery_) {
    commandsSinceBusy_ = 0;
    log_.push_back({at, command, false, true});
    send("?;", at);
    return;
  }
  // Commands are matched in upper case, so md2; works as MD2; and Mw is handled just like MW. The
  // log keeps the letters as they came.
  std::string upper = command;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string body = upper.substr(0, upper.size() - 1);
  // Kept to tell whether the command really changed something: FN1 while function 1 is already in
  // use causes no report.
  const RadioState before = state_;
  const bool understood = !partialOverflow_ && obey(body, at);
  log_.push_back({at, command, understood});
  if (!understood) {
    if (strict_) send("?;", at);
    return;
  }
  // "AI1" reports by itself, at once.
  if (body != "AI1" && state_.autoInformation && !(state_ == before)) {
    send(informationReply(), at);
  }
}

// Takes the command in upper case without its semicolon. Each path that returns false does so
// before it changes the state, so a refused command leaves everything as it was; new commands must
// keep to that.
bool Ts440::obey(const std::string& body, Micros at) {
  RadioState& s = state_;
  if (body == "IF") {
    send(informationReply(), at);
  } else if (body == "FA" || body == "FB") {
    send(frequencyReply(body[1] == 'A' ? 0 : 1), at);
  } else if (body == "ID") {
    send("ID004;", at);
  } else if (body == "AI0" || body == "AI1") {
    s.autoInformation = body[2] == '1';
    if (s.autoInformation) send(informationReply(), at);
  } else if (body == "FN0" || body == "FN1" || body == "FN2") {
    s.function = body[2] - '0';
  } else if (body == "SP0" || body == "SP1") {
    s.split = body[2] == '1';
  } else if (body == "RT0" || body == "RT1") {
    s.rit = body[2] == '1';
  } else if (body == "XT0" || body == "XT1") {
    s.xit = body[2] == '1';
  } else if (body == "RC") {
    s.offset = 0;
  } else if (body == "RD") {
    s.offset = std::max(s.offset - kOffsetStep, -kOffsetLimit);
  } else if (body == "RU") {
    s.offset = std::min(s.offset + kOffsetStep, kOffsetLimit);
  } else if (body == "TX" || body == "RX") {
    // Has a side effect on reports: with split on, reportedFunction names the other VFO while this
    // flag is set.
    s.transmitting = body[0] == 'T';
  } else if (body.size() == 13 && (body[1] == 'A' || body[1] == 'B') && body[0] == 'F' &&
             allDigits(std::string_view(body).substr(2))) {
    const long long hertz = number(std::string_view(body).substr(2));
    if (hertz < kLowestFrequency || hertz > kHighestFrequency) return false;
    s.vfo[body[1] == 'A' ? 0 : 1].frequency = hertz;
  } else if (body.size() == 3 && body.starts_with("MD") && body[2] >= '1' &&
             body[2] <= '0' + kHighestMode) {
    const int mode = body[2] - '0';
    // The mode goes to whatever is in use: the VFO for functions 0 and 1, otherwise the receive
    // half of the current channel.
    if (s.function < 2) {
      s.vfo[static_cast<std::size_t>(s.function)].mode = mode;
    } else {
      MemoryHalf& half = halfOf(s, 0, s.channel);
      if (half.frequency == 0) return false;  // an empty channel has no mode to change
      half.mode = mode;
    }
  } else if (body.size() == 5 && body.starts_with("MC") && (body[2] == '0' || body[2] == ' ') &&
             allDigits(std::string_view(body).substr(3))) {
    // Two digits give 0 to 99, so MC 05 and MC005 both choose channel 5. The function stays as it
    // was, so a VFO in use remains in use.
    s.channel = static_cast<int>(number(std::string_view(body).substr(3)));
  } else if (body.size() == 6 && body.starts_with("MR") && (body[2] == '0' || body[2] == '1') &&
             (body[3] == '0' || body[3] == ' ') && allDigits(std::string_view(body).substr(4))) {
    send(memoryReply(body[2] - '0', static_cast<int>(number(std::string_view(body).substr(4)))),
         at);
  } else if (body.size() == kMemoryReplyLength - 1 && body.starts_with("MW")) {
    // "MW" side x cc f11 mode lock xxxx
    const std::string_view fields(body);
    const char side = body[2];
    const std::string_view channelText = fields.substr(4, 2);
    const std::string_view frequencyText = fields.substr(6, 11);
    const char mode = body[17];
    const char lockout = body[18];
    if ((side != '0' && side != '1') || !allDigits(channelText) || !allDigits(frequencyText) ||
        mode < '0' || mode > '0' + kHighestMode || lockout < '0' || lockout > '9') {
      return false;
    }
    const int channel = static_cast<int>(number(channelText));
    // Must come before halfOf, which would hand back the receive half here and let a transmit
    // write overwrite it.
    if (side == '1' && channel < kFirstSplitChannel) return false;
    const long long hertz = number(frequencyText);
    MemoryHalf& half = halfOf(s, side - '0', channel);
    // Eleven zeros empty the channel, which also resets its mode and lock. This is tested ahead of
    // the range so that clearing is not taken for a bad frequency.
    if (hertz == 0) {
      half = MemoryHalf{};
    } else if (hertz < kLowestFrequency || hertz > kHighestFrequency) {
      return false;
    } else {
      half = MemoryHalf{hertz, mode - '0', lockout};
    }
  } else {
    return false;
  }
  return true;
}

void Ts440::send(std::string reply, Micros at) {
  if (silent_) return;
  if (garble_) {
    for (char& c : reply) c = garbled(c);
  }
  // A reply waits for both its delay and the end of the reply before it, so two replies never mix
  // on the line.
  const Micros start = std::max(at + replyDelay_, lineFreeAt_);
  Micros last = start;
  for (std::size_t i = 0; i < reply.size(); ++i) {
    // Trickle wins over pacing: at 500 the third character is due 1500 after the start. With
    // neither, the whole reply is due at once.
    if (trickle_ > 0) {
      last = start + static_cast<Micros>(i + 1) * trickle_;
    } else if (paced_) {
      last = start + pacedTime(i + 1);
    }
    // A lost character still took its time on the line.
    if (dropEvery_ > 0 && ++sentSinceDrop_ >= dropEvery_) {
      sentSinceDrop_ = 0;
      continue;
    }
    output_.push_back({reply[i], last});
  }
  lineFreeAt_ = last;
}

// Filler is blanks or zeros by setting, but its length is the same either way, so the fields after
// it do not move.
std::string Ts440::unread(std::size_t count) const {
  return std::string(count, zeros_ ? '0' : ' ');
}

int Ts440::reportedFunction() const {
  const RadioState& s = state_;
  // While transmitting in split, the other VFO is the one in use, so 0 is reported as 1 and 1 as
  // 0. Memory is reported as it is.
  if (s.function < 2 && s.split && s.transmitting) return 1 - s.function;
  return s.function;
}

// Builds 38 characters of fixed width. Readers find fields by position, such as the mode at 29, so
// a changed width would shift all that follows.
std::string Ts440::informationReply() const {
  const RadioState& s = state_;
  const int function = reportedFunction();
  long long frequency = 0;
  int mode = 0;
  if (function < 2) {
    frequency = s.vfo[static_cast<std::size_t>(function)].frequency;
    mode = s.vfo[static_cast<std::size_t>(function)].mode;
  } else {
    // A memory channel is reported by its receive half, even while transmitting on a split
    // channel.
    const MemoryHalf& half = s.memory[static_cast<std::size_t>(s.channel)].receive;
    frequency = half.frequency;
    mode = half.mode;
  }
  std::string reply = "IF";
  reply += digits(frequency, 11);
  reply += unread(5);
  // The sign is written apart because digits cannot show one: -120 gives -0120, and zero gives
  // +0000.
  reply += s.offset < 0 ? '-' : '+';
  reply += digits(s.offset < 0 ? -s.offset : s.offset, 4);
  reply += bit(s.rit);
  reply += bit(s.xit);
  reply += unread(1);
  reply += digits(s.channel, 2);
  reply += bit(s.transmitting);
  reply += static_cast<char>('0' + mode);
  reply += static_cast<char>('0' + function);
  reply += '0';
  reply += bit(s.split);
  reply += unread(4);
  reply += ';';
  return reply;
}

std::string Ts440::frequencyReply(int vfo) const {
  return std::string(vfo == 0 ? "FA" : "FB") + digits(state_.vfo[vfo == 0 ? 0 : 1].frequency, 11) +
         ";";
}

std::string Ts440::memoryReply(int side, int channel) const {
  // Keeps the index inside the memory array whatever the caller passes.
  channel = std::clamp(channel, 0, kChannelCount - 1);
  const MemoryHalf& half = halfOf(state_, side, channel);
  std::string reply = "MR";
  // The side asked for is echoed even when the channel has no transmit half and the receive half
  // is what follows.
  reply += static_cast<char>('0' + side);
  reply += unread(1);
  reply += digits(channel, 2);
  reply += digits(half.frequency, 11);
  reply += static_cast<char>('0' + half.mode);
  reply += half.lockout;
  reply += unread(4);
  reply += ';';
  return reply;
}

int modeFromText(std::string_view text) {
  std::string name;
  for (char c : text) {
    if (c != ' ') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // A mode may be given as its digit or its name. Blanks are already gone, so all-blank text
  // matches the empty first name and reads as mode 0, while an unknown name gives -1.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '0' + kHighestMode) return name[0] - '0';
  static constexpr std::string_view kNames[] = {"", "LSB", "USB", "CW", "FM", "AM", "FSK"};
  for (int mode = 0; mode <= kHighestMode; ++mode) {
    if (name == kNames[mode]) return mode;
  }
  return -1;
}

namespace {

// "MM.KKK.HH" (a leading blank for a one-digit MHz figure) in hertz; -1 when
// it does not read.
long long displayFrequency(std::string_view text) {
  if (text.size() != 9 || text[2] != '.' || text[6] != '.') return -1;
  std::string megahertz(text.substr(0, 2));
  if (megahertz[0] == ' ') megahertz[0] = '0';
  if (!allDigits(megahertz) || !allDigits(text.substr(3, 3)) || !allDigits(text.substr(7, 2))) {
    return -1;
  }
  // For 14.230.00 this is (14 * 1000 + 230) * 1000 + 0, or 14230000. The last two digits count
  // tens of hertz, so 7.074.05 with its leading blank gives 7074050.
  return (number(megahertz) * 1000 + number(text.substr(3, 3))) * 1000 +
         number(text.substr(7, 2)) * 10;
}

}  // namespace

bool loadMemoryImage(std::string_view image, RadioState& state, std::string& error) {
  if (image.size() != kMemoryImageRecord * kMemoryImageRecords) {
    error = "a memory file is 1870 bytes, this one is " + std::to_string(image.size());
    return false;
  }
  // Work is done on a copy, so a bad record halfway leaves the caller's state untouched. What is
  // not memory, such as the VFOs, is carried over unchanged.
  RadioState loaded = state;
  for (std::size_t index = 0; index < kMemoryImageRecords; ++index) {
    // In a record, the lock mark is at 3, the frequency at 4 to 12 and the mode at 14 to 16.
    const std::string_view record = image.substr(index * kMemoryImageRecord, kMemoryImageRecord);
    const long long hertz = displayFrequency(record.substr(4, 9));
    const int mode = modeFromText(record.substr(14, 3));
    if (hertz < 0 || mode < 0) {
      error =
          "record " + std::to_string(index + 1) + " does not read: \"" + std::string(record) + "\"";
      return false;
    }
    int channel = static_cast<int>(index);
    int side = 0;
    // From the first split channel on, records come in pairs, receive then transmit. With that
    // channel at 90, record index 91 is the transmit half of 90 and index 109 that of 99.
    if (index >= kFirstSplitChannel) {
      channel = kFirstSplitChannel + static_cast<int>(index - kFirstSplitChannel) / 2;
      side = static_cast<int>(index - kFirstSplitChannel) % 2;
    }
    MemoryHalf half;
    // The program loads a frequency the set cannot take as an empty channel.
    if (hertz >= kLowestFrequency && hertz <= kHighestFrequency) {
      // A dot is the lock mark; any other character there means not locked out.
      half = MemoryHalf{hertz, mode, record[3] == '.' ? '1' : '0'};
    }
    halfOf(loaded, side, channel) = half;
  }
  state = loaded;
  return true;
}

}  // namespace quindle::sim
