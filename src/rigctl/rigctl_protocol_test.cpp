// The rig-control protocol on its own: request lines answered from a state,
// in the plain and the extended forms, and what sets are handed on.
#include "rigctl/rigctl_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quindle::rigctl {
namespace {

// VFO A on 14.195 MHz USB, VFO B on 7.050 MHz LSB, memory channel 5 on
// 14.230 MHz USB; split off, receiving, RIT on at +120 Hz.
RigSnapshot listeningOnVfoA() {
  // Fields not assigned here keep their defaults, and the tables rely on that: split, transmitting
  // and xitOn are false, and memoryTransmit is 0 Hz with Mode::none.
  RigSnapshot state;
  state.vfo = Vfo::a;
  state.vfoA = {14'195'000, Mode::usb};
  state.vfoB = {7'050'000, Mode::lsb};
  state.memory = {14'230'000, Mode::usb};
  state.channel = 5;
  state.offset = 120;
  state.ritOn = true;
  return state;
}

// The callback accepts every set and leaves no trace, so this shortcut suits requests judged by
// their text alone. Tests that must know whether a set was handed on call respond() with a
// callback of their own.
Response answer(const std::string& line, const RigSnapshot& state = listeningOnVfoA(),
                const Capabilities& offered = {}) {
  return respond(parseRequest(line), state, offered, [](const SetRequest&) { return kOk; });
}

// Every row is answered from the same state and must leave the callback alone. That includes
// \set_lock_mode and "V ?", which look like sets but are answered without one.
TEST(RigctlProtocol, ReadsAreAnsweredFromTheStateInEveryForm) {
  struct Case {
    const char* line;
    const char* response;
  };
  // Some rows pin exceptions to the general response forms. A "?" list ends in a line end even
  // when the separator is ';', and "U ?" is followed by "RPRT 0" while "u ?" is not. The extended
  // \chk_vfo has neither the usual header nor a code line.
  const Case cases[] = {
      {"f", "14195000\n"},
      {"\\get_freq", "14195000\n"},
      {"m", "USB\n2200\n"},
      {"v", "VFOA\n"},
      {"t", "0\n"},
      {"s", "0\nVFOA\n"},
      {"i", "7050000\n"},  // the other VFO transmits when split is on
      {"x", "LSB\n2200\n"},
      {"k", "7050000\nLSB\n2200\n"},
      {"j", "120\n"},
      {"z", "120\n"},  // one offset for both, whether XIT is on or not
      {"u RIT", "1\n"},
      {"u XIT", "0\n"},
      {"e", "5\n"},
      {"\\get_vfo_info VFOB", "7050000\nLSB\n2200\n0\n0\n"},
      {"\\get_vfo_info currVFO", "14195000\nUSB\n2200\n0\n0\n"},
      {"\\get_lock_mode", "0\nRPRT 0\n"},  // rigctld adds the code to the plain value
      {"\\set_lock_mode 1", "RPRT 0\n"},
      {"\\get_powerstat", "1\n"},
      {"\\chk_vfo", "0\n"},
      {"  f\t", "14195000\n"},  // blanks around the command
      // A VFO before the arguments, as clients in VFO mode send it.
      {"f VFOB", "7050000\n"},
      {"f MEM", "14230000\n"},
      {"m VFOB", "LSB\n2200\n"},
      {"t VFOA", "0\n"},
      {"+f VFOB", "get_freq: VFOB\nFrequency: 7050000\nRPRT 0\n"},
      // The choices.
      {"V ?", "VFOA VFOB MEM \nRPRT 0\n"},
      {";V ?", "set_vfo: ?;VFOA VFOB MEM \nRPRT 0\n"},
      {"+V ?", "set_vfo: ?\nVFOA VFOB MEM \nRPRT 0\n"},
      {"M ?", "AM CW USB LSB RTTY FM \nRPRT 0\n"},
      {"U ?", "RIT XIT \nRPRT 0\n"},
      {"u ?", "RIT XIT \n"},
      // The extended forms.
      {"+f", "get_freq:\nFrequency: 14195000\nRPRT 0\n"},
      {"+\\get_freq", "get_freq:\nFrequency: 14195000\nRPRT 0\n"},
      {";f", "get_freq:;Frequency: 14195000;RPRT 0\n"},
      {"|m", "get_mode:|Mode: USB|Passband: 2200|RPRT 0\n"},
      {",v", "get_vfo:,VFO: VFOA,RPRT 0\n"},
      {"+t", "get_ptt:\nPTT: 0\nRPRT 0\n"},
      {"+s", "get_split_vfo:\nSplit: 0\nTX VFO: VFOA\nRPRT 0\n"},
      {"+i", "get_split_freq:\nTX Frequency: 7050000\nRPRT 0\n"},
      {"+x", "get_split_mode:\nTX Mode: LSB\nTX Passband: 2200\nRPRT 0\n"},
      {"+k",
       "get_split_freq_mode:\nTX Frequency: 7050000\nTX Mode: LSB\nTX Passband: 2200\nRPRT 0\n"},
      {"+j", "get_rit:\nRIT: 120\nRPRT 0\n"},
      {"+z", "get_xit:\nXIT: 120\nRPRT 0\n"},
      {"+u RIT", "get_func: RIT\nFunc Status: 1\nRPRT 0\n"},
      {"+e", "get_mem:\nMemory#: 5\nRPRT 0\n"},
      {"+\\get_vfo_info VFOA",
       "get_vfo_info: VFOA\nFreq: 14195000\nMode: USB\nWidth: 2200\nSplit: 0\nSatMode: 0\nRPRT "
       "0\n"},
      {"+\\get_lock_mode", "get_lock_mode:\nLocked: 0\nRPRT 0\n"},
      {"+\\set_lock_mode 0", "set_lock_mode: 0\nRPRT 0\n"},
      {"+\\get_powerstat", "get_powerstat:\nPower Status: 1\nRPRT 0\n"},
      {"+\\chk_vfo", "ChkVFO: 0\n"},
      {"", ""},  // a blank line is no request
      {"   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The text alone could not show a set handed on by mistake. The callback returns kOk, so
    // "\set_lock_mode 1" would read "RPRT 0" either way; only this flag tells the two apart.
    bool setHandedOn = false;
    const Response response =
        respond(parseRequest(c.line), listeningOnVfoA(), {}, [&](const SetRequest&) {
          setHandedOn = true;
          return kOk;
        });
    EXPECT_EQ(response.text, c.response);
    EXPECT_FALSE(response.close);
    EXPECT_FALSE(setHandedOn);
  }
}

// What the port offers, in rigctld's shape for this set's six modes and
// its sources; the same whatever the state, so asked also while the radio
// is away.
TEST(RigctlProtocol, VfoListModesAndPassbandsAreAnsweredAsRigctldListsThem) {
  // The figures are the passbands in another dress: 2200 Hz is written "2.2000 kHz", 12000 Hz
  // "12.0000 kHz", and a filter the set lacks "0.0 Hz". The lines of this block end in line ends
  // whatever separator the request chose.
  const std::string bandwidths =
      "Bandwidths:\n"
      "\tAM\tNormal: 6.0000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
      "\tCW\tNormal: 2.2000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
      "\tUSB\tNormal: 2.2000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
      "\tLSB\tNormal: 2.2000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
      "\tRTTY\tNormal: 2.2000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
      "\tFM\tNormal: 12.0000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n";
  struct Case {
    const char* line;
    std::string response;
  };
  // The separator reaches only part of an answer. With '|', \get_modes puts it after the header
  // and the mode list, but the passband block and the code line keep their line ends.
  // \get_mode_bandwidths closes with "RPRT 0" even in the plain form, and "rtty" comes back in the
  // protocol's own spelling.
  const Case cases[] = {
      {"\\get_vfo_list", "VFOA VFOB MEM \n"},
      {"+\\get_vfo_list", "get_vfo_list:\nVFOs: VFOA VFOB MEM \nRPRT 0\n"},
      {";\\get_vfo_list", "get_vfo_list:;VFOs: VFOA VFOB MEM ;RPRT 0\n"},
      {"\\get_modes", "AM CW USB LSB RTTY FM\n" + bandwidths},
      {"+\\get_modes", "get_modes:\nModes: AM CW USB LSB RTTY FM\n" + bandwidths + "RPRT 0\n"},
      {"|\\get_modes", "get_modes:|Modes: AM CW USB LSB RTTY FM|" + bandwidths + "RPRT 0\n"},
      {"\\get_mode_bandwidths USB", "Mode=USB\nNormal=2200Hz\nNarrow=0Hz\nWide=0Hz\nRPRT 0\n"},
      {"\\get_mode_bandwidths rtty", "Mode=RTTY\nNormal=2200Hz\nNarrow=0Hz\nWide=0Hz\nRPRT 0\n"},
      {"\\get_mode_bandwidths FM", "Mode=FM\nNormal=12000Hz\nNarrow=0Hz\nWide=0Hz\nRPRT 0\n"},
      {"+\\get_mode_bandwidths AM",
       "get_mode_bandwidths: AM\nMode=AM\nNormal=6000Hz\nNarrow=0Hz\nWide=0Hz\nRPRT 0\n"},
      {";\\get_mode_bandwidths CW",
       "get_mode_bandwidths: CW;Mode=CW\nNormal=2200Hz\nNarrow=0Hz\nWide=0Hz\nRPRT 0\n"},
  };
  // This state differs from the usual one in the source in use and in VFO A's mode, so an answer
  // that drew on either would no longer match the table.
  RigSnapshot onMemory = listeningOnVfoA();
  onMemory.vfo = Vfo::memory;
  onMemory.vfoA.mode = Mode::am;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Request request = parseRequest(c.line);
    // These requests must be answerable while the radio is silent, so needsTheRadio() has to let
    // them through without it. The two comparisons below then show that the state does not colour
    // the text.
    EXPECT_FALSE(needsTheRadio(request));
    EXPECT_EQ(answer(c.line).text, c.response);
    EXPECT_EQ(answer(c.line, onMemory).text, c.response);
  }
}

// Each state below starts from listeningOnVfoA() and changes only what its rows are about, so a
// failing row points at one field or one small group of fields.
TEST(RigctlProtocol, TheStateIsReportedInTheProtocolsTerms) {
  struct Case {
    const char* what;
    RigSnapshot state;
    const char* line;
    const char* response;
  };
  RigSnapshot fsk = listeningOnVfoA();
  fsk.vfoA.mode = Mode::fsk;
  RigSnapshot am = listeningOnVfoA();
  am.vfoA.mode = Mode::am;
  RigSnapshot fm = listeningOnVfoA();
  fm.vfoA.mode = Mode::fm;
  RigSnapshot onB = listeningOnVfoA();
  onB.vfo = Vfo::b;
  // Clearing the channel gives 0 Hz and Mode::none, which are reported as "None" with passband 0.
  // Split stays off, so the transmit source is the same empty channel and "i" answers 0.
  RigSnapshot emptyChannel = listeningOnVfoA();
  emptyChannel.vfo = Vfo::memory;
  emptyChannel.memory = {};
  // The snapshot does not derive split from the channel number, so both are set here. The receive
  // half stays on 14.230 MHz USB; the answer 21300000 and CW therefore proves that the transmit
  // half was read.
  RigSnapshot splitChannel = listeningOnVfoA();
  splitChannel.vfo = Vfo::memory;
  splitChannel.channel = 95;
  splitChannel.split = true;
  splitChannel.memoryTransmit = {21'300'000, Mode::cw};
  // Only the flag changes, yet the second line of "s" moves from VFOA to VFOB: with split off it
  // names the source in use, with split on the other VFO.
  RigSnapshot split = listeningOnVfoA();
  split.split = true;
  RigSnapshot transmitting = listeningOnVfoA();
  transmitting.transmitting = true;
  // RIT is off and the offset negative. Both "j" and "z" must still give -250, since they read the
  // one shared offset, and only "u" tells which function is on.
  RigSnapshot xitBelow = listeningOnVfoA();
  xitBelow.ritOn = false;
  xitBelow.xitOn = true;
  xitBelow.offset = -250;
  // The onB rows have split off, and "i" still answers 14195000, VFO A's frequency. The split
  // reads look at the VFO that would transmit, without waiting for split to be switched on.
  const Case cases[] = {
      {"FSK is RTTY", fsk, "m", "RTTY\n2200\n"},
      {"AM", am, "m", "AM\n6000\n"},
      {"FM", fm, "m", "FM\n12000\n"},
      {"working from VFO B", onB, "f", "7050000\n"},
      {"VFO A transmits from VFO B", onB, "i", "14195000\n"},
      {"an empty memory channel", emptyChannel, "+m",
       "get_mode:\nMode: None\nPassband: 0\nRPRT 0\n"},
      {"memory", emptyChannel, "v", "MEM\n"},
      {"a channel below 90 transmits on itself", emptyChannel, "i", "0\n"},
      {"a split channel", splitChannel, "s", "1\nMEM\n"},
      {"its transmit half", splitChannel, "k", "21300000\nCW\n2200\n"},
      {"split onto VFO B", split, "s", "1\nVFOB\n"},
      {"split in the VFO info", split, "\\get_vfo_info VFOA", "14195000\nUSB\n2200\n1\n0\n"},
      {"transmitting", transmitting, "t", "1\n"},
      {"XIT below", xitBelow, "z", "-250\n"},
      {"the offset stands with RIT off", xitBelow, "j", "-250\n"},
      {"RIT off", xitBelow, "u RIT", "0\n"},
      {"XIT on", xitBelow, "u XIT", "1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(answer(c.line, c.state).text, c.response);
  }
}

TEST(RigctlProtocol, RigInfoIsTheBlockRigctldPrintsWithItsCrc) {
  // The block rigctld 4.5 printed for VFO A on 14.195 MHz USB, VFO B on
  // 7.050 MHz with no mode known, split off.
  RigSnapshot state = listeningOnVfoA();
  // With no mode the VFO B line must read "Mode=None Width=0", where LSB would give a width of
  // 2200. The CRC below belongs to that wording.
  state.vfoB.mode = Mode::none;
  // With split off VFO A carries both RX=1 and TX=1. The CRC is a literal computed over the block,
  // so whoever changes the expected text above it must work out a new value too.
  const std::string block =
      "VFO=VFOA Freq=14195000 Mode=USB Width=2200 RX=1 TX=1\n"
      "VFO=VFOB Freq=7050000 Mode=None Width=0 RX=0 TX=0\n"
      "Split=0 SatMode=0\nRig=TS-440S\nApp=Hamlib\nVersion=20210506 1.0.0\nCRC=0xfb3f34d5\n";
  // The block already ends with the line end of its CRC line, and the response adds another. A
  // client therefore sees an empty line after the block, before "RPRT 0" in the extended form.
  EXPECT_EQ(answer("\\get_rig_info", state).text, block + "\n");
  EXPECT_EQ(answer("+\\get_rig_info", state).text, "get_rig_info:\n" + block + "\nRPRT 0\n");

  // Split: VFO A receives, VFO B transmits.
  state.split = true;
  // Only the part before "Rig=" is compared, which spares the test a second literal CRC. Were
  // "Rig=" absent, find() would return npos, substr() would keep the whole text and the comparison
  // would fail.
  const std::string split = answer("\\get_rig_info", state).text;
  EXPECT_EQ(split.substr(0, split.find("Rig=")),
            "VFO=VFOA Freq=14195000 Mode=USB Width=2200 RX=1 TX=0\n"
            "VFO=VFOB Freq=7050000 Mode=None Width=0 RX=0 TX=1\n"
            "Split=1 SatMode=0\n");
  // Split has changed the TX figures and the Split line, so the value for the unsplit block must
  // not turn up again.
  EXPECT_EQ(split.find("CRC=0xfb3f34d5"), std::string::npos) << "the CRC follows the block";
}

// Each row follows a set through its whole path: the line is parsed, the request reaches the
// callback once well formed, and the callback's code becomes the number after RPRT.
TEST(RigctlProtocol, SetsAreHandedOnAndAnsweredWithTheirCode) {
  using Kind = SetRequest::Kind;
  struct Case {
    const char* line;
    int outcome;  // what the program made of the set
    const char* response;
    SetRequest set;  // what is handed on; only the fields of its kind count
  };
  // Starts from SetRequest's defaults, so a helper that does not name a source expects
  // Vfo::current.
  auto set = [](Kind kind) {
    SetRequest s;
    s.kind = kind;
    return s;
  };
  // Vfo::current stands for a line without a leading VFO. Rows such as "F 14074000" thus also
  // check that no particular VFO was filled in.
  auto frequency = [&](Kind kind, double hertz, Vfo vfo = Vfo::current) {
    SetRequest s = set(kind);
    s.frequency = hertz;
    s.vfo = vfo;
    return s;
  };
  auto mode = [&](Kind kind, Mode m, Vfo vfo = Vfo::current) {
    SetRequest s = set(kind);
    s.mode = m;
    s.vfo = vfo;
    return s;
  };
  auto both = [&](double hertz, Mode m) {
    SetRequest s = set(Kind::transmitBoth);
    s.frequency = hertz;
    s.mode = m;
    return s;
  };
  // The vfo and split kinds share one comparison below, so `on` counts for "V" rows as well: they
  // must leave it false.
  auto vfo = [&](Kind kind, Vfo which, bool on = false) {
    SetRequest s = set(kind);
    s.vfo = which;
    s.on = on;
    return s;
  };
  auto on = [&](Kind kind, bool value, Function function = Function::rit) {
    SetRequest s = set(kind);
    s.on = value;
    s.function = function;
    return s;
  };
  // Fills offset and channel with the same number, so one helper serves J, Z and E. The comparison
  // reads only the field that belongs to the kind.
  auto number = [&](Kind kind, long value) {
    SetRequest s = set(kind);
    s.offset = value;
    s.channel = value;
    return s;
  };
  // Ranges are not judged in parsing: 99 MHz and an offset of 5000 are handed on, and the refusal
  // comes from the callback. "T 3" is simply `on`, "J" and "Z" yield the same kind, and in "S VFOA
  // 1 VFOB" the last VFO is the one to transmit on. The passband is not part of SetRequest, so "M
  // USB 2400" is checked for its mode alone.
  const Case cases[] = {
      {"F 14074000", kOk, "RPRT 0\n", frequency(Kind::frequency, 14'074'000)},
      {"F 14074000.000000", kOk, "RPRT 0\n", frequency(Kind::frequency, 14'074'000)},
      {"\\set_freq 7074000", kOk, "RPRT 0\n", frequency(Kind::frequency, 7'074'000)},
      {"+F 14074000", kOk, "set_freq: 14074000\nRPRT 0\n", frequency(Kind::frequency, 14'074'000)},
      {";F 14074000", kOk, "set_freq: 14074000;RPRT 0\n", frequency(Kind::frequency, 14'074'000)},
      {"F 99000000", kRefused, "RPRT -9\n", frequency(Kind::frequency, 99'000'000)},
      {"F 14074000", kBusy, "RPRT -14\n", frequency(Kind::frequency, 14'074'000)},
      {"+F 14074000", kBusy, "set_freq: 14074000\nRPRT -14\n",
       frequency(Kind::frequency, 14'074'000)},
      {"F VFOB 7074000", kOk, "RPRT 0\n", frequency(Kind::frequency, 7'074'000, Vfo::b)},
      {"+F VFOA 7074000", kOk, "set_freq: VFOA 7074000\nRPRT 0\n",
       frequency(Kind::frequency, 7'074'000, Vfo::a)},
      {"I 7060000", kOk, "RPRT 0\n", frequency(Kind::transmitFrequency, 7'060'000)},
      {"+I 7060000", kOk, "set_split_freq: 7060000\nRPRT 0\n",
       frequency(Kind::transmitFrequency, 7'060'000)},
      {"M LSB 0", kOk, "RPRT 0\n", mode(Kind::mode, Mode::lsb)},
      {"M RTTY -1", kOk, "RPRT 0\n", mode(Kind::mode, Mode::fsk)},
      {"M cw", kOk, "RPRT 0\n", mode(Kind::mode, Mode::cw)},
      {"+M USB 2400", kOk, "set_mode: USB 2400\nRPRT 0\n", mode(Kind::mode, Mode::usb)},
      {"M VFOB CW 0", kOk, "RPRT 0\n", mode(Kind::mode, Mode::cw, Vfo::b)},
      {"X USB 0", kOk, "RPRT 0\n", mode(Kind::transmitMode, Mode::usb)},
      {"\\set_split_mode FM", kOk, "RPRT 0\n", mode(Kind::transmitMode, Mode::fm)},
      {"K 7060000.000000 CW 0", kOk, "RPRT 0\n", both(7'060'000, Mode::cw)},
      {"V VFOB", kOk, "RPRT 0\n", vfo(Kind::vfo, Vfo::b)},
      {"V MEM", kOk, "RPRT 0\n", vfo(Kind::vfo, Vfo::memory)},
      {"V currVFO", kOk, "RPRT 0\n", vfo(Kind::vfo, Vfo::current)},
      {"S 1 VFOB", kOk, "RPRT 0\n", vfo(Kind::split, Vfo::b, true)},
      {"S 0 VFOA", kOk, "RPRT 0\n", vfo(Kind::split, Vfo::a)},
      {"S VFOA 1 VFOB", kOk, "RPRT 0\n", vfo(Kind::split, Vfo::b, true)},
      {"T 1", kRefused, "RPRT -9\n", on(Kind::transmit, true)},
      {"T 3", kOk, "RPRT 0\n", on(Kind::transmit, true)},
      {"T 0", kOk, "RPRT 0\n", on(Kind::transmit, false)},
      {"T VFOA 1", kOk, "RPRT 0\n", on(Kind::transmit, true)},
      {"J 120", kOk, "RPRT 0\n", number(Kind::offset, 120)},
      {"J -50", kOk, "RPRT 0\n", number(Kind::offset, -50)},
      {"Z +250", kOk, "RPRT 0\n", number(Kind::offset, 250)},
      {"J 5000", kRefused, "RPRT -9\n", number(Kind::offset, 5000)},
      {"U RIT 1", kOk, "RPRT 0\n", on(Kind::function, true, Function::rit)},
      {"U XIT 0", kOk, "RPRT 0\n", on(Kind::function, false, Function::xit)},
      {"+U xit 1", kOk, "set_func: xit 1\nRPRT 0\n", on(Kind::function, true, Function::xit)},
      {"E 7", kOk, "RPRT 0\n", number(Kind::channel, 7)},
      {"E 95", kOk, "RPRT 0\n", number(Kind::channel, 95)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // An empty optional means the callback never ran. A plain SetRequest could not show that,
    // because its defaults look like a frequency set.
    std::optional<SetRequest> handed;
    const Request request = parseRequest(c.line);
    EXPECT_TRUE(request.isSet());
    // Returning the row's outcome lets the table play the part of the program: kBusy, which is
    // -14, has to come out as "RPRT -14".
    const Response response = respond(request, listeningOnVfoA(), {}, [&](const SetRequest& s) {
      handed = s;
      return c.outcome;
    });
    EXPECT_EQ(response.text, c.response);
    // ASSERT leaves the test function at once, so the dereferences below are never reached with
    // nothing in `handed`. The rows after a failing one are then not run.
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(handed->kind, c.set.kind);
    // Only the fields that carry meaning for the kind are compared. There is no default branch, so
    // a kind added to SetRequest needs a case here; without one its rows check nothing but the
    // kind.
    switch (c.set.kind) {
      case Kind::frequency:
      case Kind::transmitFrequency:
        EXPECT_DOUBLE_EQ(handed->frequency, c.set.frequency);
        EXPECT_EQ(handed->vfo, c.set.vfo);
        break;
      case Kind::mode:
      case Kind::transmitMode:
        EXPECT_EQ(handed->mode, c.set.mode);
        EXPECT_EQ(handed->vfo, c.set.vfo);
        break;
      case Kind::transmitBoth:
        EXPECT_DOUBLE_EQ(handed->frequency, c.set.frequency);
        EXPECT_EQ(handed->mode, c.set.mode);
        break;
      case Kind::vfo:
      case Kind::split:
        EXPECT_EQ(handed->vfo, c.set.vfo);
        EXPECT_EQ(handed->on, c.set.on);
        break;
      case Kind::transmit:
        EXPECT_EQ(handed->on, c.set.on);
        break;
      case Kind::function:
        EXPECT_EQ(handed->on, c.set.on);
        EXPECT_EQ(handed->function, c.set.function);
        break;
      case Kind::offset:
        EXPECT_EQ(handed->offset, c.set.offset);
        break;
      case Kind::channel:
        EXPECT_EQ(handed->channel, c.set.channel);
        break;
    }
  }
}

// Errors must be settled before the callback is reached. The code depends on the sort of request:
// bad arguments give -1, the clock -4, and commands that are not offered -11.
TEST(RigctlProtocol, MalformedUnknownAndLackingRequestsGetErrorsAndReachNothing) {
  // The line is a std::string, not a plain literal, because the last two rows build theirs from
  // 2000 repeated characters.
  struct Case {
    std::string line;
    const char* response;
  };
  // A read and a set of the same missing feature differ: "u NB" gives -1 but "U NB 1" gives -11. A
  // lone "+" names no command, so it gets no extended header. 2000 nines overflow a double just as
  // 1e400 does, and must end as a malformed argument instead of an infinite frequency.
  const Case cases[] = {
      {"F abc", "RPRT -1\n"},
      {"+F abc", "set_freq: abc\nRPRT -1\n"},
      {"F", "RPRT -1\n"},
      {"F 1e400", "RPRT -1\n"},  // beyond any number
      {"F nan", "RPRT -1\n"},
      {"F 14074000 VFOA", "RPRT -1\n"},  // the VFO goes first
      {"F VFOC 7074000", "RPRT -1\n"},   // a VFO the set does not have
      {"f VFOC", "RPRT -1\n"},
      {"M PKTUSB 0", "RPRT -1\n"},  // a mode the set does not have
      {"M USB wide", "RPRT -1\n"},
      {"X PKTUSB", "RPRT -1\n"},
      {"K 7060000", "RPRT -1\n"},
      {"K abc USB", "RPRT -1\n"},
      {"V VFOC", "RPRT -1\n"},
      {"+V VFOC", "set_vfo: VFOC\nRPRT -1\n"},
      {"S 2 VFOB", "RPRT -1\n"},
      {"S 1", "RPRT -1\n"},
      {"T 4", "RPRT -1\n"},
      {"T on", "RPRT -1\n"},
      {"J", "RPRT -1\n"},
      {"J 1.5k", "RPRT -1\n"},
      {"U RIT", "RPRT -1\n"},
      {"U RIT on", "RPRT -1\n"},
      {"E", "RPRT -1\n"},
      {"E five", "RPRT -1\n"},
      {"\\get_vfo_info", "RPRT -1\n"},
      {"\\get_vfo_info VFOC", "RPRT -1\n"},
      {"\\get_mode_bandwidths", "RPRT -1\n"},
      {"\\get_mode_bandwidths WFM", "RPRT -1\n"},  // a mode the set does not have
      {"+\\get_mode_bandwidths XYZ", "get_mode_bandwidths: XYZ\nRPRT -1\n"},
      {"\\get_mode_bandwidths VFOA USB", "RPRT -1\n"},  // for every VFO alike
      {"\\get_modes USB", "RPRT -1\n"},
      {"\\get_vfo_list VFOA", "RPRT -1\n"},
      // The set has no clock.
      {"\\get_clock", "RPRT -4\n"},
      {"+\\get_clock", "get_clock:\nRPRT -4\n"},
      {"\\set_clock 2027-01-02T21:13:00+00", "RPRT -4\n"},
      // What the set lacks, answered as rigctld answers for a TS-440S.
      {"U LOCK 1", "RPRT -11\n"},
      {"U NB 1", "RPRT -11\n"},
      {"u NB", "RPRT -1\n"},
      {"+u NB", "get_func: NB\nRPRT -1\n"},
      {"l RFPOWER", "RPRT -1\n"},
      {"l STRENGTH", "RPRT -1\n"},
      {"L RFPOWER 0.5", "RPRT -11\n"},
      {"p ANN", "RPRT -1\n"},
      {"G CPY", "RPRT -11\n"},
      {"y 0", "RPRT -11\n"},
      {"r", "RPRT -11\n"},
      {"o", "RPRT -11\n"},
      {"n", "RPRT -11\n"},
      {"c", "RPRT -11\n"},
      {"d", "RPRT -11\n"},
      {"\\get_ctcss_sql", "RPRT -11\n"},
      {"+l RFPOWER", "get_level: RFPOWER\nRPRT -1\n"},
      // Not offered at all.
      {"xyz", "RPRT -11\n"},
      {"\\foo", "RPRT -11\n"},
      {"\\set_powerstat 0", "RPRT -11\n"},
      {"+", "RPRT -11\n"},
      {"F " + std::string(2000, '9'), "RPRT -1\n"},
      {std::string(2000, 'f'), "RPRT -11\n"},
  };
  for (const Case& c : cases) {
    // Cuts the label to 40 characters so that the 2000-character rows do not swamp a failure
    // message; shorter lines are kept whole.
    SCOPED_TRACE(c.line.substr(0, 40));
    bool setHandedOn = false;
    const Request request = parseRequest(c.line);
    // isSet() means a set that can be carried out, not merely a set command: "F abc" and "L
    // RFPOWER 0.5" are both false.
    EXPECT_FALSE(request.isSet());
    const Response response = respond(request, listeningOnVfoA(), {}, [&](const SetRequest&) {
      setHandedOn = true;
      return kOk;
    });
    EXPECT_EQ(response.text, c.response);
    EXPECT_FALSE(setHandedOn);
  }
}

// The extended form changes nothing here: "+q" gets the same bare code line, with no header. The
// answer and the close flag travel in one Response, so the caller still has text to send before it
// closes.
TEST(RigctlProtocol, QuitIsAnsweredAndClosesTheConnection) {
  for (const char* line : {"q", "Q", "+q"}) {
    SCOPED_TRACE(line);
    const Response response = answer(line);
    EXPECT_EQ(response.text, "RPRT 0\n");
    EXPECT_TRUE(response.close);
  }
}

// Reads the block in the order a model-2 client does: the version, the
// model, the region, the receive and transmit ranges up to their end lines,
// the steps and filters up to theirs, six numbers and two lists, six masks,
// then key=value lines up to "done". False, with the line where it went
// wrong, when the block does not follow that shape.
bool readsAsAClientDoes(const std::string& block, std::vector<std::string>& receive,
                        std::vector<std::string>& masks, std::vector<std::string>& settings,
                        std::string& wrong) {
  std::istringstream in(block);
  std::string line;
  // Every step below reads through next(), which puts the line into the shared `line`; the checks
  // after it look at that same variable.
  auto next = [&] {
    if (!std::getline(in, line)) {
      wrong = "(the block ended early)";
      return false;
    }
    return true;
  };
  // Splits on runs of blanks, so only the number of words counts, not the spacing; an empty line
  // has no fields.
  auto fields = [](const std::string& text) {
    std::istringstream words(text);
    std::vector<std::string> found;
    std::string word;
    while (words >> word) found.push_back(word);
    return found;
  };
  for (const char* expected : {"1", "2002", "0"}) {
    // The assignment binds tighter than the comma, so this stores the offending line in `wrong`
    // and then returns false. The same idiom is used throughout the function.
    if (!next() || line != expected) return wrong = line, false;
  }
  // The first pass reads the receive ranges, the second the transmit ranges, and only the first
  // are kept. The end line has seven fields itself, so it passes the width check before it ends
  // the list.
  for (int list = 0; list < 2; ++list) {
    for (;;) {
      if (!next()) return false;
      if (fields(line).size() != 7) return wrong = line, false;
      if (line == "0 0 0 0 0 0 0") break;
      if (list == 0) receive.push_back(line);
    }
  }
  // The steps and then the filters, each list closed by "0 0". Their shape is checked but their
  // values are not kept.
  for (int list = 0; list < 2; ++list) {
    for (;;) {
      if (!next()) return false;
      if (fields(line).size() != 2) return wrong = line, false;
      if (line == "0 0") break;
    }
  }
  // These lines must hold exactly one field each; what it says is not checked.
  for (int i = 0; i < 4; ++i) {
    if (!next() || fields(line).size() != 1) return wrong = line, false;
  }
  // An empty line is a proper answer here and would fail a field count, so these two are only
  // required to exist.
  for (int i = 0; i < 2; ++i) {
    if (!next()) return false;  // preamplifier and attenuator lists, empty
  }
  for (int i = 0; i < 6; ++i) {
    // rfind() with position 0 can match only at the start of the line: "0x0" gives 0 and passes,
    // while a line without the prefix gives npos.
    if (!next() || line.rfind("0x", 0) != 0) return wrong = line, false;
    masks.push_back(line);
  }
  for (;;) {
    if (!next()) return false;
    // Tested before the '=' check, because "done" has no '=' and would otherwise be rejected as a
    // bad setting.
    if (line == "done") break;
    if (line.find('=') == std::string::npos) return wrong = line, false;
    settings.push_back(line);
  }
  // Nothing may follow "done", not even an empty line. The plain form therefore carries no RPRT
  // line.
  if (std::getline(in, line)) return wrong = "after done: " + line, false;
  return true;
}

// The block is first read for its shape and then compared by content, once for each value of
// pttByCommand.
TEST(RigctlProtocol, DumpStateIsTheBlockAModelTwoClientReadsAndSaysWhatIsOffered) {
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "transmit by command" : "no transmit by command");
    // The values are given in the order of the struct's fields. 4000 and the server text must
    // reappear in the timeout and rigctld_version lines.
    const Capabilities offered{keyed, 4000, "Quindle 1.2.3"};
    const std::string block = answer("\\dump_state", listeningOnVfoA(), offered).text;
    std::vector<std::string> receive;
    std::vector<std::string> masks;
    std::vector<std::string> settings;
    std::string wrong;
    // The lists are complete only if the whole block was read, so a block of the wrong shape stops
    // the test here and is printed with the line that broke it.
    ASSERT_TRUE(readsAsAClientDoes(block, receive, masks, settings, wrong)) << wrong << "\n"
                                                                            << block;
    // The receive range is what the program tunes, in every mode.
    EXPECT_EQ(receive, std::vector<std::string>{"30000.000000 29999999.000000 0x3f -1 -1 0x3 0x0"});
    // RIT and XIT read and set; no levels, no parameters.
    EXPECT_EQ(masks,
              (std::vector<std::string>{"0x81000000", "0x81000000", "0x0", "0x0", "0x0", "0x0"}));
    // The order of the lines counts as well as their text, and ptt_type is the only line that
    // differs between the two passes. "agc_levels=" has no value but keeps its '=', which the
    // reader above requires.
    const std::vector<std::string> expected = {
        "vfo_ops=0x0",        keyed ? "ptt_type=0x1" : "ptt_type=0x0",
        "targetable_vfo=0x1", "has_set_vfo=1",
        "has_get_vfo=1",      "has_set_freq=1",
        "has_get_freq=1",     "has_set_conf=0",
        "has_get_conf=0",     "has_power2mW=0",
        "has_mW2power=0",     "timeout=4000",
        "rig_model=2002",     "rigctld_version=Quindle 1.2.3",
        "agc_levels=",
    };
    EXPECT_EQ(settings, expected);

    // The extended form wraps the same block unchanged. The block ends with a line end after
    // "done", so the code falls on a line of its own.
    const std::string extended = answer("+\\dump_state", listeningOnVfoA(), offered).text;
    EXPECT_EQ(extended, "dump_state:\n" + block + "RPRT 0\n");
  }
}

}  // namespace
}  // namespace quindle::rigctl
