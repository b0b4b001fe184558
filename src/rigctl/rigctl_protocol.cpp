#include "rigctl/rigctl_protocol.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/ascii_text.h"

namespace quindle::rigctl {
namespace {

struct CommandName {
  char letter;  // 0: the long name only
  std::string_view longName;
  Command command;
  int leastArguments;
  int mostArguments;
  bool takesVfo = false;  // a VFO may stand before the arguments
  int lackingCode = kOk;  // for Command::lacking
};

// Hamlib's codes for a command the set lacks, as rigctld gives them for a
// TS-440S: an argument it cannot take (-1), or nothing to do it with (-11).
constexpr CommandName kCommands[] = {
    {'f', "get_freq", Command::getFrequency, 0, 0, true},
    {'F', "set_freq", Command::setFrequency, 1, 1, true},
    {'m', "get_mode", Command::getMode, 0, 0, true},
    {'M', "set_mode", Command::setMode, 1, 2, true},
    {'v', "get_vfo", Command::getVfo, 0, 0},
    {'V', "set_vfo", Command::setVfo, 1, 1},
    {'t', "get_ptt", Command::getPtt, 0, 0, true},
    {'T', "set_ptt", Command::setPtt, 1, 1, true},
    {'s', "get_split_vfo", Command::getSplit, 0, 0, true},
    {'S', "set_split_vfo", Command::setSplit, 2, 2, true},
    {'i', "get_split_freq", Command::getSplitFrequency, 0, 0, true},
    {'I', "set_split_freq", Command::setSplitFrequency, 1, 1, true},
    {'x', "get_split_mode", Command::getSplitMode, 0, 0, true},
    {'X', "set_split_mode", Command::setSplitMode, 1, 2, true},
    {'k', "get_split_freq_mode", Command::getSplitFrequencyMode, 0, 0, true},
    {'K', "set_split_freq_mode", Command::setSplitFrequencyMode, 2, 3, true},
    {'j', "get_rit", Command::getRit, 0, 0, true},
    {'J', "set_rit", Command::setRit, 1, 1, true},
    {'z', "get_xit", Command::getXit, 0, 0, true},
    {'Z', "set_xit", Command::setXit, 1, 1, true},
    {'u', "get_func", Command::getFunction, 1, 1, true},
    {'U', "set_func", Command::setFunction, 1, 2, true},
    {'e', "get_mem", Command::getMemory, 0, 0, true},
    {'E', "set_mem", Command::setMemory, 1, 1, true},
    {0, "get_vfo_info", Command::getVfoInfo, 1, 1},
    {0, "get_rig_info", Command::getRigInfo, 0, 0},
    {0, "get_lock_mode", Command::getLockMode, 0, 0},
    {0, "set_lock_mode", Command::setLockMode, 1, 1},
    {0, "get_powerstat", Command::getPowerStatus, 0, 0},
    {0, "get_vfo_list", Command::getVfoList, 0, 0},
    {0, "get_modes", Command::getModes, 0, 0},
    {0, "get_mode_bandwidths", Command::getModeBandwidths, 1, 1},
    {0, "chk_vfo", Command::checkVfo, 0, 0},
    {0, "dump_state", Command::dumpState, 0, 0},
    {'q', "quit", Command::quit, 0, 0},
    {'Q', "quit", Command::quit, 0, 0},
    // What the set lacks.
    {'l', "get_level", Command::lacking, 0, 9, false, kInvalid},
    {'L', "set_level", Command::lacking, 0, 9, false, kNotAvailable},
    {'p', "get_parm", Command::lacking, 0, 9, false, kInvalid},
    {'P', "set_parm", Command::lacking, 0, 9, false, kNotAvailable},
    {'G', "vfo_op", Command::lacking, 0, 9, false, kNotAvailable},
    {'y', "get_ant", Command::lacking, 0, 9, false, kNotAvailable},
    {'Y', "set_ant", Command::lacking, 0, 9, false, kNotAvailable},
    {'r', "get_rptr_shift", Command::lacking, 0, 9, false, kNotAvailable},
    {'R', "set_rptr_shift", Command::lacking, 0, 9, false, kNotAvailable},
    {'o', "get_rptr_offs", Command::lacking, 0, 9, false, kNotAvailable},
    {'O', "set_rptr_offs", Command::lacking, 0, 9, false, kNotAvailable},
    {'n', "get_ts", Command::lacking, 0, 9, false, kNotAvailable},
    {'N', "set_ts", Command::lacking, 0, 9, false, kNotAvailable},
    {'c', "get_ctcss_tone", Command::lacking, 0, 9, false, kNotAvailable},
    {'C', "set_ctcss_tone", Command::lacking, 0, 9, false, kNotAvailable},
    {'d', "get_dcs_code", Command::lacking, 0, 9, false, kNotAvailable},
    {'D', "set_dcs_code", Command::lacking, 0, 9, false, kNotAvailable},
    {0, "get_ctcss_sql", Command::lacking, 0, 9, false, kNotAvailable},
    {0, "get_dcs_sql", Command::lacking, 0, 9, false, kNotAvailable},
    {0, "get_clock", Command::lacking, 0, 9, false, kNotImplemented},
    {0, "set_clock", Command::lacking, 0, 9, false, kNotImplemented},
};

// The protocol's name of each of the set's modes, and its passband in hertz.
struct ProtocolMode {
  Mode mode;
  std::string_view name;
  int passband;
};
constexpr ProtocolMode kModeNames[] = {
    {Mode::none, "None", 0},   {Mode::lsb, "LSB", 2200}, {Mode::usb, "USB", 2200},
    {Mode::cw, "CW", 2200},    {Mode::fm, "FM", 12000},  {Mode::am, "AM", 6000},
    {Mode::fsk, "RTTY", 2200},
};

const ProtocolMode& protocolMode(Mode mode) {
  for (const ProtocolMode& m : kModeNames) {
    if (m.mode == mode) return m;
  }
  return kModeNames[0];
}

// What "?" lists, as rigctld lists them: each name followed by a blank.
constexpr std::string_view kVfoList = "VFOA VFOB MEM ";
constexpr std::string_view kFunctionList = "RIT XIT ";
// The modes in the order of Hamlib's mode bits (AM CW USB LSB RTTY FM), as
// the lists of modes go.
constexpr Mode kModesInListOrder[] = {Mode::am,  Mode::cw,  Mode::usb,
                                      Mode::lsb, Mode::fsk, Mode::fm};

// Hamlib's bits for the functions RIT (1 << 24) and XIT (1 << 31).
constexpr std::uint32_t kFunctionBits = 0x81000000;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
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
  const char* begin = word.data();
  const char* end = word.data() + word.size();
  if (begin != end && *begin == '+') ++begin;  // "+120", as an offset is written
  auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end && begin != end;
}

// VFOA, VFOB, MEM or currVFO, in any letter case.
bool vfoOf(const std::string& word, Vfo& vfo) {
  if (sameIgnoringCase(word, "VFOA")) {
    vfo = Vfo::a;
  } else if (sameIgnoringCase(word, "VFOB")) {
    vfo = Vfo::b;
  } else if (sameIgnoringCase(word, "MEM")) {
    vfo = Vfo::memory;
  } else if (sameIgnoringCase(word, "currVFO")) {
    vfo = Vfo::current;
  } else {
    return false;
  }
  return true;
}

bool modeOf(const std::string& word, Mode& mode) {
  for (const ProtocolMode& m : kModeNames) {
    if (m.mode != Mode::none && sameIgnoringCase(word, m.name)) {
      mode = m.mode;
      return true;
    }
  }
  return false;  // a mode the set does not have
}

bool functionOf(const std::string& word, Function& function) {
  if (sameIgnoringCase(word, "RIT")) {
    function = Function::rit;
  } else if (sameIgnoringCase(word, "XIT")) {
    function = Function::xit;
  } else {
    return false;
  }
  return true;
}

// A mode and an optional passband, which must be a number.
int readMode(const std::vector<std::string>& a, Mode& mode) {
  long width = 0;
  if (a.size() > 1 && !wholeInteger(a[1], width)) return kInvalid;
  return modeOf(a[0], mode) ? kOk : kInvalid;
}

// The set a well-formed request asks for, its arguments `a` without a
// leading VFO; the error code otherwise.
int readSet(Request& request, const std::vector<std::string>& a) {
  SetRequest& set = request.set;
  set.vfo = request.target;
  using Kind = SetRequest::Kind;
  switch (request.command) {
    case Command::setFrequency:
      set.kind = Kind::frequency;
      return wholeNumber(a[0], set.frequency) ? kOk : kInvalid;
    case Command::setSplitFrequency:
      set.kind = Kind::transmitFrequency;
      return wholeNumber(a[0], set.frequency) ? kOk : kInvalid;
    case Command::setMode:
      set.kind = Kind::mode;
      return readMode(a, set.mode);
    case Command::setSplitMode:
      set.kind = Kind::transmitMode;
      return readMode(a, set.mode);
    case Command::setSplitFrequencyMode:
      set.kind = Kind::transmitBoth;
      if (!wholeNumber(a[0], set.frequency)) return kInvalid;
      return readMode({a.begin() + 1, a.end()}, set.mode);
    case Command::setVfo:
      set.kind = Kind::vfo;
      return vfoOf(a[0], set.vfo) ? kOk : kInvalid;
    case Command::setSplit:
      set.kind = Kind::split;
      if (a[0] != "0" && a[0] != "1") return kInvalid;
      set.on = a[0] == "1";
      return vfoOf(a[1], set.vfo) ? kOk : kInvalid;
    case Command::setPtt:
      set.kind = Kind::transmit;
      if (a[0].size() != 1 || a[0][0] < '0' || a[0][0] > '3') return kInvalid;
      set.on = a[0] != "0";  // 1 transmit, 2 from the microphone, 3 data
      return kOk;
    case Command::setRit:
    case Command::setXit:
      set.kind = Kind::offset;
      return wholeInteger(a[0], set.offset) ? kOk : kInvalid;
    case Command::setFunction: {
      set.kind = Kind::function;
      long value = 0;
      // A function the set cannot switch: not offered, as rigctld answers.
      if (!functionOf(a[0], set.function)) return kNotAvailable;
      if (a.size() < 2 || !wholeInteger(a[1], value)) return kInvalid;
      set.on = value != 0;
      return kOk;
    }
    case Command::setMemory:
      set.kind = Kind::channel;
      return wholeInteger(a[0], set.channel) ? kOk : kInvalid;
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

  // A block of its own lines, as the list of "?" and \get_rig_info are.
  std::string block(std::string_view text, bool withCode) const {
    std::string out = request_.extended ? header() : "";
    out += text;
    return request_.extended || withCode ? out + "RPRT 0\n" : out;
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

bool isListable(Command command) {
  switch (command) {
    case Command::setVfo:
    case Command::setMode:
    case Command::setFunction:
    case Command::getFunction:
      return true;
    default:
      return false;
  }
}

// "AM CW USB LSB RTTY FM ".
std::string modeList() {
  std::string text;
  for (Mode mode : kModesInListOrder) text += protocolModeName(mode) + " ";
  return text;
}

std::string listOf(Command command) {
  switch (command) {
    case Command::setVfo:
      return std::string(kVfoList);
    case Command::setMode:
      return modeList();
    default:
      return std::string(kFunctionList);
  }
}

std::string flag(bool on) {
  return on ? "1" : "0";
}

std::string hexBits(std::uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", bits);
  return text;
}

// CRC-32 (the polynomial of zlib and Ethernet), as the rig-info block ends.
std::uint32_t crc32(std::string_view text) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : text) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A passband as Hamlib writes a frequency: "2.2000 kHz", "0.0 Hz".
std::string bandwidthText(int hertz) {
  char text[32];
  if (hertz >= 1000) {
    std::snprintf(text, sizeof text, "%.4f kHz", hertz / 1000.0);
  } else {
    std::snprintf(text, sizeof text, "%.1f Hz", static_cast<double>(hertz));
  }
  return text;
}

}  // namespace

const SourceState& RigSnapshot::source(Vfo which) const {
  if (which == Vfo::current) which = vfo;
  switch (which) {
    case Vfo::a:
      return vfoA;
    case Vfo::b:
      return vfoB;
    default:
      return memory;
  }
}

Vfo RigSnapshot::transmitVfo() const {
  if (vfo == Vfo::memory) return Vfo::memory;
  return vfo == Vfo::a ? Vfo::b : Vfo::a;
}

const SourceState& RigSnapshot::transmitSource() const {
  if (vfo == Vfo::memory) return split ? memoryTransmit : memory;
  return source(transmitVfo());
}

bool Request::isSet() const {
  switch (command) {
    case Command::setFrequency:
    case Command::setMode:
    case Command::setVfo:
    case Command::setSplit:
    case Command::setPtt:
    case Command::setSplitFrequency:
    case Command::setSplitMode:
    case Command::setSplitFrequencyMode:
    case Command::setRit:
    case Command::setXit:
    case Command::setFunction:
    case Command::setMemory:
      return code == kOk && !listing;
    default:
      return false;
  }
}

std::string protocolModeName(Mode mode) {
  return std::string(protocolMode(mode).name);
}

int passband(Mode mode) {
  return protocolMode(mode).passband;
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
  const CommandName* name = parts.empty() ? nullptr : findCommand(parts[0]);
  if (name == nullptr) {
    request.command = Command::unknown;
    request.code = kNotAvailable;
    return request;
  }
  request.command = name->command;
  request.longName = std::string(name->longName);
  request.arguments.assign(parts.begin() + 1, parts.end());
  if (name->command == Command::lacking) {
    request.code = name->lackingCode;
    return request;
  }
  std::vector<std::string> values = request.arguments;
  if (name->takesVfo && !values.empty() && vfoOf(values[0], request.target)) {
    values.erase(values.begin());
  }
  if (isListable(name->command) && values.size() == 1 && values[0] == "?") {
    request.listing = true;
    return request;
  }
  const int count = static_cast<int>(values.size());
  if (count < name->leastArguments || count > name->mostArguments) {
    request.code = kInvalid;
  } else {
    request.code = readSet(request, values);
  }
  // A function this program does not read: as rigctld answers for it.
  if (request.code == kOk && name->command == Command::getFunction &&
      !functionOf(values[0], request.function)) {
    request.code = kInvalid;
  }
  if (request.code == kOk && name->command == Command::getVfoInfo) {
    if (!vfoOf(values[0], request.target)) request.code = kInvalid;
  }
  // A mode the set does not have has no passband to tell.
  if (request.code == kOk && name->command == Command::getModeBandwidths) {
    if (!modeOf(values[0], request.mode)) request.code = kInvalid;
  }
  return request;
}

bool needsTheRadio(const Request& request) {
  if (request.code != kOk || request.listing) return false;
  switch (request.command) {
    case Command::none:
    case Command::unknown:
    case Command::lacking:
    case Command::getLockMode:  // the set has no lock the port reaches
    case Command::setLockMode:
    case Command::getVfoList:  // what the port offers, as \dump_state
    case Command::getModes:
    case Command::getModeBandwidths:
    case Command::checkVfo:
    case Command::dumpState:
    case Command::quit:
      return false;
    default:
      return true;
  }
}

Response respond(const Request& request, const RigSnapshot& state, const Capabilities& offered,
                 const std::function<int(const SetRequest&)>& carryOut) {
  const Writer out(request);
  if (request.command == Command::none) return {};
  if (request.code != kOk) return {out.code(request.code)};
  if (request.listing) {
    return {out.block(listOf(request.command) + "\n", request.command != Command::getFunction)};
  }
  if (request.isSet()) return {out.code(carryOut(request.set))};
  const SourceState& source = state.source(request.target);
  const SourceState& transmit = state.transmitSource();
  const std::string offset = std::to_string(state.offset);
  switch (request.command) {
    case Command::getFrequency:
      return {out.read({{"Frequency", std::to_string(source.frequency)}})};
    case Command::getMode:
      return {out.read({{"Mode", protocolModeName(source.mode)},
                        {"Passband", std::to_string(passband(source.mode))}})};
    case Command::getVfo:
      return {out.read({{"VFO", vfoName(state.vfo)}})};
    case Command::getPtt:
      return {out.read({{"PTT", flag(state.transmitting)}})};
    case Command::getSplit:
      return {out.read({{"Split", flag(state.split)},
                        {"TX VFO", vfoName(state.split ? state.transmitVfo() : state.vfo)}})};
    case Command::getSplitFrequency:
      return {out.read({{"TX Frequency", std::to_string(transmit.frequency)}})};
    case Command::getSplitMode:
      return {out.read({{"TX Mode", protocolModeName(transmit.mode)},
                        {"TX Passband", std::to_string(passband(transmit.mode))}})};
    case Command::getSplitFrequencyMode:
      return {out.read({{"TX Frequency", std::to_string(transmit.frequency)},
                        {"TX Mode", protocolModeName(transmit.mode)},
                        {"TX Passband", std::to_string(passband(transmit.mode))}})};
    case Command::getRit:
      return {out.read({{"RIT", offset}})};
    case Command::getXit:
      return {out.read({{"XIT", offset}})};
    case Command::getFunction:
      return {out.read(
          {{"Func Status", flag(request.function == Function::rit ? state.ritOn : state.xitOn)}})};
    case Command::getMemory:
      return {out.read({{"Memory#", std::to_string(state.channel)}})};
    case Command::getVfoInfo:
      return {out.read({{"Freq", std::to_string(source.frequency)},
                        {"Mode", protocolModeName(source.mode)},
                        {"Width", std::to_string(passband(source.mode))},
                        {"Split", flag(state.split)},
                        {"SatMode", "0"}})};
    case Command::getRigInfo:
      return {out.block(rigInfoText(state) + "\n", false)};
    case Command::getLockMode:
      // rigctld follows the plain value with a code too.
      return {request.extended ? out.read({{"Locked", "0"}}) : "0\nRPRT 0\n"};
    case Command::setLockMode:
      return {out.code(kOk)};
    case Command::getPowerStatus:
      return {out.read({{"Power Status", "1"}})};
    case Command::getVfoList:
      return {out.read({{"VFOs", std::string(kVfoList)}})};
    case Command::getModes: {
      std::string modes = modeList();
      modes.pop_back();  // no blank after the last one here
      modes =
          request.extended ? "Modes: " + modes + std::string(1, request.separator) : modes + "\n";
      return {out.block(modes + bandwidthsText(), false)};
    }
    case Command::getModeBandwidths:
      return {out.block("Mode=" + protocolModeName(request.mode) + "\nNormal=" +
                            std::to_string(passband(request.mode)) + "Hz\nNarrow=0Hz\nWide=0Hz\n",
                        true)};
    case Command::checkVfo:
      return {request.extended ? "ChkVFO: 0\n" : "0\n"};
    case Command::dumpState:
      return {request.extended ? out.header() + dumpStateText(offered) + "RPRT 0\n"
                               : dumpStateText(offered)};
    case Command::quit:
      return {"RPRT 0\n", true};
    default:
      return {out.code(kNotAvailable)};
  }
}

std::string bandwidthsText() {
  // One filter a mode: no narrow or wide one to choose.
  const std::string none = bandwidthText(0);
  std::string text = "Bandwidths:\n";
  for (Mode mode : kModesInListOrder) {
    text.append("\t").append(protocolModeName(mode)).append("\tNormal: ");
    text.append(bandwidthText(passband(mode))).append(",\tNarrow: ").append(none);
    text.append(",\tWide: ").append(none).append("\n");
  }
  return text;
}

std::string rigInfoText(const RigSnapshot& state) {
  // Each VFO, whether it receives and whether it transmits: the one in use
  // receives, and transmits unless split moves transmission to the other.
  std::string text;
  for (Vfo vfo : {Vfo::a, Vfo::b}) {
    const SourceState& s = state.source(vfo);
    const bool receives = state.vfo == vfo;
    const bool transmits = state.vfo != Vfo::memory && (state.split ? !receives : receives);
    text += "VFO=" + vfoName(vfo) + " Freq=" + std::to_string(s.frequency) +
            " Mode=" + protocolModeName(s.mode) + " Width=" + std::to_string(passband(s.mode)) +
            " RX=" + flag(receives) + " TX=" + flag(transmits) + "\n";
  }
  text += "Split=" + flag(state.split) + " SatMode=0\n";
  text += "Rig=TS-440S\nApp=Hamlib\nVersion=20210506 1.0.0\n";
  char crc[32];
  std::snprintf(crc, sizeof crc, "CRC=0x%08x\n", static_cast<unsigned>(crc32(text)));
  return text + crc;
}

std::string dumpStateText(const Capabilities& offered) {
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
  // The offset goes in 10 Hz steps from -128 to +127 steps.
  text += "1270\n1270\n0\n0\n";  // RIT, XIT, IF shift, announces
  text += "\n\n";                // no preamplifier, no attenuator
  // Functions read and set: RIT and XIT; no levels, no parameters.
  const std::string functions = hexBits(kFunctionBits) + "\n";
  text += functions + functions + "0x0\n0x0\n0x0\n0x0\n";
  // No VFO operations (G). PTT by command only when transmit control lets
  // the port key the set. Requests need not name a VFO (\chk_vfo 0), and a
  // client told that frequencies are targetable reads "f" as it is rather
  // than switching the set between VFO A and VFO B to learn both.
  text += "vfo_ops=0x0\nptt_type=";
  text += offered.pttByCommand ? "0x1\n" : "0x0\n";
  text += "targetable_vfo=0x1\n";
  text += "has_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n";
  text += "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\nhas_mW2power=0\n";
  text += "timeout=" + std::to_string(offered.timeoutMs) + "\n";
  text += "rig_model=2002\nrigctld_version=" + offered.server + "\nagc_levels=\ndone\n";
  return text;
}

}  // namespace quindle::rigctl
