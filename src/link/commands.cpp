#include "link/commands.h"

#include <initializer_list>

namespace quindle::commands {
namespace {

std::string onOff(const char* name, bool on) {
  return std::string(name) + (on ? "1;" : "0;");
}

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

}  // namespace

Query information() {
  return Query{"if;", kInformationReplyLength};
}

Query vfoFrequency(int vfo) {
  return Query{vfo == 0 ? "fa;" : "fb;", kFrequencyReplyLength};
}

Query memoryRead(std::string_view channel, bool transmitSide) {
  return Query{joined({transmitSide ? "mr10" : "mr00", channel, ";"}), kMemoryReplyLength};
}

std::string autoInformation(bool on) {
  return onOff("ai", on);
}

std::string selectFunction(int function) {
  return "fn" + std::to_string(function) + ";";
}

std::string split(bool on) {
  return onOff("sp", on);
}
std::string rit(bool on) {
  return onOff("rt", on);
}
std::string xit(bool on) {
  return onOff("xt", on);
}
std::string clearOffset() {
  return "rc;";
}
std::string offsetDown() {
  return "rd;";
}
std::string offsetUp() {
  return "ru;";
}

std::string setVfoFrequency(char vfo, std::string_view hertz) {
  return joined({"f", std::string_view(&vfo, 1), hertz, ";"});
}

std::string setMode(char modeDigit) {
  return joined({"md", std::string_view(&modeDigit, 1), ";"});
}

std::string selectChannel(std::string_view channel, bool upperCase) {
  return joined({upperCase ? "MC0" : "mc0", channel, ";"});
}

std::string writeMemory(bool transmitSide, std::string_view channel, std::string_view hertz,
                        char modeDigit) {
  return joined(
      {transmitSide ? "mw10" : "mw00", channel, hertz, std::string_view(&modeDigit, 1), "00000;"});
}

std::string clearMemory(std::string_view channel) {
  return joined({"mw00", channel, "00000000000000000;"});
}

std::string transmit() {
  return "TX;";
}

std::string receive(bool upperCase) {
  return upperCase ? "RX;" : "rx;";
}

}  // namespace quindle::commands
