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

// VFO A on 14.195 MHz USB, split off, receiving, RIT on at +120 Hz.
RigSnapshot listeningOnVfoA() {
  RigSnapshot state;
  state.frequency = 14'195'000;
  state.mode = 2;
  state.vfo = Vfo::a;
  state.transmitVfo = Vfo::a;
  state.offset = 120;
  state.ritOn = true;
  return state;
}

TEST(RigctlProtocol, ReadsAreAnsweredFromTheStateInEveryForm) {
  struct Case {
    const char* line;
    const char* response;
  };
  const Case cases[] = {
      {"f", "14195000\n"},
      {"\\get_freq", "14195000\n"},
      {"m", "USB\n2200\n"},
      {"v", "VFOA\n"},
      {"t", "0\n"},
      {"s", "0\nVFOA\n"},
      {"j", "120\n"},
      {"z", "0\n"},  // XIT is off: no transmit offset
      {"\\get_powerstat", "1\n"},
      {"\\chk_vfo", "0\n"},
      {"  f\t", "14195000\n"},  // blanks around the command
      {"+f", "get_freq:\nFrequency: 14195000\nRPRT 0\n"},
      {"+\\get_freq", "get_freq:\nFrequency: 14195000\nRPRT 0\n"},
      {";f", "get_freq:;Frequency: 14195000;RPRT 0\n"},
      {"|m", "get_mode:|Mode: USB|Passband: 2200|RPRT 0\n"},
      {",v", "get_vfo:,VFO: VFOA,RPRT 0\n"},
      {"+t", "get_ptt:\nPTT: 0\nRPRT 0\n"},
      {"+s", "get_split_vfo:\nSplit: 0\nTX VFO: VFOA\nRPRT 0\n"},
      {"+j", "get_rit:\nRIT: 120\nRPRT 0\n"},
      {"+z", "get_xit:\nXIT: 0\nRPRT 0\n"},
      {"+\\get_powerstat", "get_powerstat:\nPower Status: 1\nRPRT 0\n"},
      {"+\\chk_vfo", "ChkVFO: 0\n"},
      {"", ""},  // a blank line is no request
      {"   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool setHandedOn = false;
    const Response response =
        respond(parseRequest(c.line), listeningOnVfoA(), [&](const SetRequest&) {
          setHandedOn = true;
          return kOk;
        });
    EXPECT_EQ(response.text, c.response);
    EXPECT_FALSE(response.close);
    EXPECT_FALSE(setHandedOn);
  }
}

TEST(RigctlProtocol, TheStateIsReportedInTheProtocolsTerms) {
  struct Case {
    const char* what;
    RigSnapshot state;
    const char* line;
    const char* response;
  };
  RigSnapshot fsk = listeningOnVfoA();
  fsk.mode = 6;
  RigSnapshot am = listeningOnVfoA();
  am.mode = 5;
  RigSnapshot fm = listeningOnVfoA();
  fm.mode = 4;
  RigSnapshot emptyChannel = listeningOnVfoA();
  emptyChannel.mode = 0;
  emptyChannel.vfo = Vfo::memory;
  RigSnapshot split = listeningOnVfoA();
  split.split = true;
  split.transmitVfo = Vfo::b;
  split.vfo = Vfo::a;
  RigSnapshot transmitting = listeningOnVfoA();
  transmitting.transmitting = true;
  RigSnapshot xitBelow = listeningOnVfoA();
  xitBelow.ritOn = false;
  xitBelow.xitOn = true;
  xitBelow.offset = -250;
  const Case cases[] = {
      {"FSK is RTTY", fsk, "m", "RTTY\n2200\n"},
      {"AM", am, "m", "AM\n6000\n"},
      {"FM", fm, "m", "FM\n12000\n"},
      {"an empty memory channel", emptyChannel, "+m",
       "get_mode:\nMode: None\nPassband: 0\nRPRT 0\n"},
      {"memory", emptyChannel, "v", "MEM\n"},
      {"split onto VFO B", split, "s", "1\nVFOB\n"},
      {"transmitting", transmitting, "t", "1\n"},
      {"XIT below", xitBelow, "z", "-250\n"},
      {"RIT off", xitBelow, "j", "0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(respond(parseRequest(c.line), c.state, [](const SetRequest&) { return kOk; }).text,
              c.response);
  }
}

TEST(RigctlProtocol, SetsAreHandedOnAndAnsweredWithTheirCode) {
  using Kind = SetRequest::Kind;
  struct Case {
    const char* line;
    int outcome;  // what the program made of the set
    const char* response;
    Kind kind;
    double frequency;
    int mode;
    Vfo vfo;
    bool on;
  };
  const Case cases[] = {
      {"F 14074000", kOk, "RPRT 0\n", Kind::frequency, 14'074'000, 0, Vfo::a, false},
      {"F 14074000.000000", kOk, "RPRT 0\n", Kind::frequency, 14'074'000, 0, Vfo::a, false},
      {"\\set_freq 7074000", kOk, "RPRT 0\n", Kind::frequency, 7'074'000, 0, Vfo::a, false},
      {"+F 14074000", kOk, "set_freq: 14074000\nRPRT 0\n", Kind::frequency, 14'074'000, 0, Vfo::a,
       false},
      {";F 14074000", kOk, "set_freq: 14074000;RPRT 0\n", Kind::frequency, 14'074'000, 0, Vfo::a,
       false},
      {"F 99000000", kRefused, "RPRT -9\n", Kind::frequency, 99'000'000, 0, Vfo::a, false},
      {"F 14074000", kBusy, "RPRT -14\n", Kind::frequency, 14'074'000, 0, Vfo::a, false},
      {"+F 14074000", kBusy, "set_freq: 14074000\nRPRT -14\n", Kind::frequency, 14'074'000, 0,
       Vfo::a, false},
      {"M LSB 0", kOk, "RPRT 0\n", Kind::mode, 0, 1, Vfo::a, false},
      {"M RTTY -1", kOk, "RPRT 0\n", Kind::mode, 0, 6, Vfo::a, false},
      {"M cw", kOk, "RPRT 0\n", Kind::mode, 0, 3, Vfo::a, false},
      {"+M USB 2400", kOk, "set_mode: USB 2400\nRPRT 0\n", Kind::mode, 0, 2, Vfo::a, false},
      {"V VFOB", kOk, "RPRT 0\n", Kind::vfo, 0, 0, Vfo::b, false},
      {"V MEM", kOk, "RPRT 0\n", Kind::vfo, 0, 0, Vfo::memory, false},
      {"V currVFO", kOk, "RPRT 0\n", Kind::vfo, 0, 0, Vfo::current, false},
      {"S 1 VFOB", kOk, "RPRT 0\n", Kind::split, 0, 0, Vfo::b, true},
      {"S 0 VFOA", kOk, "RPRT 0\n", Kind::split, 0, 0, Vfo::a, false},
      {"T 1", kRefused, "RPRT -9\n", Kind::transmit, 0, 0, Vfo::a, true},
      {"T 3", kOk, "RPRT 0\n", Kind::transmit, 0, 0, Vfo::a, true},
      {"T 0", kOk, "RPRT 0\n", Kind::transmit, 0, 0, Vfo::a, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<SetRequest> handed;
    const Request request = parseRequest(c.line);
    EXPECT_TRUE(request.isSet());
    const Response response = respond(request, listeningOnVfoA(), [&](const SetRequest& set) {
      handed = set;
      return c.outcome;
    });
    EXPECT_EQ(response.text, c.response);
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(handed->kind, c.kind);
    if (c.kind == Kind::frequency) {
      EXPECT_DOUBLE_EQ(handed->frequency, c.frequency);
    }
    if (c.kind == Kind::mode) {
      EXPECT_EQ(handed->mode, c.mode);
    }
    if (c.kind == Kind::vfo || c.kind == Kind::split) {
      EXPECT_EQ(handed->vfo, c.vfo);
    }
    if (c.kind == Kind::split || c.kind == Kind::transmit) {
      EXPECT_EQ(handed->on, c.on);
    }
  }
}

TEST(RigctlProtocol, MalformedUnknownAndOverlongRequestsGetErrorsAndReachNothing) {
  struct Case {
    std::string line;
    const char* response;
  };
  const Case cases[] = {
      {"F abc", "RPRT -1\n"},
      {"+F abc", "set_freq: abc\nRPRT -1\n"},
      {"F", "RPRT -1\n"},
      {"F 1e400", "RPRT -1\n"},  // beyond any number
      {"F nan", "RPRT -1\n"},
      {"F 14074000 VFOA", "RPRT -1\n"},  // no VFO arguments: \chk_vfo says 0
      {"f VFOA", "RPRT -1\n"},
      {"M PKTUSB 0", "RPRT -1\n"},  // a mode the set does not have
      {"M USB wide", "RPRT -1\n"},
      {"V VFOC", "RPRT -1\n"},
      {"+V VFOC", "set_vfo: VFOC\nRPRT -1\n"},
      {"S 2 VFOB", "RPRT -1\n"},
      {"S 1", "RPRT -1\n"},
      {"T 4", "RPRT -1\n"},
      {"T on", "RPRT -1\n"},
      {"X", "RPRT -11\n"},
      {"+X", "RPRT -11\n"},
      {"xyz", "RPRT -11\n"},
      {"\\foo", "RPRT -11\n"},
      {"J 100", "RPRT -11\n"},  // the RIT offset is not set from here
      {"\\set_powerstat 0", "RPRT -11\n"},
      {"+", "RPRT -11\n"},
      {"F " + std::string(2000, '9'), "RPRT -1\n"},
      {std::string(2000, 'f'), "RPRT -11\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    bool setHandedOn = false;
    const Request request = parseRequest(c.line);
    EXPECT_FALSE(request.isSet());
    const Response response = respond(request, listeningOnVfoA(), [&](const SetRequest&) {
      setHandedOn = true;
      return kOk;
    });
    EXPECT_EQ(response.text, c.response);
    EXPECT_FALSE(setHandedOn);
  }
}

TEST(RigctlProtocol, QuitIsAnsweredAndClosesTheConnection) {
  for (const char* line : {"q", "Q", "+q"}) {
    SCOPED_TRACE(line);
    const Response response =
        respond(parseRequest(line), listeningOnVfoA(), [](const SetRequest&) { return kOk; });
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
                        std::vector<std::string>& settings, std::string& wrong) {
  std::istringstream in(block);
  std::string line;
  auto next = [&] {
    if (!std::getline(in, line)) {
      wrong = "(the block ended early)";
      return false;
    }
    return true;
  };
  auto fields = [](const std::string& text) {
    std::istringstream words(text);
    std::vector<std::string> found;
    std::string word;
    while (words >> word) found.push_back(word);
    return found;
  };
  for (const char* expected : {"1", "2002", "0"}) {
    if (!next() || line != expected) return wrong = line, false;
  }
  for (int list = 0; list < 2; ++list) {
    for (;;) {
      if (!next()) return false;
      if (fields(line).size() != 7) return wrong = line, false;
      if (line == "0 0 0 0 0 0 0") break;
      if (list == 0) receive.push_back(line);
    }
  }
  for (int list = 0; list < 2; ++list) {
    for (;;) {
      if (!next()) return false;
      if (fields(line).size() != 2) return wrong = line, false;
      if (line == "0 0") break;
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (!next() || fields(line).size() != 1) return wrong = line, false;
  }
  for (int i = 0; i < 2; ++i) {
    if (!next()) return false;  // preamplifier and attenuator lists, empty
  }
  for (int i = 0; i < 6; ++i) {
    if (!next() || line.rfind("0x", 0) != 0) return wrong = line, false;
  }
  for (;;) {
    if (!next()) return false;
    if (line == "done") break;
    if (line.find('=') == std::string::npos) return wrong = line, false;
    settings.push_back(line);
  }
  if (std::getline(in, line)) return wrong = "after done: " + line, false;
  return true;
}

TEST(RigctlProtocol, DumpStateIsTheBlockAModelTwoClientReads) {
  const std::string block =
      respond(parseRequest("\\dump_state"), listeningOnVfoA(), [](const SetRequest&) {
        return kOk;
      }).text;
  std::vector<std::string> receive;
  std::vector<std::string> settings;
  std::string wrong;
  ASSERT_TRUE(readsAsAClientDoes(block, receive, settings, wrong)) << wrong << "\n" << block;
  // The receive range is what the program tunes, in every mode.
  EXPECT_EQ(receive, std::vector<std::string>{"30000.000000 29999999.000000 0x3f -1 -1 0x3 0x0"});
  // PTT goes by command; frequencies are read as they stand.
  for (const char* setting : {"ptt_type=0x1", "targetable_vfo=0x1", "has_get_freq=1"}) {
    EXPECT_NE(std::find(settings.begin(), settings.end(), setting), settings.end()) << setting;
  }

  const std::string extended =
      respond(parseRequest("+\\dump_state"), listeningOnVfoA(), [](const SetRequest&) {
        return kOk;
      }).text;
  EXPECT_EQ(extended, "dump_state:\n" + block + "RPRT 0\n");
}

}  // namespace
}  // namespace quindle::rigctl
