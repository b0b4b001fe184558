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
  return Query{"if;", kInformationReplyLength, ReplyShape::information};
}

Query vfoFrequency(int vfo) {
  return Query{vfo == 0 ? "fa;" : "fb;", kFrequencyReplyLength, ReplyShape::frequency};
}

Query memoryRead(std::string_view channel, bool transmitSide) {
  return Query{joined({transmitSide ? "mr10" : "mr00", channel, ";"}), kMemoryReplyLength,
               ReplyShape::memory};
}

Query memoryReadUpperCase(std::string_view channel) {
  return Query{joined({"MR00", channel, ";"}), kMemoryReplyLength, ReplyShape::memory};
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
  return clearMemory(channel, false);
}

std::string clearMemory(std::string_view channel, bool transmitSide) {
  return joined({transmitSide ? "mw10" : "mw00", channel, "00000000000000000;"});
}

std::string transmit() {
  return "TX;";
}

std::string receive(bool upperCase) {
  return upperCase ? "RX;" : "rx;";
}

std::string lastWords() {
  return autoInformation(false) + receive();
}

std::string withLineEnd(std::string_view command) {
  return joined({command, "\r"});
}

std::string memoryWriteOf(std::string_view memoryReply) {
  std::string command(memoryReply);
  if (command.size() >= 2) command[1] = 'w';
  return command;
}

}  // namespace quindle::commands

namespace quindle {
namespace {

// Characters `first` to `last` (from 1) of `text` are all in `allowed`.
bool allIn(std::string_view text, int first, int last, std::string_view allowed) {
  for (int position = first; position <= last; ++position) {
    if (allowed.find(text[static_cast<std::size_t>(position - 1)]) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

constexpr std::string_view kDigits = "0123456789";

bool startsWith(std::string_view text, char first, std::string_view seconds) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return upper(text[0]) == first && seconds.find(upper(text[1])) != std::string_view::npos;
}

}  // namespace

bool hasReplyShape(std::string_view reply, ReplyShape shape) {
  switch (shape) {
    case ReplyShape::information:
      return reply.size() == kInformationReplyLength && startsWith(reply, 'I', "F") &&
             allIn(reply, 3, 13, kDigits) && allIn(reply, 19, 19, "+-") &&
             allIn(reply, 20, 23, kDigits) && allIn(reply, 27, 28, kDigits) &&
             allIn(reply, 30, 30, "0123456") && allIn(reply, 31, 31, "012") &&
             allIn(reply, 33, 33, "01") && reply.back() == ';';
    case ReplyShape::frequency:
      return reply.size() == kFrequencyReplyLength && startsWith(reply, 'F', "AB") &&
             allIn(reply, 3, 13, kDigits) && reply.back() == ';';
    case ReplyShape::memory:
      return reply.size() == kMemoryReplyLength && startsWith(reply, 'M', "R") &&
             allIn(reply, 3, 3, "01") && allIn(reply, 5, 17, kDigits) &&
             allIn(reply, 18, 18, "0123456") && reply.back() == ';';
  }
  return false;
}

}  // namespace quindle
