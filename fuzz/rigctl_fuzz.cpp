// The rig-control port's requests: the first bytes choose a state of the
// transceiver as its reports leave it, the rest are request lines, each
// parsed and answered from that state. Every answer ends in a line end, a
// set is handed on exactly once and answered with the code it got back, and
// what a read answers, sent back as the matching set, asks for that value.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "rigctl/rigctl_protocol.h"

namespace quindle {
namespace {

using fuzz::check;
using namespace rigctl;

constexpr long long kLargestElevenDigits = 99'999'999'999;

Mode modeOf(FuzzedDataProvider& data, int lowest) {
  return static_cast<Mode>(data.ConsumeIntegralInRange<int>(lowest, 6));
}

SourceState sourceOf(FuzzedDataProvider& data, int lowestMode) {
  return {data.ConsumeIntegralInRange<long long>(0, kLargestElevenDigits),
          modeOf(data, lowestMode)};
}

// A state the reports can leave: a VFO or memory in use, the 11 digits of
// each frequency, a channel 0-99 whose transmit half counts only from a
// split channel, an offset of four digits.
RigSnapshot snapshotOf(FuzzedDataProvider& data) {
  RigSnapshot state;
  state.vfo = static_cast<Vfo>(data.ConsumeIntegralInRange<int>(0, 2));
  state.vfoA = sourceOf(data, 0);
  state.vfoB = sourceOf(data, 0);
  state.memory = sourceOf(data, 0);
  state.channel = data.ConsumeIntegralInRange<int>(0, 99);
  state.split = data.ConsumeBool();
  if (state.vfo == Vfo::memory) state.split = state.channel >= 90;
  if (state.vfo == Vfo::memory && state.split) state.memoryTransmit = sourceOf(data, 0);
  state.transmitting = data.ConsumeBool();
  state.offset = data.ConsumeIntegralInRange<int>(-9999, 9999);
  state.ritOn = data.ConsumeBool();
  state.xitOn = data.ConsumeBool();
  return state;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The answer to one line, with what was handed on to be carried out.
struct Answer {
  Request request;
  Response response;
  int sets = 0;
  SetRequest set;
};

Answer answer(std::string_view line, const RigSnapshot& state, int code) {
  Answer a;
  a.request = parseRequest(line);
  Capabilities offered;
  offered.server = "fuzz";
  a.response = respond(a.request, state, offered, [&](const SetRequest& set) {
    ++a.sets;
    a.set = set;
    return code;
  });
  return a;
}

void checkAnswer(const Answer& a, int code) {
  const Request& request = a.request;
  const std::string& text = a.response.text;
  if (request.command == Command::none) {
    check(text.empty() && a.sets == 0, "a blank line gets no answer");
    return;
  }
  check(!text.empty() && text.back() == '\n', "every answer ends in a line end");
  check(a.sets == (request.isSet() ? 1 : 0), "a set is handed on once, nothing else is");
  if (request.isSet()) {
    check(endsWith(text, "RPRT " + std::to_string(code) + "\n"),
          "a set is answered with the code it got");
    const SetRequest::Kind kind = a.set.kind;
    if (kind == SetRequest::Kind::mode || kind == SetRequest::Kind::transmitMode ||
        kind == SetRequest::Kind::transmitBoth) {
      check(a.set.mode != Mode::none, "a mode set names a mode the set has");
    }
  }
  if (request.code != kOk) {
    check(!needsTheRadio(request), "a refused request does not need the radio");
    check(endsWith(text, "RPRT " + std::to_string(request.code) + "\n"),
          "a refused request is answered with its code");
  }
  if (request.extended && !request.longName.empty() && request.command != Command::quit &&
      request.command != Command::checkVfo) {
    check(text.rfind(request.longName + ":", 0) == 0, "an extended answer starts with its name");
  }
  check(a.response.close == (request.command == Command::quit && request.code == kOk),
        "a well-formed quit closes, nothing else does");
}

// The value lines of a plain read, without their line ends.
std::vector<std::string> valuesOf(const std::string& text) {
  std::vector<std::string> values;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    values.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return values;
}

// Each read's answer sent back as its set asks for the value read.
void checkReadsSetBack(const RigSnapshot& state) {
  const auto read = [&](std::string_view line) {
    return valuesOf(answer(line, state, kOk).response.text);
  };
  const auto setOf = [&](const std::string& line) {
    const Answer a = answer(line, state, kOk);
    check(a.sets == 1, "a read's answer sent back is a well-formed set");
    return a.set;
  };
  const SourceState& current = state.source(Vfo::current);
  const std::vector<std::string> frequency = read("f");
  check(frequency.size() == 1 && frequency[0] == std::to_string(current.frequency),
        "f reads the frequency in use");
  check(setOf("F " + frequency[0]).frequency == static_cast<double>(current.frequency),
        "the frequency read sets that frequency");
  const std::vector<std::string> transmit = read("i");
  check(transmit.size() == 1, "i reads one frequency");
  check(
      setOf("I " + transmit[0]).frequency == static_cast<double>(state.transmitSource().frequency),
      "the transmit frequency read sets that frequency");
  const std::vector<std::string> mode = read("m");
  check(mode.size() == 2, "m reads a mode and a passband");
  if (current.mode != Mode::none) {
    check(setOf("M " + mode[0] + " " + mode[1]).mode == current.mode,
          "the mode read sets that mode");
  }
  const std::vector<std::string> offset = read("j");
  check(offset.size() == 1 && setOf("J " + offset[0]).offset == state.offset,
        "the offset read sets that offset");
  const std::vector<std::string> channel = read("e");
  check(channel.size() == 1 && setOf("E " + channel[0]).channel == state.channel,
        "the channel read sets that channel");
  const std::vector<std::string> vfo = read("v");
  check(vfo.size() == 1 && setOf("V " + vfo[0]).vfo == state.vfo, "the VFO read sets that VFO");
  const std::vector<std::string> split = read("s");
  check(split.size() == 2, "s reads split and the transmit VFO");
  const SetRequest splitSet = setOf("S " + split[0] + " " + split[1]);
  check(splitSet.on == state.split, "the split read sets that split");
  const std::vector<std::string> ptt = read("t");
  check(ptt.size() == 1 && setOf("T " + ptt[0]).on == state.transmitting,
        "the PTT read sets that PTT");
  for (const char* function : {"RIT", "XIT"}) {
    const std::vector<std::string> on = read(std::string("u ") + function);
    check(on.size() == 1, "u reads one flag");
    const bool expected = std::string_view(function) == "RIT" ? state.ritOn : state.xitOn;
    check(setOf(std::string("U ") + function + " " + on[0]).on == expected,
          "the function read sets that function");
  }
}

}  // namespace
}  // namespace quindle

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quindle;
  FuzzedDataProvider provider(data, size);
  const rigctl::RigSnapshot state = snapshotOf(provider);
  const std::string lines = provider.ConsumeRemainingBytesAsString();
  // The codes a set may get back, taken in turn.
  constexpr int kCodes[] = {rigctl::kOk, rigctl::kRefused, rigctl::kIoError, rigctl::kBusy};
  std::size_t start = 0;
  for (int n = 0; start <= lines.size(); ++n) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const int code = kCodes[n % 4];
    checkAnswer(answer(std::string_view(lines).substr(start, end - start), state, code), code);
    start = end + 1;
  }
  checkReadsSetBack(state);
  return 0;
}
