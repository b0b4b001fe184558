// The TS-440S commands the program sends and the lengths of the replies it
// reads, built in one place.
//
// Commands end in ";" and go out exactly as built, with no line end. The set
// takes upper and lower case alike; each command keeps the case the program
// has always sent it in. A query is a command with the length of its reply:
// replies are read by count, never by terminator.
//
//   if;                 information report, 38 characters
//   IF; ID;             the same in upper case; the model ("ID004;"), which
//                       only the first-contact check asks
//   fa; fb;             VFO A / VFO B frequency, 14: "FA" f11 ";"
//   mr n 0 cc;          memory channel cc, side n (0 receive, 1 transmit), 24
//   MR00cc;             the same for the receive side, in upper case
//   ID;                 the model, 6: "ID" and three digits ("ID004;")
//   ai0; ai1;           automatic information off / on
//   fn0; fn1; fn2;      work from VFO A / VFO B / memory
//   sp0; sp1;           split off / on
//   rt0; rt1; xt0; xt1; RIT off / on, XIT off / on
//   rc; rd; ru;         clear the offset, step it down, step it up
//   f A|B f11;          set a VFO's frequency
//   md m;               set the mode
//   mc0 cc; MC0 cc;     select memory channel cc
//   mw n 0 cc f11 m l 0000;  write memory channel cc, side n, lock-out digit l
//   TX; RX; rx;         transmit / receive
//   FA f11; FB f11;     a VFO reply sent back: the VFO gets that frequency
//   Mw ...; MW ...;     a memory reply sent back, "w" (or "W" when only its
//                       lock-out digit changed) as its second character,
//                       writes the channel as the reply has it
//
// f11 is the frequency in hertz as 11 digits, m a mode digit 0-6.
#pragma once

#include <string>
#include <string_view>

#include "link/replies.h"
#include "radio/hertz.h"

namespace quindle {

// A command, the number of characters its reply has and how its reply
// starts: the letters of its kind and what names the thing asked about (the
// VFO, the side and channel of a memory read), in either case, with "?" for
// a character the set fills as it likes. A reply that starts otherwise
// answers some other question.
struct Query {
  std::string command;
  int replyLength = 0;
  ReplyShape shape = ReplyShape::information;
  std::string replyStart;
};

namespace commands {

// Queries.
Query information();
// "IF;": the information request in upper case, which every set of this
// kind takes; the program itself sends "if;".
std::string informationInUpperCase();
Query vfoFrequency(Vfo vfo);
// Memory channel `channel`, receive side or transmit side.
Query memoryRead(int channel, bool transmitSide = false);
// "MR00" + cc + ";": the receive side's read in upper case, as Tog Lock sends it.
Query memoryReadUpperCase(int channel);
// "ID;": which model the set is, 6 characters; a question every set answers
// at once, asked after a command to learn whether the set refused it.
Query identify();

// Commands without a reply.
std::string autoInformation(bool on);
std::string selectFunction(Function function);
std::string split(bool on);
std::string rit(bool on);
std::string xit(bool on);
std::string clearOffset();
std::string offsetDown();
std::string offsetUp();
// "f" + "A" or "B" + 11 digits + ";".
std::string setVfoFrequency(Vfo vfo, Hertz frequency);
std::string setMode(Mode mode);
// "MC0" + cc + ";" with `upperCase`, else "mc0" + cc + ";".
std::string selectChannel(int channel, bool upperCase);
// "mw" + side + "0" + cc + f11 + mode + lock-out digit + "0000;"; a lock-out
// digit "0" takes part in scans.
std::string writeMemory(bool transmitSide, int channel, Hertz frequency, Mode mode,
                        char lockOut = '0');
// "mw00" or, for the transmit half, "mw10" + cc + seventeen zeros + ";".
std::string clearMemory(int channel, bool transmitSide = false);
std::string transmit();
// "RX;" with `upperCase`, else "rx;".
std::string receive(bool upperCase = false);
// What the program says last, on Quit and when a signal ends it: "ai0;rx;".
std::string lastWords();
// `command` followed by a line end (a carriage return), as some commands go.
std::string withLineEnd(std::string_view command);
// A VFO reply sent back: "FA" or "FB" + 11 digits + ";" gives the VFO that
// frequency.
std::string vfoWriteBack(const VfoReply& reply);
// A memory reply sent back as the write of its channel: "Mw" and the rest as
// read, with the reply's frequency, mode and lock-out digit. `lockChanged`
// makes it "MW", the form Tog Lock sends when only the lock-out digit changed.
std::string memoryWriteBack(const MemoryReply& reply, bool lockChanged = false);

}  // namespace commands
}  // namespace quindle
