// What the set sends, as the link reads it: the characters cut into replies,
// each reply read by every parser, taken into the transceiver's state, and
// the values sent back as the commands that set them. A value read from a
// reply and sent back must be what the reply said: the write-back of a VFO
// or memory reply is the reply itself with its second letter changed, and
// the frequency, mode, function and channel of a report go out as the digits
// the report had.
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "link/commands.h"
#include "link/information_report.h"
#include "link/replies.h"
#include "link/reply_pieces.h"
#include "link/rig_status.h"
#include "platform/ascii_text.h"
#include "radio/hertz.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

using fuzz::check;

// This is past the range of 32 bits, so frequencies are compared as long long.
constexpr long long kLargestElevenDigits = 99'999'999'999;

// The reply with its first two letters in upper case, as the program sends
// a reply back.
std::string upperStart(std::string_view reply) {
  // Needs at least two characters, so it is called only once a parser has accepted the reply. The
  // rest of the text stays as it is, because the result is compared with a command character by
  // character.
  std::string text(reply);
  text[0] = asciiUpper(text[0]);
  text[1] = asciiUpper(text[1]);
  return text;
}

// Only lengths are compared here; the values are compared by the callers. The offset is one a
// report can carry, -9999 to 9999, or 0 where the reply has none.
void checkFrequencyForms(long long hertz, int offset) {
  const std::string shown = displayFrequency(hertz);
  check(shown.size() == kDisplayFrequencyLength, "the display form has 9 characters");
  check(frequencyDigits(shown).size() == 11, "the display form gives back 11 digits");
  check(applyOffset(shown, offset).size() == kDisplayFrequencyLength,
        "an offset display form has 9 characters");
}

// Holds each value parsed against the raw characters it came from, then takes the report into the
// state that the later replies also see.
void checkInformationReport(std::string_view reply, RigStatus& rig) {
  const std::optional<InformationReport> report = parseInformationReport(reply);
  check(report.has_value() == hasReplyShape(reply, ReplyShape::information),
        "a report is read exactly when it has the report's shape");
  if (!report) return;
  check(report->frequencyHertz >= 0 && report->frequencyHertz <= kLargestElevenDigits,
        "a report's frequency is 11 digits");
  check(report->offsetHertz >= -9999 && report->offsetHertz <= 9999,
        "a report's offset is four digits");
  check(report->memoryChannel >= 0 && report->memoryChannel <= 99, "a report's channel is 0-99");
  // The positions used here and below are the report's fixed layout: frequency at 2 to 12, channel
  // at 26 and 27, mode at 29, function at 30. They can be read without a length check because the
  // shape has been checked above.
  const std::string_view digits = reply.substr(2, 11);
  check(hertzText(Hertz{report->frequencyHertz}) == digits,
        "a report's frequency goes out as its digits");
  check(commands::setMode(report->mode) == "md" + std::string(1, reply[29]) + ";",
        "a report's mode goes out as its digit");
  check(commands::selectFunction(report->function) == "fn" + std::string(1, reply[30]) + ";",
        "a report's function goes out as its digit");
  // Channel 5 stands as 05 in the report and must go out as MC005; with its leading zero.
  check(commands::selectChannel(report->memoryChannel, true) ==
            "MC0" + std::string(reply.substr(26, 2)) + ";",
        "a report's channel goes out as its digits");
  // A function that vfoOf turns into no VFO has no frequency command to compare, so it skips this
  // check.
  if (const std::optional<Vfo> vfo = vfoOf(report->function)) {
    check(commands::setVfoFrequency(*vfo, Hertz{report->frequencyHertz}).substr(2, 11) == digits,
          "a report's frequency sets the VFO to its digits");
  }
  checkFrequencyForms(report->frequencyHertz, report->offsetHertz);

  applyInformationReport(rig, *report);
  check(rig.report == *report, "the report taken is the last report");
  check(rig.memoryChannel == report->memoryChannel, "the report's channel is taken");
  // Copied before keepOffset runs, so that the comparison is with the state the report left.
  // Keeping the offset that is already there must change nothing. The two calls after it have
  // their results thrown away; they run only to show that they cope with this state.
  const InformationReport taken = rig.report;
  keepOffset(rig, report->offsetHertz);
  check(rig.report.offsetHertz == taken.offsetHertz,
        "the offset kept is the offset the report carried");
  (void)workingFunction(rig);
  (void)onSplitChannel(rig);
}

void checkVfoReply(std::string_view reply, RigStatus& rig) {
  const std::optional<VfoReply> vfo = parseVfoReply(reply);
  check(vfo.has_value() == hasReplyShape(reply, ReplyShape::frequency),
        "a VFO reply is read exactly when it has its shape");
  if (!vfo) return;
  // The write-back is compared as text, so a lost leading zero or a missing semicolon fails here
  // even if the parsed values would still agree.
  const std::string back = commands::vfoWriteBack(*vfo);
  check(back == upperStart(reply), "a VFO reply goes back as it came");
  check(parseVfoReply(back) == vfo, "a VFO reply sent back reads as the same reply");
  // Leaving out the two command letters compares the eleven digits and the closing semicolon
  // alone, whatever case the reply began in.
  check(commands::setVfoFrequency(vfo->vfo, Hertz{vfo->hertz}).substr(2) == reply.substr(2),
        "a VFO reply's frequency sets that VFO to its digits");
  checkFrequencyForms(vfo->hertz, 0);
  check(formatFrequency(reply, 6) == displayFrequency(vfo->hertz),
        "the panel shows the reply's frequency");
  // The first result is not checked, because an earlier reply may have left the same frequency in
  // rig. Only the second call has a known answer.
  takeVfoReply(rig, *vfo);
  check(!takeVfoReply(rig, *vfo), "the same VFO reply again is not taken as new");
}

void checkMemoryReply(std::string_view reply, RigStatus& rig) {
  const std::optional<MemoryReply> memory = parseMemoryReply(reply);
  check(memory.has_value() == hasReplyShape(reply, ReplyShape::memory),
        "a memory reply is read exactly when it has its shape");
  if (!memory) return;
  // Everything after the two letters, blanks or zeros in the filler included, must survive the
  // write-back. Only the letters tell the two commands apart: Mw without a changed lock, MW with
  // one.
  const std::string rest(reply.substr(2));
  check(commands::memoryWriteBack(*memory) == "Mw" + rest, "a memory reply goes back as it came");
  check(commands::memoryWriteBack(*memory, true) == "MW" + rest,
        "a memory reply with a changed lock goes back as it came");
  check(parseMemoryReply("MR" + rest) == memory, "a memory reply sent back reads the same");
  // This command is built from the parsed values and not from the reply, so its filler may differ
  // from what came in. For that reason the five values are compared below and not the text.
  const std::string written = commands::writeMemory(
      memory->side == 1, memory->channel, Hertz{memory->hertz}, memory->mode, memory->lockOut);
  // A memory write and a memory reply share one layout after their two letters, so putting MR in
  // front lets the reply parser read the command.
  const std::optional<MemoryReply> rewritten = parseMemoryReply("MR" + written.substr(2));
  check(rewritten && rewritten->side == memory->side && rewritten->channel == memory->channel &&
            rewritten->hertz == memory->hertz && rewritten->mode == memory->mode &&
            rewritten->lockOut == memory->lockOut,
        "a memory write of a reply's values reads back as those values");
  // The frequency starts four characters later than in a VFO reply, after side, filler and
  // channel, hence 10 here against 6 there.
  check(formatFrequency(reply, 10) == displayFrequency(memory->hertz),
        "the panel shows the memory reply's frequency");
  takeMemoryReply(rig, memory->side, *memory);
}

// Works back from the model found: text that gives no model is passed over, and text that gives
// one must be exactly ID, the model and a semicolon.
void checkIdentity(std::string_view reply) {
  const std::optional<std::string> model = identityModel(reply);
  if (!model) return;
  check(upperStart(reply) == "ID" + *model + ";", "an identity reply is ID, digits and ;");
  check(isRefusal(reply) == false, "an identity is no refusal");
}

// Every parser sees every reply, so each must also turn down the shapes meant for the others. The
// state in rig carries over from one reply to the next.
void checkReply(std::string_view reply, RigStatus& rig) {
  checkInformationReport(reply, rig);
  checkVfoReply(reply, rig);
  checkMemoryReply(reply, rig);
  checkIdentity(reply);
}

}  // namespace
}  // namespace quindle

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quindle;
  const std::string_view line = fuzz::bytesOf(data, size);
  RigStatus rig;
  resetRigStatus(rig);

  // The characters come in two pieces, as reads off the line do; the
  // replies cut from them lose and add nothing.
  ReplyPieces pieces;
  // Seven characters are cut into three and four. A reply that lies across the cut has to be held
  // in pieces until the second part is added.
  const std::size_t half = size / 2;
  pieces.add(line.substr(0, half));
  std::vector<std::string> replies = pieces.take();
  pieces.add(line.substr(half));
  for (std::string& reply : pieces.take()) replies.push_back(std::move(reply));
  std::string joined;
  for (const std::string& reply : replies) {
    fuzz::check(!reply.empty() && reply.size() <= kInformationReplyLength + 1,
                "a reply is cut at its ';' or after the longest reply's length");
    joined += reply;
  }
  // Characters after the last cut belong to no reply yet. Without them the joined text would fall
  // short of any input that ends in the middle of a reply.
  joined += pieces.takeRest();
  fuzz::check(joined == line, "the replies and the rest are the characters as they came");

  for (const std::string& reply : replies) checkReply(reply, rig);
  // The whole input also goes in uncut, so the parsers meet text that ReplyPieces would never hand
  // them, such as an empty one or several replies in a row.
  checkReply(line, rig);
  return 0;
}
