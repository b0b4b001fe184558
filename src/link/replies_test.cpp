// The radio's replies read into values, and the commands that send a reply
// back built from those values.
#include "link/replies.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/commands.h"

namespace quindle {
namespace {

// A report with every field set apart from the others: 14 195 120 Hz,
// offset -0125, RIT on, XIT off, channel 95, transmitting, CW, memory,
// scanning, split.
constexpr const char* kReport = "IF00014195120     -012510095132110000;";

// Position counts from 1, as the layout in replies.h does, so 1 is taken off to index. It must lie
// within the text, since nothing checks it. The text comes by value, so kReport itself stays as it
// is.
std::string with(std::string text, int position, char c) {
  text[static_cast<std::size_t>(position - 1)] = c;
  return text;
}

// The length is asserted first because every later value is read by its position: one character
// more or less would shift them all. Channel 95 stands at 27-28, mode digit 3 gives CW and
// function digit 2 gives memory.
TEST(RepliesTest, EveryFieldOfAReport) {
  ASSERT_EQ(std::string(kReport).size(), 38u);
  const std::optional<InformationReport> r = parseInformationReport(kReport);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->frequencyHertz, 14'195'120);
  EXPECT_EQ(r->offsetHertz, -125);
  EXPECT_TRUE(r->offsetNegative);
  EXPECT_EQ(r->rit, true);
  EXPECT_EQ(r->xit, false);
  EXPECT_EQ(r->memoryChannel, 95);
  EXPECT_TRUE(r->transmitting);
  EXPECT_EQ(r->mode, Mode::cw);
  EXPECT_EQ(r->function, Function::memory);
  EXPECT_TRUE(r->scanning);
  EXPECT_TRUE(r->split);
}

// One character changed at a time: what the report then says, or that it
// is refused.
TEST(RepliesTest, EachPlaceOfAReportAndItsEdgeDigits) {
  // A refused case carries no check, as there is no report to look at. For a taken one, check
  // looks at the value the changed character should give.
  struct Case {
    const char* what;
    int position;
    char c;
    bool taken;
    std::function<bool(const InformationReport&)> check;
  };
  using R = const InformationReport&;
  // Each row changes one character of kReport. A 1 at position 3 turns 00014195120 into
  // 10014195120, more than 32 bits hold. A 0 at 27 turns channel 95 into 05, and a 9 at 28 turns
  // it into 99. RIT and XIT take any character and are then absent, while a split of 2 or a
  // function of 3 refuses the whole report.
  const Case cases[] = {
      {"plus sign", 19, '+', true, [](R r) { return r.offsetHertz == 125 && !r.offsetNegative; }},
      {"no sign", 19, ' ', false, nullptr},
      {"offset digit", 22, 'x', false, nullptr},
      {"frequency digit", 3, '1', true, [](R r) { return r.frequencyHertz == 10'014'195'120; }},
      {"frequency not a digit", 13, ' ', false, nullptr},
      {"RIT off", 24, '0', true, [](R r) { return r.rit == false && !r.ritOn(); }},
      {"RIT neither", 24, ' ', true, [](R r) { return !r.rit && !r.ritOn(); }},
      {"XIT on", 25, '1', true, [](R r) { return r.xit == true && r.xitOn(); }},
      {"XIT neither", 25, '7', true, [](R r) { return !r.xit; }},
      {"channel 05", 27, '0', true, [](R r) { return r.memoryChannel == 5; }},
      {"channel 99", 28, '9', true, [](R r) { return r.memoryChannel == 99; }},
      {"channel not a digit", 28, 'x', false, nullptr},
      {"receiving", 29, '0', true, [](R r) { return !r.transmitting; }},
      {"transmit neither", 29, ' ', true, [](R r) { return !r.transmitting; }},
      {"mode 0", 30, '0', true, [](R r) { return r.mode == Mode::none; }},
      {"mode 6", 30, '6', true, [](R r) { return r.mode == Mode::fsk; }},
      {"mode 7", 30, '7', false, nullptr},
      {"mode 9", 30, '9', false, nullptr},
      {"VFO A", 31, '0', true, [](R r) { return r.function == Function::vfoA; }},
      {"VFO B", 31, '1', true, [](R r) { return r.function == Function::vfoB; }},
      {"function 3", 31, '3', false, nullptr},
      {"not scanning", 32, '0', true, [](R r) { return !r.scanning; }},
      {"split off", 33, '0', true, [](R r) { return !r.split; }},
      {"split 2", 33, '2', false, nullptr},
      {"lower case", 1, 'i', true, [](R r) { return r.function == Function::memory; }},
      {"another letter", 2, 'X', false, nullptr},
      {"no terminator", 38, ' ', false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = with(kReport, c.position, c.c);
    // The shape test and the parser must agree on every row, so a reply of the right shape is one
    // that can be read.
    EXPECT_EQ(hasReplyShape(text, ReplyShape::information), c.taken);
    const std::optional<InformationReport> r = parseInformationReport(text);
    // This ends the test at a mismatch, so the empty check of a refused row is never called, which
    // would throw.
    ASSERT_EQ(r.has_value(), c.taken);
    if (r) {
      EXPECT_TRUE(c.check(*r));
    }
  }
  // The extra digit goes in behind character 20, so the text still starts with "IF" and ends with
  // ";".
  EXPECT_EQ(parseInformationReport(std::string(kReport).insert(20, "0")), std::nullopt)
      << "39 characters";
  EXPECT_EQ(parseInformationReport(std::string(kReport).substr(0, 37)), std::nullopt);
  // An int has no negative zero, so "-0000" reads as 0 and only offsetNegative keeps the sign. The
  // blanks at 34-37 also show that the unused places need not be digits.
  const std::optional<InformationReport> negativeZero =
      parseInformationReport("IF00014195120     -00000000000000    ;");
  ASSERT_TRUE(negativeZero);
  EXPECT_EQ(negativeZero->offsetHertz, 0);
  EXPECT_TRUE(negativeZero->offsetNegative) << "the sign as sent";
}

TEST(RepliesTest, VfoReplies) {
  struct Case {
    const char* text;
    std::optional<VfoReply> reply;
  };
  // The refused rows differ from a good reply by one thing each: the second letter, a digit, the
  // terminator, and the length (13 characters). Eleven nines is the largest frequency the reply
  // can carry and needs a 64-bit value.
  const Case cases[] = {
      {"FA00014195000;", VfoReply{Vfo::a, 14'195'000}},
      {"fb00007050001;", VfoReply{Vfo::b, 7'050'001}},
      {"FB99999999999;", VfoReply{Vfo::b, 99'999'999'999}},
      {"FC00014195000;", std::nullopt},
      {"FA0001419500x;", std::nullopt},
      {"FA00014195000:", std::nullopt},
      {"FA0001419500;", std::nullopt},
  };
  for (const Case& c : cases) {
    // Optionals are compared whole, so a refused row passes only when nothing was read, and a
    // taken one only when both VFO and frequency match.
    EXPECT_EQ(parseVfoReply(c.text), c.reply) << c.text;
    EXPECT_EQ(hasReplyShape(c.text, ReplyShape::frequency), c.reply.has_value()) << c.text;
  }
}

TEST(RepliesTest, MemoryRepliesAndTheirShape) {
  struct Case {
    const char* text;
    bool taken;
    int side;
    int channel;
    long long hertz;
    int mode;
    bool lockedOut;
  };
  // In the second row side 1, channel 99, mode 3 and lock-out 1 stand at positions 3, 5-6, 18 and
  // 19. The values of a refused row are only fillers.
  const Case cases[] = {
      {"MR0 950002829500020    ;", true, 0, 95, 28'295'000, 2, false},
      {"MR10990002839500031    ;", true, 1, 99, 28'395'000, 3, true},
      {"mr0000000000000000 0000;", true, 0, 0, 0, 0, true},  // any lock-out digit but "0"
      {"MR0 950002829500060    ;", true, 0, 95, 28'295'000, 6, false},
      {"MR2 950002829500020    ;", false, 0, 0, 0, 0, false},  // side 2
      {"MR0 9x0002829500020    ;", false, 0, 0, 0, 0, false},  // channel digit
      {"MR0 950002829500070    ;", false, 0, 0, 0, 0, false},  // mode 7
      {"MR0 950002829500090    ;", false, 0, 0, 0, 0, false},  // mode 9
      {"MX0 950002829500020    ;", false, 0, 0, 0, 0, false},
      {"MR0 950002829500020     ", false, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hasReplyShape(c.text, ReplyShape::memory), c.taken);
    const std::optional<MemoryReply> r = parseMemoryReply(c.text);
    ASSERT_EQ(r.has_value(), c.taken);
    // A refused row has nothing more to compare; reading r past this point would be undefined.
    if (!r) continue;
    EXPECT_EQ(r->side, c.side);
    EXPECT_EQ(r->channel, c.channel);
    EXPECT_EQ(r->hertz, c.hertz);
    // The cast holds only while the enumerators of Mode have the values of the digits the set
    // sends.
    EXPECT_EQ(r->mode, static_cast<Mode>(c.mode));
    EXPECT_EQ(r->lockedOut(), c.lockedOut);
  }
}

// A reply sent back goes out as it came, but for the command letter and the
// values changed: what the set put in the places the program does not read
// stays as it was.
TEST(RepliesTest, RepliesSentBackKeepWhatTheyDoNotChange) {
  struct Case {
    const char* reply;
    bool lockChanged;
    const char* command;
  };
  // The second row returns lock-out digit 5 and "abcd" unchanged, which is why the lock-out is
  // kept as a character and not as a bool. lockChanged decides only the case of the command's
  // second letter, "Mw" or "MW".
  const Case cases[] = {
      {"MR0 950002829500020    ;", false, "Mw0 950002829500020    ;"},
      {"MR10990002839500035abcd;", false, "Mw10990002839500035abcd;"},
      {"MR0 950002829500020    ;", true, "MW0 950002829500020    ;"},
  };
  for (const Case& c : cases) {
    // The reply is dereferenced unchecked, so each row must hold a well-formed one.
    EXPECT_EQ(commands::memoryWriteBack(*parseMemoryReply(c.reply), c.lockChanged), c.command);
  }
  // The new frequency is padded to 11 digits, 00007050000, followed by mode 1 and lock-out 1,
  // while the blank at position 4 stays. The letters are "Mw" although the lock-out differs,
  // because they follow the argument and not the value.
  MemoryReply changed = *parseMemoryReply("MR0 950002829500020    ;");
  changed.hertz = 7'050'000;
  changed.mode = Mode::lsb;
  changed.lockOut = '1';
  EXPECT_EQ(commands::memoryWriteBack(changed), "Mw0 950000705000011    ;");
  EXPECT_EQ(commands::vfoWriteBack(*parseVfoReply("FB00007050000;")), "FB00007050000;");
  EXPECT_EQ(commands::vfoWriteBack(VfoReply{Vfo::a, 14'275'001}), "FA00014275001;");
}

// The case of the letters is part of what is checked. A memory write is "mw", side, three digits
// of channel, 11 of frequency, mode, lock-out and four zeros: channel 5 goes out as 005, and the
// lock-out is 0 unless given.
TEST(RepliesTest, CommandsFromValues) {
  EXPECT_EQ(commands::writeMemory(false, 5, Hertz{7'050'000}, Mode::lsb),
            "mw000500007050000100000;");
  EXPECT_EQ(commands::writeMemory(true, 95, Hertz{28'395'000}, Mode::usb, '1'),
            "mw109500028395000210000;");
  // Clearing is a memory write with frequency, mode and lock-out all zero.
  EXPECT_EQ(commands::clearMemory(95, true), "mw109500000000000000000;");
  EXPECT_EQ(commands::memoryRead(7).command, "mr0007;");
  EXPECT_EQ(commands::memoryRead(95, true).command, "mr1095;");
  EXPECT_EQ(commands::memoryReadUpperCase(3).command, "MR0003;");
  // The flag picks upper or lower case; the channel has three digits either way.
  EXPECT_EQ(commands::selectChannel(9, true), "MC009;");
  EXPECT_EQ(commands::selectChannel(42, false), "mc042;");
  EXPECT_EQ(commands::setVfoFrequency(Vfo::b, Hertz{30'000}), "fB00000030000;");
  EXPECT_EQ(commands::setMode(Mode::fsk), "md6;");
}

}  // namespace
}  // namespace quindle
