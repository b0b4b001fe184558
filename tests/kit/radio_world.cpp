/*
 * Joins the simulated radio, its serial line and the program into one world, and supplies the
 * files the program reads. The port chosen at construction decides whether queries reach the radio
 * directly or with a report request put before them.
 */
#include "kit/radio_world.h"

#include "radio/channel.h"

namespace quindle::testkit {

bool ReportAheadPort::write(std::string_view bytes) {
  bool query = bytes.size() >= 3 && (bytes.substr(0, 2) == "fa" || bytes.substr(0, 2) == "fb" ||
                                     bytes.substr(0, 2) == "mr" || bytes.substr(0, 2) == "MR" ||
                                     bytes.substr(0, 2) == "if");
  // For "fa;" the radio gets "if;" and then "fa;". If the first write fails, the query is not
  // sent.
  if (query && !line_.write("if;")) return false;
  return line_.write(bytes);
}

RadioWorld::RadioWorld(const sim::RadioState& start, bool reportsAhead)
    : radio(start),
      world(reportsAhead ? static_cast<SerialPort*>(&aheadPort) : &port, &clock),
      program(world.program) {
  radio.setPaced(true);
}

void RadioWorld::writeFiles(const std::string& memoryFile) {
  world.directory.write("quindle.def", "1DEMO            1721");
  world.directory.write("DEMO.MRY", memoryFile.empty() ? emptyMemoryFile() : memoryFile);
}

std::vector<std::string> RadioWorld::heard() const {
  std::vector<std::string> commands;
  for (const sim::HeardCommand& c : radio.log()) commands.push_back(c.text);
  return commands;
}

std::string emptyMemoryFile() {
  std::string file;
  for (int index = 0; index < 110; ++index) {
    const int channel = channelOfIndex(index);
    // Records of split channels are marked 'r' or 't', the others 'f'. Each record has 17
    // characters: two digits, the kind and 14 for an empty frequency, so 110 make 1870.
    const char kind = !isSplitChannel(channel) ? 'f' : isTransmitHalf(index) ? 't' : 'r';
    const char number[3] = {static_cast<char>('0' + channel / 10),
                            static_cast<char>('0' + channel % 10), 0};
    file += std::string(number) + kind + "  0.000.00    ";
  }
  return file;
}

}  // namespace quindle::testkit
