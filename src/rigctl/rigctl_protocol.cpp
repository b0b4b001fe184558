#include "rigctl/rigctl_protocol.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace quindle::rigctl {
namespace {

struct CommandName {
  char letter;  // 0: the long name only
  std::string_view longName;
  Command command;
  int leastArguments;
  int mostArguments;
};

constexpr CommandName kCommands[] = {
    {'f', "get_freq", Command::getFrequency, 0, 0},
    {'F', "set_freq", Command::setFrequency, 1, 1},
    {'m', "get_mode", Command::getMode, 0, 0},
    {'M', "set_mode", Command::setMode, 1, 2},
    {'v', "get_vfo", Command::getVfo, 0, 0},
    {'V', "set_vfo", Command::setVfo, 1, 1},
    {'t', "get_ptt", Command::getPtt, 0, 0},
    {'T', "set_ptt", Command::setPtt, 1, 1},
    {'s', "get_split_vfo", Command::getSplit, 0, 0},
    {'S', "set_split_vfo", Command::setSplit, 2, 2},
    {'j', "get_rit", Command::getRit, 0, 0},
    {'z', "get_xit", Command::getXit, 0, 0},
    {0, "get_powerstat", Command::getPowerStatus, 0, 0},
    {0, "chk_vfo", Command::checkVfo, 0, 0},
    {0, "dump_state", Command::dumpState, 0, 0},
    {'q', "quit", Command::quit, 0, 0},
    {'Q', "quit", Command::quit, 0, 0},
};

constexpr std::string_view kModeNames[] = {"None", "LSB", "USB", "CW", "FM", "AM", "RTTY"};

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> found;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i > start) found.emplace_back(text.substr(start, i - start));
  }
  return found;
}

const CommandName* findCommand(std::string_view word) {
  for (const CommandName& c : kCommands) {
    if (word.size() > 1 && word[0] == '\\' ? word.substr(1) == c.longName
                                           : word.size() == 1 && word[0] == c.letter) {
      return &c;
    }
  }
  return nullptr;
}

// A whole word as a number; false when anything is left over.
bool wholeNumber(const std::string& word, double& value) {
  const char* end = word.data() + word.size();
  auto [stop, error] = std::from_chars(word.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

bool wholeInteger(const std::string& word, long& value) {
  const char* end = word.data() + word.size();
  auto [stop, error] = std::from_chars(word.data(), end, value);
  return error == std::errc() && stop == end;
}

// VFOA, VFOB, MEM or currVFO, in any letter case.
bool vfoOf(const std::string& word, Vfo& vfo) {
  if (sameLetters(word, "VFOA")) {
    vfo = Vfo::a;
  } else if (sameLetters(word, "VFOB")) {
    vfo = Vfo::b;
  } else if (sameLetters(word, "MEM")) {
    vfo = Vfo::memory;
  } else if (sameLetters(word, "currVFO")) {
    vfo = Vfo::current;
  } else {
    return false;
  }
  return true;
}

// The set a well-formed request asks for; the error code otherwise.
int readSet(Request& request) {
  const std::vector<std::string>& a = request.arguments;
  SetRequest& set = request.set;
  switch (request.command) {
    case Command::setFrequency:
      set.kind = SetRequest::Kind::frequency;
      return wholeNumber(a[0], set.frequency) ? kOk : kInvalid;
    case Command::setMode: {
      set.kind = SetRequest::Kind::mode;
      long width = 0;
      if (a.size() > 1 && !wholeInteger(a[1], width)) return kInvalid;
      for (int digit = 1; digit <= 6; ++digit) {
        if (sameLetters(a[0], kModeNames[digit])) {
          set.mode = digit;
          return kOk;
        }
      }
      return kInvalid;  // a mode the set does not have
    }
    case Command::setVfo:
      set.kind = SetRequest::Kind::vfo;
      return vfoOf(a[0], set.vfo) ? kOk : kInvalid;
    case Command::setSplit:
      set.kind = SetRequest::Kind::split;
      if (a[0] != "0" && a[0] != "1") return kInvalid;
      set.on = a[0] == "1";
      return vfoOf(a[1], set.vfo) ? kOk : kInvalid;
    case Command::setPtt:
      set.kind = SetRequest::Kind::transmit;
      if (a[0].size() != 1 || a[0][0] < '0' || a[0][0] > '3') return kInvalid;
      set.on = a[0] != "0";  // 1 transmit, 2 from the microphone, 3 data
      return kOk;
    default:
      return kOk;
  }
}

// A response in the chosen form: a header, label-value pairs and the code.
class Writer {
 public:
  explicit Writer(const Request& request) : request_(request) {}

  std::string read(const std::vector<std::pair<std::string_view, std::string>>& values) const {
    std::string text;
    if (!request_.extended) {
      for (const auto& v : values) text += v.second + "\n";
      return text;
    }
    text = header();
    for (const auto& v : values) text += std::string(v.first) + ": " + v.second + sep();
    return text + "RPRT 0\n";
  }

  std::string code(int code) const {
    std::string text = request_.extended && !request_.longName.empty() ? header() : "";
    return text + "RPRT " + std::to_string(code) + "\n";
  }

  std::string header() const {
    std::string text = request_.longName + ":";
    for (const std::string& a : request_.arguments) text += " " + a;
    return text + sep();
  }

 private:
  std::string sep() const { return std::string(1, request_.separator); }
  const Request& request_;
};

std::string offsetOf(int offset, bool on) {
  return std::to_string(on ? offset : 0);
}

}  // namespace

bool Request::isSet() const {
  switch (command) {
    case Command::setFrequency:
    case Command::setMode:
    case Command::setVfo:
    case Command::setSplit:
    case Command::setPtt:
      return code == kOk;
    default:
      return false;
  }
}

std::string modeName(int modeDigit) {
  return modeDigit >= 0 && modeDigit <= 6 ? std::string(kModeNames[modeDigit]) : "None";
}

int passband(int modeDigit) {
  switch (modeDigit) {
    case 1:  // LSB
    case 2:  // USB
    case 3:  // CW
    case 6:  // FSK
      return 2200;
    case 4:  // FM
      return 12000;
    case 5:  // AM
      return 6000;
    default:
      return 0;
  }
}

std::string vfoName(Vfo vfo) {
  switch (vfo) {
    case Vfo::a:
      return "VFOA";
    case Vfo::b:
      return "VFOB";
    case Vfo::memory:
      return "MEM";
    case Vfo::current:
      break;
  }
  return "currVFO";
}

Request parseRequest(std::string_view line) {
  Request request;
  std::size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  line.remove_prefix(start);
  if (line.empty()) return request;
  const char first = line[0];
  if (first == '+' || first == ';' || first == '|' || first == ',') {
    request.extended = true;
    request.separator = first == '+' ? '\n' : first;
    line.remove_prefix(1);
  }
  std::vector<std::string> parts = words(line);
  if (parts.empty()) {
    request.command = Command::unknown;
    request.code = kNotAvailable;
    return request;
  }
  const CommandName* name = findCommand(parts[0]);
  if (name == nullptr) {
    request.command = Command::unknown;
    request.code = kNotAvailable;
    return request;
  }
  request.command = name->command;
  request.longName = std::string(name->longName);
  request.arguments.assign(parts.begin() + 1, parts.end());
  const int count = static_cast<int>(request.arguments.size());
  if (count < name->leastArguments || count > name->mostArguments) {
    request.code = kInvalid;
  } else {
    request.code = readSet(request);
  }
  return request;
}

Response respond(const Request& request, const RigSnapshot& state,
                 const std::function<int(const SetRequest&)>& carryOut) {
  const Writer out(request);
  if (request.command == Command::none) return {};
  if (request.code != kOk) return {out.code(request.code)};
  if (request.isSet()) return {out.code(carryOut(request.set))};
  const std::string frequency = std::to_string(state.frequency);
  switch (request.command) {
    case Command::getFrequency:
      return {out.read({{"Frequency", frequency}})};
    case Command::getMode:
      return {out.read(
          {{"Mode", modeName(state.mode)}, {"Passband", std::to_string(passband(state.mode))}})};
    case Command::getVfo:
      return {out.read({{"VFO", vfoName(state.vfo)}})};
    case Command::getPtt:
      return {out.read({{"PTT", state.transmitting ? "1" : "0"}})};
    case Command::getSplit:
      return {
          out.read({{"Split", state.split ? "1" : "0"}, {"TX VFO", vfoName(state.transmitVfo)}})};
    case Command::getRit:
      return {out.read({{"RIT", offsetOf(state.offset, state.ritOn)}})};
    case Command::getXit:
      return {out.read({{"XIT", offsetOf(state.offset, state.xitOn)}})};
    case Command::getPowerStatus:
      return {out.read({{"Power Status", "1"}})};
    case Command::checkVfo:
      return {request.extended ? "ChkVFO: 0\n" : "0\n"};
    case Command::dumpState:
      return {request.extended ? out.header() + dumpStateText() + "RPRT 0\n" : dumpStateText()};
    case Command::quit:
      return {"RPRT 0\n", true};
    default:
      return {out.code(kNotAvailable)};
  }
}

std::string dumpStateText() {
  // Mode bits: AM 0x1, CW 0x2, USB 0x4, LSB 0x8, RTTY 0x10, FM 0x20.
  // A range line: lowest and highest hertz, modes, lowest and highest power
  // in milliwatts (-1 on receive), the VFOs (A and B) and the antennas.
  std::string text =
      "1\n"     // protocol version
      "2002\n"  // the rig model: Kenwood TS-440S
      "0\n";    // ITU region
  // Receive: the frequencies the program tunes, every mode.
  text += "30000.000000 29999999.000000 0x3f -1 -1 0x3 0x0\n";
  text += "0 0 0 0 0 0 0\n";
  // Transmit: the amateur bands from 160 m to 10 m; AM at lower power.
  const char* const kBands[][2] = {
      {"1800000", "1999999"},   {"3500000", "3999999"},   {"7000000", "7300000"},
      {"10100000", "10150000"}, {"14000000", "14350000"}, {"18068000", "18168000"},
      {"21000000", "21450000"}, {"24890000", "24990000"}, {"28000000", "29700000"},
  };
  for (const auto& band : kBands) {
    const std::string range = std::string(band[0]) + ".000000 " + band[1] + ".000000 ";
    text += range + "0x3e 5000 200000 0x3 0x0\n";
    text += range + "0x1 2000 110000 0x3 0x0\n";
  }
  text += "0 0 0 0 0 0 0\n";
  text += "0x3f 10\n0 0\n";                          // 10 Hz steps in every mode
  text += "0x1e 2200\n0x1 6000\n0x20 12000\n0 0\n";  // filters by mode
  text += "1270\n1270\n0\n0\n";                      // RIT, XIT, IF shift, announces
  text += "\n\n";                                    // no preamplifier, no attenuator
  text += "0x0\n0x0\n0x0\n0x0\n0x0\n0x0\n";          // no functions, levels, parameters
  // PTT by command. Requests name no VFO (\chk_vfo 0), and a client told
  // that frequencies are targetable reads "f" as it is rather than switching
  // the set between VFO A and VFO B to learn both when it connects.
  text += "vfo_ops=0x0\nptt_type=0x1\ntargetable_vfo=0x1\n";
  text += "has_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n";
  text += "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\nhas_mW2power=0\n";
  text += "timeout=1000\nrig_model=2002\ndone\n";
  return text;
}

}  // namespace quindle::rigctl
