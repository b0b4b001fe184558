// quindle --check: the first contact with the set, on the command line and
// without the full screen, for a new station before the program is run.
//
// Principles of operation
//
// The check opens the port exactly as the program does: the port digit of
// quindle.def in the working directory, the COMn entry there and the links
// behind it (or /dev/ttyS(n-1)), 4800 baud, 8 data bits, no parity, 2 stop
// bits, through the same serial-port code. It then asks only questions that
// change nothing on the set:
//
//   ID;        the model: a TS-440S answers "ID004;"
//   if;        the information report, in the lower case the program sends
//   IF;        the same in upper case, so that a set that takes only upper
//              case shows as such
//   if; CR     the report again with a carriage return after it: whether the
//              set answers the carriage return with "?;"; and ID; once more,
//              since a set may complain of it only when the next command ends
//
// No frequency, mode, memory, function, split, transmit or automatic
// information command is sent. Each question waits at most
// kQuestionTimeLimit for its reply, blocked on the port (never polling). A
// "?;" is the set's refusal, counted as such and never taken for the reply a
// question wants; whatever else comes back is shown as it came.
//
// It prints a line for each step as soon as it is known: quindle.def, the
// port, each question with its reply and the time it took, whether the set
// takes lower case, the carriage return, the set's state from its report,
// and last a verdict. The exit status is 0 when the set answered as a
// TS-440S does, 1 otherwise, and 1 when quindle.def cannot be used or the
// port will not open (with the reason).
//
// The lines and the verdict are made from the findings alone
// (FirstContactFindings), so they are tested without a port.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "link/replies.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/waiter.h"

namespace quindle {

constexpr Micros kQuestionTimeLimit = kMicrosPerSecond;

// What came back to one question.
struct ContactAnswer {
  std::string asked;                 // the question as sent
  std::optional<std::string> reply;  // the reply it wants, as it came
  int refusals = 0;                  // "?;" while it waited
  std::string otherText;             // whatever else came back
  Micros took = 0;                   // from the question to its reply, or to the end of the wait
  bool lineLost = false;             // the port went away, or would not take the question
  bool heardAnything() const { return reply || refusals > 0 || !otherText.empty(); }
};

struct FirstContactFindings {
  std::string device;  // as the port names it
  ContactAnswer identity;
  ContactAnswer lowerCase;
  ContactAnswer upperCase;
  // The carriage-return question and the ID; after it; asked only of a set
  // that answered something before.
  std::optional<ContactAnswer> withReturn;
  std::optional<ContactAnswer> afterReturn;
};

// "port 1: COM1 -> /dev/ttyUSB0, 4800 baud, 8 data bits, no parity, 2 stop bits".
std::string openedPortLine(char portDigit, const std::string& route);
// "ID;  -> "ID004;" after 25 ms", "if;  -> "?;": refused after 20 ms", ...
std::string answerLine(const ContactAnswer& answer);
// Whether the set takes the lower case the program sends, from the answers
// to "if;" and "IF;".
std::string lowerCaseLine(const FirstContactFindings& findings);
// Whether the carriage return drew "?;".
std::string carriageReturnLine(const ContactAnswer& withReturn, const ContactAnswer& afterReturn);
// "state: VFO A, 14.195.00 USB, receiving, split off, RIT off, XIT off".
std::string stateLine(const InformationReport& report);

// The set's state from the first information report that came back.
std::optional<InformationReport> reportedState(const FirstContactFindings& findings);

struct FirstContactVerdict {
  int status = 1;  // 0 when the set answered as a TS-440S does
  std::string line;
};
FirstContactVerdict firstContactVerdict(const FirstContactFindings& findings);

// What the check runs on. `directory` is the working directory, where
// quindle.def and the COMn entries are; `port` looks its COMn entries up
// there too.
struct FirstContactDevices {
  SerialPort& port;
  Waiter& waiter;
  Clock& clock;
  std::string directory = ".";
};

// Runs the check, handing each line to `say` as soon as it is known (without
// its line end); returns the exit status. The port is closed at the end.
int checkFirstContact(const FirstContactDevices& devices,
                      const std::function<void(const std::string&)>& say);

}  // namespace quindle
