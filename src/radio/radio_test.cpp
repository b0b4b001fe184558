/*
 * Pins the conversions between frequencies, modes, functions, channels and slots and their text or
 * numbers, including range edges and values outside them. The tests share no state, so their order
 * does not matter. The mode and slot tests loop over tables in which a row holds a value with its
 * expected forms, and check the mapping in both directions.
 */
#include <gtest/gtest.h>

#include "radio/channel.h"
#include "radio/function.h"
#include "radio/hertz.h"
#include "radio/mode.h"

namespace quindle {
namespace {

TEST(RadioTest, ElevenDigitsOfHertz) {
  EXPECT_EQ(hertzText(Hertz{14'275'005}), "00014275005");
  EXPECT_EQ(hertzText(Hertz{0}), "00000000000");
  EXPECT_EQ(hertzText(Hertz{-5}), "00000000000") << "nothing below zero";
  // Twelve digits go in, so the leading 1 drops off.
  EXPECT_EQ(hertzText(Hertz{123'456'789'012}), "23456789012") << "the last 11 digits";
}

TEST(RadioTest, TuningRangeHoldsBothEnds) {
  EXPECT_TRUE(inTuningRange(Hertz{30'000}));
  EXPECT_TRUE(inTuningRange(Hertz{29'999'999}));
  EXPECT_FALSE(inTuningRange(Hertz{29'999}));
  EXPECT_FALSE(inTuningRange(Hertz{30'000'000}));
}

TEST(RadioTest, ModeNamesDigitsAndLettersAllWays) {
  const struct {
    Mode mode;
    const char* field;
    char digit;
    char letter;
  } modes[] = {{Mode::none, "   ", '0', '\0'}, {Mode::lsb, "LSB", '1', 'L'},
               {Mode::usb, "USB", '2', 'U'},   {Mode::cw, "CW ", '3', 'C'},
               {Mode::fm, "FM ", '4', 'F'},    {Mode::am, "AM ", '5', 'A'},
               {Mode::fsk, "FSK", '6', 'R'}};
  for (const auto& m : modes) {
    EXPECT_EQ(modeField(m.mode), m.field);
    EXPECT_EQ(wireDigit(m.mode), m.digit);
    EXPECT_EQ(modeOfDigit(m.digit), m.mode);
    EXPECT_EQ(modeOfName(m.field), m.mode);
    // The row for none has no letter; looking up '\0' must fail, as checked below.
    if (m.letter != '\0') {
      EXPECT_EQ(modeOfLetter(m.letter), m.mode);
    }
  }
  EXPECT_EQ(modeLetters(), "LUCFAR");
  EXPECT_EQ(modeOfName("CW"), Mode::cw) << "the name without its field's blank";
  EXPECT_FALSE(modeOfName("SBU")) << "only whole names count";
  EXPECT_FALSE(modeOfDigit('7'));
  EXPECT_FALSE(modeOfLetter('Q'));
  EXPECT_FALSE(modeOfLetter('\0'));
}

TEST(RadioTest, FunctionDigitsAndVfos) {
  EXPECT_EQ(wireDigit(Function::memory), '2');
  EXPECT_EQ(functionOfDigit('1'), Function::vfoB);
  EXPECT_FALSE(functionOfDigit('3'));
  EXPECT_EQ(functionOf(Vfo::b), Function::vfoB);
  EXPECT_EQ(vfoOf(Function::vfoA), Vfo::a);
  EXPECT_FALSE(vfoOf(Function::memory));
}

TEST(RadioTest, ChannelsAndSlotsMapBothWays) {
  // Rows sit where the numbering changes: 89 is the last plain slot, and channel 95's transmit
  // half is 2 * 95 - 90 + 1 = 101.
  const struct {
    int channel;
    bool transmitHalf;
    int index;
  } slots[] = {{0, false, 0},  {89, false, 89}, {90, false, 90},
               {90, true, 91}, {95, true, 101}, {99, true, 109}};
  for (const auto& s : slots) {
    // The dereference needs a channel of 0-99 in the row, since of() gives nothing for others.
    const MemorySlot slot{*Channel::of(s.channel), s.transmitHalf};
    EXPECT_EQ(slot.index(), s.index) << s.channel;
    EXPECT_EQ(MemorySlot::ofIndex(s.index), slot) << s.index;
    EXPECT_EQ(memoryIndexOf(s.channel, s.transmitHalf), s.index);
  }
  EXPECT_EQ(memoryIndexOf(5, true), 5) << "a plain channel has no transmit half";
  EXPECT_EQ(memoryIndexOf(100), -1);
  EXPECT_FALSE(MemorySlot::ofIndex(110));
  EXPECT_FALSE(Channel::of(-1));
  EXPECT_FALSE(Channel::of(89)->isSplit());
  EXPECT_TRUE(Channel::of(90)->isSplit());
  // 100 is above 90 too, but of() rejects it before the split test.
  EXPECT_FALSE(isSplitChannel(100));
}

}  // namespace
}  // namespace quindle
