#include "scan/run_scan.h"

#include <cmath>

#include "ops/frequency_step.h"
#include "ops/memory_writes.h"
#include "ops/on_information_reply.h"
#include "ops/operation.h"
#include "platform/decimal_text.h"
#include "program/program.h"
#include "scan/scan_start.h"
#include "screen/frequency_forms.h"
#include "views/messages.h"
#include "views/scan_progress.h"
#include "views/scan_table.h"
#include "views/status_panels.h"

namespace quindle {
namespace {

// A group holds each channel this long per unit of its dwell.
constexpr Micros kDwellUnit = 800'000;

// The texts of the fields of channel `channel` (its receive half from 90
// on) as the memory list shows them; blanks for a channel outside 0-99.
MemoryRecordFields fieldsOfChannel(const MemoryTable& memory, int channel) {
  const int index = memoryIndexOf(channel);
  return fieldsOf(index, entryAt(memory, index));
}

// One run of the scan engine.
class Scan {
 public:
  Scan(Program& program, ScanKind kind)
      : program_(program),
        kind_(kind),
        esc_(program.events, key_numbers::kEsc, [this] { pauseScan(); }) {}

  void run();

 private:
  enum class Drawn { none, groups, ranges };

  void scanGroup(int k);
  void scanRange(int k);
  // Holds the channel for the group's dwell; Esc pauses meanwhile.
  void dwell(const ScanEntry& group);
  // The wait after a range step, then a look for Esc.
  void stepWait(const ScanEntry& range);
  void pauseScan();
  void drawTable(ScanTableKind table);
  void restore();
  void keepWhereStopped();
  void askWhereTheSetIs();
  bool linkFailed() const { return program_.link.failed(); }

  Program& program_;
  ScanKind kind_;
  // Esc pauses the scan from the first dwell on; the binding ends with the
  // scan, so that no later Esc reaches a scan that has gone.
  ScopedKeyBinding esc_;
  bool stop_ = false;
  bool abort_ = false;
  bool dwellEnded_ = false;
  Drawn drawn_ = Drawn::none;
  ScanTableKind current_ = ScanTableKind::groups;
  int savedChannel_ = 0;
  Function savedFunction_ = Function::vfoA;
  // Where a stopped group left the radio.
  int groupChannel_ = 0;
  // The range being swept: channel begin, its memory read with the
  // frequency of each step, the begin frequency, the frequency reached.
  int rangeChannel_ = 0;
  std::optional<SourceReply> workingRecord_;
  long long beginHertz_ = 0;
  std::string reached_;
  long reachedHertz_ = 0;
};

void Scan::run() {
  showScanHint(program_.screen);
  // Every exchange stops the one timer: the clock is started again after
  // each, so that it keeps going through the scan.
  Program& program = program_;
  BetweenExchanges clockKeepsGoing(program.link, [&program] {
    program.events.startTimer(1, [&program] { refreshClock(program); });
  });
  savedChannel_ = program_.rig.memoryChannel;
  savedFunction_ = program_.rig.function;
  const bool groups = kind_ != ScanKind::ranges;
  const bool ranges = kind_ != ScanKind::groups;
  // A failed exchange ends the scan at once: the link stays failed until the
  // program starts again, and the error box follows the SCAN menu's end.
  while (!stop_ && !linkFailed()) {
    for (int k = 0; k < kScanEntries && !stop_ && !linkFailed(); ++k) {
      current_ = ScanTableKind::groups;
      if (groups && program_.scanTable.groups[static_cast<std::size_t>(k)].unlocked()) {
        scanGroup(k);
      }
      if (stop_ || linkFailed()) break;
      current_ = ScanTableKind::ranges;
      if (ranges && program_.scanTable.ranges[static_cast<std::size_t>(k)].unlocked()) {
        scanRange(k);
      }
    }
  }
  if (!linkFailed()) {
    if (abort_) {
      restore();
    } else {
      keepWhereStopped();
    }
    askWhereTheSetIs();
  }
}

void Scan::drawTable(ScanTableKind table) {
  const Drawn wanted = table == ScanTableKind::groups ? Drawn::groups : Drawn::ranges;
  if (drawn_ == wanted) return;
  drawScanTable(program_.screen, program_.scanTable, table, /*editing=*/false);
  drawn_ = wanted;
}

void Scan::scanGroup(int k) {
  const ScanEntry& group = program_.scanTable.groups[static_cast<std::size_t>(k)];
  drawTable(ScanTableKind::groups);
  RigLink& link = program_.link;
  Screen& screen = program_.screen;
  link.send(commands::selectFunction(Function::memory));
  const int begin = group.begin();
  const int end = group.end();
  const int direction = begin < end ? 1 : -1;
  for (int c = begin; direction > 0 ? c <= end : c >= end; c += direction) {
    if (stop_ || linkFailed()) continue;
    if (channelLockedOut(program_.memory, c)) continue;
    const MemoryRecordFields fields = fieldsOfChannel(program_.memory, c);
    link.send(commands::selectChannel(c, /*upperCase=*/false));
    groupChannel_ = c;
    drawScannedChannel(screen, fields.channel + fields.kind, fields.frequency + " " + fields.mode);
    // Esc may have come while the channel's command was on its way out, and
    // the operator has stopped the scan in the pause already.
    if (!stop_ && !linkFailed()) dwell(group);
  }
}

void Scan::dwell(const ScanEntry& group) {
  EventHub& events = program_.events;
  dwellEnded_ = false;
  esc_.setState(BindingState::enabled);
  const Micros length = static_cast<Micros>(group.dwell()) * kDwellUnit;
  // The wait serves the keyboard at least once, so even a dwell of 0 hears Esc.
  events.waitUntil([this] { return dwellEnded_; }, events.clock().now() + length);
}

void Scan::scanRange(int k) {
  const ScanEntry& range = program_.scanTable.ranges[static_cast<std::size_t>(k)];
  drawTable(ScanTableKind::ranges);
  RigLink& link = program_.link;
  RigStatus& rig = program_.rig;
  Screen& screen = program_.screen;
  const int beginChannel = range.begin();
  const long begin = storedFrequency(program_.memory, beginChannel);
  const long end = storedFrequency(program_.memory, range.end());
  const std::string beginDigits = hertzText(Hertz{begin});
  const std::string mode = fieldsOfChannel(program_.memory, beginChannel).mode;

  const std::string channel = twoDigits(beginChannel);
  if (!link.readMemory(beginChannel)) return;
  link.send(commands::selectChannel(beginChannel, /*upperCase=*/false));
  link.send(commands::selectFunction(Function::memory));
  std::optional<MemoryReply> record = link.readMemory(beginChannel);
  if (!record) return;
  rig.function = Function::memory;

  rangeChannel_ = beginChannel;
  beginHertz_ = begin;
  MemoryReply working = *record;
  working.hertz = begin;
  workingRecord_ = working;
  reached_ = formatFrequency(beginDigits, 4);
  reachedHertz_ = begin;
  const int step = begin < end ? 10 : begin > end ? -10 : 0;
  if (step != 0) {
    drawScannedRange(screen, channel, range.text(ScanField::end));
  }
  long current = begin;
  while (!stop_ && !linkFailed() && ((step > 0 && current < end) || (step < 0 && current > end))) {
    const FrequencyStepResult result =
        frequencyStep(link, rig, program_.panels.lines, Function::memory, *workingRecord_, step);
    if (!result.sent) {
      // The set's range ends here. The wait still comes, so that Esc is
      // heard even by a scan whose only range cannot step; a failed link
      // ends the scan at once instead.
      if (!linkFailed()) stepWait(range);
      break;
    }
    current = static_cast<long>(hertzOf(*workingRecord_));
    reached_ = result.display;
    reachedHertz_ = static_cast<long>(result.hertz);
    drawScannedFrequency(screen, result.display + " " + mode);
    stepWait(range);
  }
}

void Scan::stepWait(const ScanEntry& range) {
  EventHub& events = program_.events;
  const long passes = std::lround((99 - range.dwell()) * 200.0) + 1;
  events.pause(static_cast<Micros>(passes) * kMicrosPerLoopPass);
  std::optional<KeyPress> key = events.pollKey();
  if (key && isEsc(*key)) pauseScan();
}

void Scan::pauseScan() {
  EventHub& events = program_.events;
  Screen& screen = program_.screen;
  esc_.setState(BindingState::off);
  beep(program_);
  showScanPaused(screen);
  const KeyPress key = events.waitForKey();
  clearBottomLine(screen);
  const bool esc = isEsc(key);
  const bool enter = !key.extended() && key.character == keys::kEnter;
  if (esc || enter) {
    stop_ = true;
    dwellEnded_ = true;
    abort_ = esc;
  } else {
    drawScanRule(screen);
  }
}

// Esc in the pause: channel begin of a range gets its stored frequency back,
// then the radio goes back to the channel and function it had.
void Scan::restore() {
  RigLink& link = program_.link;
  if (current_ == ScanTableKind::ranges && workingRecord_) {
    MemoryReply record = std::get<MemoryReply>(*workingRecord_);
    record.hertz = beginHertz_;
    link.sendConfirmed(commands::memoryWriteBack(record));
  }
  link.send(commands::selectChannel(savedChannel_, /*upperCase=*/false));
  link.send(commands::selectFunction(savedFunction_));
}

// Enter in the pause: the radio stays where the scan stopped, and the
// screen and the memory table say so.
void Scan::keepWhereStopped() {
  Screen& screen = program_.screen;
  const RigStatus& rig = program_.rig;
  if (current_ == ScanTableKind::groups) {
    const int c = groupChannel_;
    moveMemoryHighlight(memoryListView(program_), rig.memoryChannel, c);
    useAccentColours(screen);
    const MemoryRecordFields fields = fieldsOfChannel(program_.memory, c);
    drawScanStoppedChannel(screen, rig.function == Function::memory, rig.report.split,
                           isSplitChannel(c) ? "RX" : "TR",
                           fields.frequency + " " + fields.mode + " " + twoDigits(c));
    return;
  }
  // The sweep rewrote channel begin in the radio: its entry takes the
  // frequency reached. The last step is written once more, confirmed, so
  // that the radio holds it also when it refused that step.
  drawFirstSourceFrequency(screen, reached_);
  const int index = memoryIndexOf(rangeChannel_);
  if (index < 0) return;
  if (workingRecord_ && !program_.link.sendConfirmed(writeBackOf(*workingRecord_)) &&
      program_.link.failed()) {
    return;
  }
  setFrequency(program_.memory, index, reachedHertz_);
  storeMemoryEntry(program_, index);
}

// The scan moved the set while automatic information was off, and the set
// reports nothing of it afterwards: the state is asked for as start-up asks
// it, and taken in as a report, so that the panels, the source list, the
// list's highlight and the rig-control port show the channel, frequency and
// mode the set has now.
void Scan::askWhereTheSetIs() {
  Program& program = program_;
  const int highlighted = program.rig.memoryChannel;
  // A range's steps kept channel begin's record as the last memory read,
  // under the channel read before: forgotten, so that the set's answers
  // rebuild the memory lines whole, channel and mode included.
  for (std::optional<MemoryReply>& read : program.rig.lastMemory) read.reset();
  const std::optional<InformationReport> report = program.link.readInformation();
  if (!report) return;  // the link failed: the SCAN menu leaves for a restart
  if (takeInformationReport(program, *report) != Next::stay) return;
  moveMemoryHighlight(memoryListView(program), highlighted, program.rig.memoryChannel);
}

}  // namespace

Next runScan(Program& program, ScanKind kind) {
  if (!scanMayStart(program, kind)) return Next::stay;
  Scan(program, kind).run();
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
