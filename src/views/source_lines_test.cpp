// The source lines after a report's reads: what each line takes from the
// radio, and what a value set from the keyboard keeps.
#include "views/source_lines.h"

#include <gtest/gtest.h>

namespace quindle {
namespace {

constexpr SourceRead kNotRead = SourceRead::notRead;
constexpr SourceRead kUnchanged = SourceRead::unchanged;
constexpr SourceRead kTaken = SourceRead::taken;

// The radio on channel 95: VFO A at 14.195 MHz USB, VFO B at 7.05 MHz LSB,
// the channel's sides at 28.295 and 28.395 MHz CW.
RigStatus radioOnChannel95() {
  RigStatus rig;
  rig.memoryChannel = 95;
  rig.vfoMode[0] = Mode::usb;
  rig.vfoMode[1] = Mode::lsb;
  rig.lastVfo[0] = VfoReply{Vfo::a, 14'195'000};
  rig.lastVfo[1] = VfoReply{Vfo::b, 7'050'000};
  rig.lastMemory[0] = MemoryReply{0, 95, 28'295'000, Mode::cw};
  rig.lastMemory[1] = MemoryReply{1, 95, 28'395'000, Mode::cw};
  return rig;
}

// Lines that show something else everywhere, their radio modes those of
// `rig` so that only a change of the radio's mode rewrites a mode.
SourceLines linesShowingOtherValues(const RigStatus& rig) {
  SourceLines lines;
  for (SourceShown& shown : lines.shown) shown = SourceShown{1'000'000, Mode::am, 12};
  lines.radioMode[kSourceA] = rig.vfoMode[0];
  lines.radioMode[kSourceB] = rig.vfoMode[1];
  lines.radioMode[kSourceM] = rig.lastMemory[0]->mode;
  lines.radioMode[kSourceMT] = rig.lastMemory[1]->mode;
  return lines;
}

TEST(SourceLinesTest, EachLineTakesWhatItsReadBrought) {
  const struct {
    const char* what;
    SourceRead a, b, m, mt;
    std::string lines[4];
  } cases[] = {
      {"all taken",
       kTaken,
       kTaken,
       kTaken,
       kTaken,
       {"14.195.00 AM  12", " 7.050.00 AM  12", "28.295.00 AM  95", "28.395.00 AM  95"}},
      {"replies as before: the lines keep what they show",
       kUnchanged,
       kUnchanged,
       kUnchanged,
       kUnchanged,
       {" 1.000.00 AM  12", " 1.000.00 AM  12", " 1.000.00 AM  12", " 1.000.00 AM  12"}},
      {"an exchange failed after VFO A: the rest stays",
       kTaken,
       kNotRead,
       kNotRead,
       kNotRead,
       {"14.195.00 AM  12", " 1.000.00 AM  12", " 1.000.00 AM  12", " 1.000.00 AM  12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RigStatus rig = radioOnChannel95();
    SourceLines lines = linesShowingOtherValues(rig);
    showSourceReads(lines, rig, SourceReads{{c.a, c.b, c.m, c.mt}});
    for (int source = kSourceA; source <= kSourceMT; ++source) {
      EXPECT_EQ(sourceLineText(lines, source), c.lines[source]) << source;
    }
  }
}

TEST(SourceLinesTest, ALineTakesTheRadiosModeOnlyWhenThatChanged) {
  RigStatus rig = radioOnChannel95();
  SourceLines lines = linesShowingOtherValues(rig);
  const SourceReads unchanged{{kUnchanged, kUnchanged, kNotRead, kNotRead}};
  showSourceReads(lines, rig, unchanged);
  EXPECT_EQ(lines.shown[kSourceA].mode, Mode::am) << "the mode set from the keyboard stays";
  rig.vfoMode[0] = Mode::cw;
  showSourceReads(lines, rig, unchanged);
  EXPECT_EQ(lines.shown[kSourceA].mode, Mode::cw);
  EXPECT_EQ(lines.shown[kSourceB].mode, Mode::am);
}

}  // namespace
}  // namespace quindle
