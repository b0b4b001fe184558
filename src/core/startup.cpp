#include "core/startup.h"

#include "core/link_failure.h"
#include "core/main_loop.h"
#include "core/setup_files.h"
#include "ops/memory_writes.h"
#include "platform/decimal_text.h"
#include "platform/files.h"
#include "program/program.h"
#include "views/layout.h"
#include "views/title_screen.h"

namespace quindle {

namespace {

// The reply to the first "if;" takes about 80 ms at 4800 baud; wait this long
// before discarding it, so it cannot be read as the answer to a later command.
constexpr Micros kFirstReplySettle = 250'000;

void applyConfig(Program& program, const ConfigRecord& config) {
  CoreState& core = program.core;
  core.config = config;
  core.portText = config.portDigit;
  ColourSettings& colours = program.screen.colours;
  colours.foreground = numericValue(config.foregroundColour);
  colours.background = numericValue(config.backgroundColour);
  colours.displayType = numericValue(config.displayType);
  deriveAccentColours(colours);
  core.shellCommand = trimTrailingBlanks(config.shellProgram);
  core.transmitControl = config.transmitControl;
  core.memoryFileName = memoryFileNameOf(config);
}

// The files' check failed: the message and what is wrong, a key, and the
// process ends.
void refuseToRun(Program& program, const std::string& problem) {
  Screen& screen = program.screen;
  clearScreen(screen);
  drawSetupMessage(screen, problem);
  program.events.waitForKey();
  clearScreen(screen);
  layout::moveToRest(screen);
}

// A memory channel with no frequency or no mode.
bool emptyChannel(const InformationReport& report) {
  return report.function == Function::memory &&
         (report.frequencyHertz == 0 || report.mode == Mode::none);
}

// Switches to `function` and asks "if;". A report the radio sent on its own
// before it switched may still come first; the answer that shows the new
// function is the one wanted, so the question is repeated a few times.
std::optional<InformationReport> reportAfterSwitch(RigLink& link, Function function) {
  link.send(commands::selectFunction(function));
  std::optional<InformationReport> report;
  for (int attempt = 0; attempt < 3; ++attempt) {
    report = link.readInformation();
    if (!report || report->function == function) break;
  }
  return report;
}

// Learns the function, split and both VFO modes; false when an exchange failed.
bool discoverModes(RigLink& link, RigStatus& rig) {
  std::optional<InformationReport> report = link.readInformation();
  if (!report) return false;
  if (emptyChannel(*report)) {
    report = reportAfterSwitch(link, Function::vfoA);
    if (!report) return false;
  }
  const InformationReport kept = *report;
  rig.report = kept;
  rig.memoryChannel = kept.memoryChannel;
  rig.function = kept.function;
  if (reportNamesTransmitVfo(kept)) {
    // Transmitting with split, the report names the transmit VFO and the set
    // works from the other. Switching now would move the set off it; the
    // working VFO's mode comes with the first report after the transmission.
    const Vfo transmitVfo = *vfoOf(kept.function);
    rig.split = kept.split;
    rig.currentVfo = otherVfo(transmitVfo);
    rig.vfoMode[indexOf(transmitVfo)] = kept.mode;
  } else if (const std::optional<Vfo> start = vfoOf(rig.function)) {
    rig.split = kept.split;
    rig.currentVfo = *start;
    rig.vfoMode[indexOf(*start)] = kept.mode;
    report = reportAfterSwitch(link, functionOf(otherVfo(*start)));
    if (!report) return false;
    rig.vfoMode[indexOf(otherVfo(*start))] = report->mode;
    link.send(commands::selectFunction(rig.function));
  } else {
    report = reportAfterSwitch(link, Function::vfoB);
    if (!report) return false;
    rig.vfoMode[indexOf(Vfo::b)] = report->mode;
    report = reportAfterSwitch(link, Function::vfoA);
    if (!report) return false;
    rig.split = kept.split;
    rig.currentVfo = Vfo::a;
    rig.vfoMode[indexOf(Vfo::a)] = report->mode;
    link.send(commands::selectFunction(Function::memory));
  }
  return true;
}

// The files' check: the screen cleared and the port closed (this matters on
// a restart), the configuration read anew. Nothing when quindle.def and the
// memory file it names are usable; otherwise the line that says which file
// is wrong and how.
std::optional<std::string> checkFiles(Program& program) {
  clearScreen(program.screen);
  program.link.port().close();
  program.link.discardInput();
  const std::string configPath = pathInWorkingDirectory(program, kConfigFileName);
  std::optional<ConfigRecord> config = readConfig(configPath);
  if (!config) {
    return configFileProblem(examineFile(configPath)).value_or("quindle.def cannot be read");
  }
  applyConfig(program, *config);
  return memoryFileProblem(program.core.memoryFileName, examineFile(memoryFilePath(program)));
}

// The title screen, the serial link, the transceiver's state, the memory
// table and the key prompt. Next::restart when the link failed on the way
// (the error box follows); stay when the main loop may begin.
Next startUp(Program& program) {
  Screen& screen = program.screen;
  CoreState& core = program.core;
  screen.reverseHighlight = false;
  beginOffscreenUpdate(screen);
  useAccentColours(screen);
  drawStartupTitle(screen);
  screen.window = kTitleScreenWindow;
  drawWindowFrame(screen);
  clearWindowInterior(screen);
  endOffscreenUpdate(screen);

  core.autoInfoOn = false;
  program.link.clearFailure();
  resetRigStatus(program.rig);
  program.panels.lines = SourceLines{};
  forgetClockTexts(program.clockState);

  RigLink& link = program.link;
  std::string error;
  if (!link.port().open(portDigitOf(core.portText), error)) {
    link.fail(openFailureDetail(link.port().openFault()));
    return Next::restart;
  }

  // A port that takes no command fails the link: the box follows at once.
  if (!link.send(commands::information().command) && link.failed()) return Next::restart;
  program.events.pause(kFirstReplySettle);
  link.discardReceivedReplies();
  if (!discoverModes(link, program.rig) || link.failed()) return Next::restart;
  core.radioAway = false;

  // The file had the right length a moment ago; if it cannot be read now the
  // operator hears of it, and the table stays as it was.
  if (!loadMemoryTable(program.memory, memoryFilePath(program))) {
    reportMemoryFileError(program, "not loaded", "cannot be read");
  }

  // A station that runs unattended goes on to the main screen by itself.
  if (!core.reconnect) {
    program.events.discardKeys();
    beep(program);
    useAccentColours(screen);
    drawStartupPrompt(screen);
    program.events.waitForKey();
  }
  return Next::stay;
}

// Puts the transceiver into a quiet receive state and leaves the screen to
// the system.
void shutdown(Program& program) {
  // The farewell goes out also when the terminal went away while the error
  // box was up: the radio is left as Quit leaves it. "ai0;" and "rx;" in one
  // write, the bytes a signal's farewell sends too: the line is not waited
  // for between them, since nothing follows, and the port's close lets them
  // leave before it restores the line's settings.
  sayLastWords(program);
  program.link.port().close();
  program.link.discardInput();
  Screen& screen = program.screen;
  useNormalColours(screen);
  screen.activePage = 0;
  screen.visiblePage = 0;
  clearScreen(screen);
  presentScreen(program);
}

// The stages in order, each returning here: stay goes on to the next one,
// restart back to the files' check, end to shutdown. A link that failed on
// the way shows first, in the radio-away stage. Returns the exit status.
int runStages(Program& program, MainLoop& mainLoop) {
  for (;;) {
    if (std::optional<std::string> problem = checkFiles(program)) {
      refuseToRun(program, *problem);
      return 1;
    }
    Next next = startUp(program);
    if (next == Next::stay) next = mainLoop.start();
    while (next == Next::stay) next = mainLoop.pass();
    if (program.link.failed() && radioAway(program) == AwayAnswer::leave) {
      leaveToTheSystem(program);
      return 1;
    }
    if (next == Next::end) {
      shutdown(program);
      return 0;
    }
  }
}

}  // namespace

int runProgram(Program& program) {
  // Temporaries left by a write that was cut short (the program or
  // quindle-mry killed in the middle) go before anything else looks at the
  // directory. Nothing is said: they never held a file of the operator's,
  // and one that cannot be removed harms nothing.
  sweepLeftoverTemporaries(program.workingDirectory.empty() ? "." : program.workingDirectory);
  MainLoop mainLoop(program);
  int status = 0;
  try {
    status = runStages(program, mainLoop);
  } catch (const TerminalClosed&) {
    // The keyboard's input ended wherever the program waited: nobody is left
    // to answer anything, so the program ends as Quit ends it.
    shutdown(program);
    status = 0;
  }
  program.core.exitStatus = status;
  return status;
}

}  // namespace quindle
