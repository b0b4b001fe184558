/*
 * Asks the set a few questions over the serial port, reports each answer as a line through `say`,
 * and ends with a verdict and an exit status. checkFirstContact leads: it reads the configuration
 * for the port digit, opens the port and lets a Questioner put one question at a time. The answers
 * gather in FirstContactFindings, which the line builders and firstContactVerdict read without
 * touching the port. Later questions depend on earlier ones: the carriage return is tried only
 * after some reply, and a lost port stops the asking.
 */
#include "core/first_contact.h"

#include "config/config.h"
#include "core/link_failure.h"
#include "core/setup_files.h"
#include "link/commands.h"
#include "link/reply_pieces.h"
#include "link/rig_status.h"
#include "platform/files.h"
#include "platform/serial_trace.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

// What came back shows at most this many characters.
constexpr std::size_t kShownCharacters = 40;
// Questions are padded to one less than this, so the arrows of short questions stand in one
// column.
constexpr std::size_t kQuestionColumn = 8;

// Cut before escaping, so the limit counts received characters; the text shown can be longer where
// a character is written as an escape.
std::string quoted(std::string_view text) {
  std::string shown = traceEscaped(text.substr(0, kShownCharacters));
  if (text.size() > kShownCharacters) shown += "...";
  return "\"" + shown + "\"";
}

// Rounds to the nearest millisecond: 1499 gives "1 ms" and 1500 gives "2 ms".
std::string milliseconds(Micros micros) {
  return std::to_string((micros + 500) / 1000) + " ms";
}

// Whole seconds, with any fraction dropped; it is used for the time limit only.
std::string seconds(Micros micros) {
  return std::to_string(micros / kMicrosPerSecond) + " s";
}

std::string onOff(bool on) {
  return on ? "on" : "off";
}

// Text of nothing but blanks becomes empty.
std::string withoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// A character that would not show is given by its number: a blank, which stands for an empty
// field, reads "code 32". The cast keeps the number from being negative where char is signed.
std::string digitText(char digit) {
  if (digit > ' ' && digit < 127) return std::string(1, digit);
  return "code " + std::to_string(static_cast<unsigned char>(digit));
}

std::string inWorkingDirectory(const std::string& directory, const std::string& name) {
  return directory.empty() || directory == "." ? name : directory + "/" + name;
}

// This and isReport are plain functions because `wanted` in Questioner::ask is a function pointer.
bool isIdentity(std::string_view reply) {
  return identityModel(reply).has_value();
}

bool isReport(std::string_view reply) {
  return parseInformationReport(reply).has_value();
}

// Compares the parsed model, not the reply's text, with the model in the expected identity.
bool isTs440s(const ContactAnswer& identity) {
  return identity.reply && identityModel(*identity.reply) == identityModel(kTs440sIdentity);
}

// Asks one question at a time and collects what comes back, blocked on the
// port until the reply, a refusal or the time limit.
class Questioner {
 public:
  // Keeps a reference, so `devices` must outlive the Questioner.
  explicit Questioner(const FirstContactDevices& devices) : devices_(devices) {}

  // `question` and what came back within the time limit: the first reply
  // for which `wanted` holds. The wait ends at that reply or at a refusal;
  // with `untilRefused` it goes on after the reply for a "?;".
  ContactAnswer ask(const std::string& question, bool (*wanted)(std::string_view),
                    bool untilRefused = false) {
    SerialPort& port = devices_.port;
    Clock& clock = devices_.clock;
    ContactAnswer answer;
    answer.asked = question;
    // What came before the question belongs to no answer: a late "?;" must
    // not stand for this question's refusal.
    port.read(port.available());
    pieces_.takeRest();

    // Taken before the write, so the times shown include whatever the write itself takes.
    const Micros start = clock.now();
    const Micros deadline = start + kQuestionTimeLimit;
    // Nothing was sent, so there is nothing to wait for: the answer goes back with only the loss
    // marked.
    if (!port.write(question)) {
      answer.lineLost = true;
      return answer;
    }
    // The order in a round matters: read, judge, then look at the port and the clock. A reply that
    // came in just before the port was lost or the limit ran out is still counted.
    for (;;) {
      pieces_.add(port.read(port.available()));
      // The whole batch is gone through even after the reply, so a "?;" read along with it is
      // counted without `untilRefused` too.
      for (const std::string& piece : pieces_.take()) {
        // The time shown is the reply's, or the first refusal's without one.
        if (isRefusal(piece)) {
          if (!answer.reply && answer.refusals == 0) answer.took = clock.now() - start;
          ++answer.refusals;
        } else if (!answer.reply && wanted(piece)) {
          answer.reply = piece;
          answer.took = clock.now() - start;
        } else {
          // Also takes a second matching reply, since only the first one counts.
          answer.otherText += piece;
        }
      }
      // With `untilRefused` both a reply and a refusal are needed to stop early. A set that sends
      // its report and no "?;" therefore uses up the full time limit.
      const bool done =
          untilRefused ? answer.reply && answer.refusals > 0 : answer.reply || answer.refusals > 0;
      if (done) break;
      if (port.lost()) {
        answer.lineLost = true;
        break;
      }
      if (clock.now() >= deadline) break;
      // Waking with nothing to read does no harm: the loop reads an empty text and waits again
      // until the same deadline.
      devices_.waiter.wait(deadline, /*serial=*/true);
    }
    // What is still held and was not handed out as a piece is kept as well, so stray bytes show up
    // in the answer's line.
    answer.otherText += pieces_.takeRest();
    if (!answer.reply && answer.refusals == 0) answer.took = clock.now() - start;
    return answer;
  }

 private:
  const FirstContactDevices& devices_;
  ReplyPieces pieces_;
};

// The last two answers are optional and may not have been asked for, so each is tested before it
// is read.
bool anyLineLost(const FirstContactFindings& f) {
  for (const ContactAnswer* answer : {&f.identity, &f.lowerCase, &f.upperCase}) {
    if (answer->lineLost) return true;
  }
  return (f.withReturn && f.withReturn->lineLost) || (f.afterReturn && f.afterReturn->lineLost);
}

}  // namespace

// The line settings are fixed words here, not read back from the port; they must be changed
// together with the port's own.
std::string openedPortLine(char portDigit, const std::string& route) {
  return "port " + digitText(portDigit) + ": " + route +
         ", 4800 baud, 8 data bits, no parity, 2 stop bits";
}

// A reply is named before a refusal, a refusal before a lost port, and a lost port before silence.
std::string answerLine(const ContactAnswer& answer) {
  std::string line = traceEscaped(answer.asked);
  // "ID;" gets four blanks to make 7 characters. The max keeps resize from cutting a longer
  // question, such as one with an escaped line end.
  line.resize(std::max(line.size(), kQuestionColumn - 1), ' ');
  line += " -> ";
  if (answer.reply) {
    line += quoted(*answer.reply) + " after " + milliseconds(answer.took);
    if (answer.refusals > 0) line += ", and \"?;\"";
  } else if (answer.refusals > 0) {
    line += "\"?;\": refused after " + milliseconds(answer.took);
  } else if (answer.lineLost) {
    line += "the port went away";
  } else if (!answer.otherText.empty()) {
    // Returns at once, because the other text is already in the line and the end of the function
    // would add it a second time.
    return line + "no reply within " + seconds(kQuestionTimeLimit) + ", only " +
           quoted(answer.otherText);
  } else {
    line += "no answer within " + seconds(kQuestionTimeLimit);
  }
  if (!answer.otherText.empty()) line += "; also " + quoted(answer.otherText);
  return line;
}

// The lower-case reply decides alone; the upper-case one is looked at only to tell "not taken"
// from "not known".
std::string lowerCaseLine(const FirstContactFindings& findings) {
  if (findings.lowerCase.reply) {
    return "lower case: taken (Quindle sends its commands in lower case)";
  }
  if (findings.upperCase.reply) return "lower case: NOT taken: the set answers IF; but not if;";
  return "lower case: not known: no report came back";
}

// Refusals are added up over both questions, because a "?;" caused by the return may come only
// after the next question has gone out.
std::string carriageReturnLine(const ContactAnswer& withReturn, const ContactAnswer& afterReturn) {
  if (withReturn.refusals + afterReturn.refusals > 0) {
    return "carriage return: answered \"?;\": the set takes it as a bad character";
  }
  // Silence about the return proves nothing unless the set at least sent its report.
  if (!withReturn.reply) return "carriage return: not known: no report came back";
  return "carriage return: no \"?;\": the set lets it pass";
}

std::string stateLine(const InformationReport& report) {
  // Channels below 10 get a leading zero: 7 reads "memory channel 07". A function that is neither
  // memory nor VFO B is shown as VFO A.
  std::string source = report.function == Function::memory
                           ? "memory channel " + std::string(report.memoryChannel < 10 ? "0" : "") +
                                 std::to_string(report.memoryChannel)
                       : report.function == Function::vfoB ? "VFO B"
                                                           : "VFO A";
  const std::string mode(modeName(report.mode));
  return "state: " + source + ", " + withoutLeadingBlanks(displayFrequency(report.frequencyHertz)) +
         " " + (mode.empty() ? "no mode" : mode) + ", " +
         (report.transmitting ? "TRANSMITTING" : "receiving") + ", split " + onOff(report.split) +
         ", RIT " + onOff(report.ritOn()) + ", XIT " + onOff(report.xitOn());
}

// The lower-case report is preferred; the upper-case one serves when that is missing. Nothing
// comes back if neither question got its report.
std::optional<InformationReport> reportedState(const FirstContactFindings& findings) {
  for (const ContactAnswer* answer : {&findings.lowerCase, &findings.upperCase}) {
    if (answer->reply) return parseInformationReport(*answer->reply);
  }
  return std::nullopt;
}

// The first test that fails gives the verdict, so the order runs from the line to the details. A
// lost port comes first, since it would otherwise look like a silent set.
FirstContactVerdict firstContactVerdict(const FirstContactFindings& f) {
  auto failed = [](const std::string& why) { return FirstContactVerdict{1, "verdict: " + why}; };
  if (anyLineLost(f)) {
    return failed("the port went away during the check: is the adapter still plugged in?");
  }
  // The carriage-return answers need no look here: they are asked for only after one of these
  // three had a reply.
  if (!f.identity.heardAnything() && !f.lowerCase.heardAnything() && !f.upperCase.heardAnything()) {
    return failed("no answer from " + f.device +
                  ": is the set switched on, and are the interface unit and its cable connected?");
  }
  // Something was heard, but no question got the reply it wanted.
  if (!f.identity.reply && !f.lowerCase.reply && !f.upperCase.reply) {
    return failed("what came back from " + f.device +
                  " is no reply of the set: look at the level converter and the cable");
  }
  if (!f.lowerCase.reply && f.upperCase.reply) {
    return failed("the set answers IF; but not if;, and Quindle sends its commands in lower case");
  }
  // Here the set did answer ID;, but neither form of the report question.
  if (!f.lowerCase.reply) return failed("the set did not answer if; with its report");
  // Comes after the report tests, so the message can state that if; was answered.
  if (!isTs440s(f.identity)) {
    return failed("the set answers if; but does not answer ID; with " +
                  std::string(kTs440sIdentity) + " as a TS-440S does");
  }
  return FirstContactVerdict{0, "verdict: the TS-440S answered as expected"};
}

// Returns the exit status. `say` gets each line as soon as it is known, so the user sees progress
// while later questions still wait.
int checkFirstContact(const FirstContactDevices& devices,
                      const std::function<void(const std::string&)>& say) {
  const std::string configPath = inWorkingDirectory(devices.directory, kConfigFileName);
  const std::optional<ConfigRecord> config = readConfig(configPath);
  if (!config) {
    // The fallback text serves when the file could not be read although examineFile shows no
    // problem with it.
    say(configFileProblem(examineFile(configPath)).value_or("quindle.def cannot be read"));
    say("verdict: nothing was asked: quindle.def names the port");
    return 1;
  }
  // An empty field counts as a blank, and indexing is avoided for it.
  const char digit = config->portDigit.empty() ? ' ' : config->portDigit[0];
  const std::string memoryFile = memoryFileNameOf(*config);
  say("quindle.def: port " + digitText(digit) + ", memory file " + memoryFile);
  const std::string memoryPath =
      inWorkingDirectory(devices.directory, nameOnDisk(devices.directory, memoryFile));
  // Only a note: the check needs the port digit, not the memory file, so it goes on.
  if (std::optional<std::string> problem = memoryFileProblem(memoryFile, examineFile(memoryPath))) {
    say("note: " + *problem + " (Quindle will not start without it)");
  }

  SerialPort& port = devices.port;
  std::string error;
  if (!port.open(digit, error)) {
    say("port " + digitText(digit) + ": " + error);
    say("verdict: the port would not open: " + std::string(openFailureDetail(port.openFault())));
    return 1;
  }
  say(openedPortLine(digit, port.deviceRoute()));

  FirstContactFindings findings;
  findings.device = port.device();
  Questioner questioner(devices);
  const std::string information = commands::information().command;
  struct Question {
    // A reference into `findings`, so the loop below puts each answer where the verdict looks for
    // it.
    ContactAnswer& answer;
    std::string asked;
    bool (*wanted)(std::string_view);
  };
  // ID; comes first, then the same report question in lower and upper case, which shows whether
  // case matters to the set.
  const Question questions[] = {
      {findings.identity, commands::identify().command, isIdentity},
      {findings.lowerCase, information, isReport},
      {findings.upperCase, commands::informationInUpperCase(), isReport},
  };
  for (const Question& question : questions) {
    // Answers not asked for keep their empty state; the verdict names the lost port before it
    // looks at them.
    if (anyLineLost(findings)) break;
    question.answer = questioner.ask(question.asked, question.wanted);
    say(answerLine(question.answer));
  }
  // The carriage return is worth asking about only of a set that replies.
  const bool replies =
      findings.identity.reply || findings.lowerCase.reply || findings.upperCase.reply;
  if (replies && !anyLineLost(findings)) {
    say(lowerCaseLine(findings));
    // The wait goes past the report here, because the "?;" for the return may follow it.
    findings.withReturn =
        questioner.ask(commands::withLineEnd(information), isReport, /*untilRefused=*/true);
    say(answerLine(*findings.withReturn));
    if (!findings.withReturn->lineLost) {
      // An ordinary question after the return gives a late "?;" one more chance to be seen.
      findings.afterReturn = questioner.ask(commands::identify().command, isIdentity);
      say(answerLine(*findings.afterReturn));
      say(carriageReturnLine(*findings.withReturn, *findings.afterReturn));
    }
  }
  // Printed even when the port was lost later, as long as a report had come in.
  if (std::optional<InformationReport> state = reportedState(findings)) say(stateLine(*state));
  // Both the full and the shortened course of questions come through here; a new early return
  // after the open would skip this close.
  port.close();
  const FirstContactVerdict verdict = firstContactVerdict(findings);
  say(verdict.line);
  return verdict.status;
}

}  // namespace quindle
