/*
 * Builds the text of each command as a string and sends nothing itself; no state is kept, so calls
 * may come in any order. A query carries the length, shape and start of its reply along with the
 * command, so that its reader can count characters and tell whose reply it is. The write-back
 * functions go the other way, turning a parsed reply into a command.
 */
#include "link/commands.h"

#include <initializer_list>

#include "platform/decimal_text.h"

namespace quindle::commands {
namespace {

std::string onOff(const char* name, bool on) {
  return std::string(name) + (on ? "1;" : "0;");
}

// The parts may be views of temporaries, which live until the caller's full expression ends, so
// the text is copied out before returning.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

}  // namespace

Query information() {
  return Query{"if;", kInformationReplyLength, ReplyShape::information, "IF"};
}

std::string informationInUpperCase() {
  return "IF;";
}

Query vfoFrequency(Vfo vfo) {
  return Query{vfo == Vfo::a ? "fa;" : "fb;", kFrequencyReplyLength, ReplyShape::frequency,
               vfo == Vfo::a ? "FA" : "FB"};
}

namespace {

// "MR", the side, a character of the set's own, the channel.
std::string memoryReplyStart(int channel, bool transmitSide) {
  return joined({transmitSide ? "MR1?" : "MR0?", twoDigits(channel)});
}

}  // namespace

// For channel 7 on the transmit side this sends "mr1007;" and expects a reply that starts
// "MR1?07".
Query memoryRead(int channel, bool transmitSide) {
  return Query{joined({transmitSide ? "mr10" : "mr00", twoDigits(channel), ";"}),
               kMemoryReplyLength, ReplyShape::memory, memoryReplyStart(channel, transmitSide)};
}

Query memoryReadUpperCase(int channel) {
  return Query{joined({"MR00", twoDigits(channel), ";"}), kMemoryReplyLength, ReplyShape::memory,
               memoryReplyStart(channel, false)};
}

Query identify() {
  return Query{"ID;", kIdentityReplyLength, ReplyShape::identity, "ID"};
}

std::string autoInformation(bool on) {
  return onOff("ai", on);
}

std::string selectFunction(Function function) {
  return joined({"fn", std::string(1, wireDigit(function)), ";"});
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

// VFO A at 14195000 Hz gives "fA00014195000;".
std::string setVfoFrequency(Vfo vfo, Hertz frequency) {
  return joined({vfo == Vfo::a ? "fA" : "fB", hertzText(frequency), ";"});
}

std::string setMode(Mode mode) {
  return joined({"md", std::string(1, wireDigit(mode)), ";"});
}

std::string selectChannel(int channel, bool upperCase) {
  return joined({upperCase ? "MC0" : "mc0", twoDigits(channel), ";"});
}

std::string writeMemory(bool transmitSide, int channel, Hertz frequency, Mode mode, char lockOut) {
  // Channel 12, receive side, 3330000 Hz, mode digit 5 and lock-out '0' give
  // "mw001200003330000500000;".
  return joined({transmitSide ? "mw10" : "mw00", twoDigits(channel), hertzText(frequency),
                 std::string(1, wireDigit(mode)), std::string_view(&lockOut, 1), "0000;"});
}

std::string clearMemory(int channel, bool transmitSide) {
  // The seventeen zeros cover the fields writeMemory fills: 11 of frequency, one of mode, one of
  // lock-out and the four at the end.
  return joined({transmitSide ? "mw10" : "mw00", twoDigits(channel), "00000000000000000;"});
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

std::string vfoWriteBack(const VfoReply& reply) {
  return joined({reply.vfo == Vfo::a ? "FA" : "FB", hertzText(Hertz{reply.hertz}), ";"});
}

std::string memoryWriteBack(const MemoryReply& reply, bool lockChanged) {
  const std::string& unread = reply.unread;
  // The five characters in unread return to their old places: the first after the side, the other
  // four before the ";". An empty unread would make substr(1, 4) throw.
  return joined({lockChanged ? "MW" : "Mw", std::to_string(reply.side), unread.substr(0, 1),
                 twoDigits(reply.channel), hertzText(Hertz{reply.hertz}),
                 std::string(1, wireDigit(reply.mode)), std::string_view(&reply.lockOut, 1),
                 unread.substr(1, 4), ";"});
}

}  // namespace quindle::commands
