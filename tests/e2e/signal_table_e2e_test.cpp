// The real program in tmux against ts440sim, one session for each signal and
// each place the program may be in when it comes: transmitting, in a sweep
// while transmitting, in the middle of Open, in the F8 shell. Every signal
// whose default would end the program ends it as SIGTERM does: the set hears
// "ai0;" and "rx;" last (after the "TX;"), the terminal is given back and the
// program dies of that signal. SIGXFSZ and SIGPIPE, raised by a file-size
// limit and by a trace reader that ends, only make the write fail: the
// program carries on, says so, and leaves the set on receive.
//
// The sessions run side by side: each case is a list of steps (an action
// and what to wait for after it), and one loop moves every case on as its
// wait is met.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/built_program.h"
#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

// What a pane shows once the program has ended: how it ended and the state
// of the terminal, on one line.
const char* const kAfterProgram =
    "echo \" alternate=$(tmux display -p '#{alternate_on}')"
    " cursor=$(tmux display -p '#{cursor_flag}')"
    " $(stty -a | tr ' ;' '\\n\\n' | grep -x -- '-\\{0,1\\}icanon')\"";

std::vector<std::string> commandsHeard(const std::string& log) {
  std::vector<std::string> heard;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t time = line.find_first_not_of(' ');
    const std::size_t gap = line.find("  ", time);
    if (time != std::string::npos && gap != std::string::npos)
      heard.push_back(line.substr(gap + 2));
  }
  return heard;
}

// The index of the last command equal to `command`, or -1.
int lastIndexOf(const std::vector<std::string>& heard, const std::string& command) {
  for (int i = static_cast<int>(heard.size()) - 1; i >= 0; --i) {
    if (heard[static_cast<std::size_t>(i)] == command) return i;
  }
  return -1;
}

bool heardStarting(const QuindleE2e& run, const std::string& start) {
  for (const std::string& command : commandsHeard(run.simulatorLog())) {
    if (command.rfind(start, 0) == 0) return true;
  }
  return false;
}

// The parent of process `pid`, or -1 once it is gone.
pid_t parentOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // "pid (name) state ppid ...": the name ends at the last ')'.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 1));
  char state = 0;
  pid_t parent = -1;
  rest >> state >> parent;
  return rest ? parent : -1;
}

// A child of the program working in its directory: the shell F8 started.
// The pane's own shell works there too, but as the program's parent.
bool shellRuns(const QuindleE2e& run) {
  const pid_t program = run.programPid();
  if (program < 0) return false;
  for (const LiveProcess& process : processesWorkingIn(run.directory().path())) {
    if (parentOf(process.pid) == program) return true;
  }
  return false;
}

struct Step {
  std::function<void(QuindleE2e&)> act;
  std::function<bool(QuindleE2e&)> done;
  const char* what;
};

using Steps = std::vector<Step>;

Step key(const char* name, std::function<bool(QuindleE2e&)> done, const char* what) {
  return {[name](QuindleE2e& run) { run.sendKeys(name); }, std::move(done), what};
}

std::function<bool(QuindleE2e&)> shows(const char* text) {
  return [text](QuindleE2e& run) { return run.screenText().find(text) != std::string::npos; };
}

std::function<bool(QuindleE2e&)> hears(const char* command) {
  return [command](QuindleE2e& run) { return run.waitForCommand(command, 0); };
}

// The title screen passed and the main screen up.
Steps toTheMainScreen() {
  return {
      {[](QuindleE2e&) {}, shows("Press any key to continue to run"), "the title screen"},
      {[](QuindleE2e& run) { run.typeText(" "); }, shows("1)Select 2)Freq"), "the main screen"},
  };
}

// One run of the table: its session, its steps and how far it came.
struct SessionRun {
  std::string name;
  std::unique_ptr<QuindleE2e> session;
  Steps steps;
  std::size_t next = 0;  // the step whose wait is pending
  bool acted = false;
};

// Moves every run on until all have taken their last step, or the time is up.
void runSideBySide(std::vector<SessionRun>& runs, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    bool allDone = true;
    for (SessionRun& run : runs) {
      while (run.next < run.steps.size()) {
        Step& step = run.steps[run.next];
        if (!run.acted) {
          step.act(*run.session);
          run.acted = true;
        }
        if (!step.done(*run.session)) break;
        ++run.next;
        run.acted = false;
      }
      if (run.next < run.steps.size()) allDone = false;
    }
    if (allDone || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

QuindleE2eOptions keyingOptions() {
  QuindleE2eOptions options;
  options.binaryDirectory = QUINDLE_BINARY_DIR;
  options.sourceDirectory = QUINDLE_SOURCE_DIR;
  options.configuration = "1DEMO            1722";  // transmit control 2: PgDn keys
  options.programPrefix = programCommand(std::string(QUINDLE_BINARY_DIR) + "/quindle_exitprobe");
  options.afterProgram = kAfterProgram;
  return options;
}

void expectStarted(const std::vector<SessionRun>& runs) {
  for (const SessionRun& run : runs)
    ASSERT_TRUE(run.session->started()) << run.name << ": " << run.session->failure();
}

// How far a run came, for the message of a run that did not finish.
std::string stuckAt(const SessionRun& run) {
  if (run.next >= run.steps.size()) return {};
  return std::string("waited for ") + run.steps[run.next].what + "\n" + run.session->screenText() +
         "\n" + run.session->simulatorLog();
}

TEST(SignalTableE2e, EverySignalThatWouldEndTheProgramEndsItOnReceiveWhereverItIs) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Signal {
    const char* name;
    int number;
  };
  const Signal signals[] = {
      {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},
      {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM}, {"SIGXCPU", SIGXCPU},
      {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
  };
  struct Place {
    const char* name;
    bool keyed;         // "TX;" went out before the signal
    bool keyboardsOwn;  // Ctrl-C's and Ctrl-\'s signals belong to the shell here
    Steps steps;
  };
  const Place places[] = {
      {"transmitting", true, false, {key("NPage", hears("TX;"), "TX;")}},
      {"in a sweep while transmitting",
       true,
       false,
       {key(
            "Up", [](QuindleE2e& run) { return heardStarting(run, "FA0"); }, "the sweep's FA"),
        key("NPage", hears("TX;"), "TX; in the sweep")}},
      {"during Open",
       false,
       false,
       {key("F6", shows("Choose (LOSNCQ):"), "the Files menu"),
        {[](QuindleE2e& run) { run.typeText("O"); }, shows("Name:"), "Open's name"},
        {[](QuindleE2e& run) {
           run.typeText("DEMO");
           run.sendKeys("Enter");
         },
         [](QuindleE2e& run) { return heardStarting(run, "mw"); }, "Open's first write"}}},
      {"in the F8 shell",
       true,
       true,
       {key("NPage", hears("TX;"), "TX;"), key("NPage", hears("RX;"), "RX;"),
        key("F8", shellRuns, "the shell")}},
  };

  std::vector<SessionRun> runs;
  for (const Place& place : places) {
    for (const Signal& signal : signals) {
      if (place.keyboardsOwn && (signal.number == SIGINT || signal.number == SIGQUIT)) continue;
      SessionRun run;
      run.name = std::string(signal.name) + " " + place.name;
      run.session = std::make_unique<QuindleE2e>(keyingOptions());
      run.steps = toTheMainScreen();
      run.steps.insert(run.steps.end(), place.steps.begin(), place.steps.end());
      const int number = signal.number;
      const std::string after = "signal=" + std::to_string(number);
      run.steps.push_back({[number](QuindleE2e& session) {
                             const pid_t program = session.programPid();
                             if (program > 0) kill(program, number);
                           },
                           [after](QuindleE2e& session) {
                             return session.screenText().find(after) != std::string::npos;
                           },
                           "the end"});
      runs.push_back(std::move(run));
    }
  }
  expectStarted(runs);
  runSideBySide(runs, 60'000);

  std::size_t index = 0;
  for (const Place& place : places) {
    for (const Signal& signal : signals) {
      if (place.keyboardsOwn && (signal.number == SIGINT || signal.number == SIGQUIT)) continue;
      const SessionRun& run = runs[index++];
      SCOPED_TRACE(run.name);
      ASSERT_EQ(run.next, run.steps.size()) << stuckAt(run);
      const std::string after =
          "signal=" + std::to_string(signal.number) + " alternate=0 cursor=1 icanon";
      EXPECT_NE(run.session->screenText().find(after), std::string::npos)
          << run.session->screenText();
      const std::vector<std::string> heard = commandsHeard(run.session->simulatorLog());
      ASSERT_GE(heard.size(), 2u);
      EXPECT_EQ(heard[heard.size() - 2], "ai0;") << run.session->simulatorLog();
      EXPECT_EQ(heard.back(), "rx;") << run.session->simulatorLog();
      if (place.keyed) {
        EXPECT_LT(lastIndexOf(heard, "TX;"), lastIndexOf(heard, "rx;"));
      }
    }
  }
}

TEST(SignalTableE2e, AWriteBeyondTheFileSizeLimitOrToAGonePipeFailsWithoutEndingTheProgram) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    std::vector<std::string> prefix;  // after the probe
    std::string beforeProgram;
    std::vector<std::string> arguments;
    Steps steps;       // on the main screen, before PgDn, PgDn and F10
    const char* said;  // on the screen after the end
  };
  const Case cases[] = {
      {"a trace beyond the file-size limit",
       {"prlimit", "--fsize=600", "--"},
       "",
       {"--trace", "trace.txt"},
       {},
       "the trace to trace.txt is incomplete: File too large"},
      {"a trace whose reader ends",
       {},
       "mkfifo trace.fifo && (head -c 300 trace.fifo > /dev/null &)",
       {"--trace", "trace.fifo"},
       {},
       "the trace to trace.fifo is incomplete: Broken pipe"},
      {"Save As beyond the file-size limit",
       {"prlimit", "--fsize=1000", "--"},
       "",
       {},
       {key("F6", shows("Choose (LOSNCQ):"), "the Files menu"),
        {[](QuindleE2e& run) { run.typeText("S"); }, shows("Name:"), "Save As's name"},
        {[](QuindleE2e& run) {
           run.typeText("BIG");
           run.sendKeys("Enter");
         },
         shows("not saved"), "not saved"},
        {[](QuindleE2e& run) { run.typeText(" "); },
         [](QuindleE2e& run) { return run.screenText().find("not saved") == std::string::npos; },
         "the message taken"},
        {[](QuindleE2e& run) { run.typeText("Q"); }, shows("1)Select 2)Freq"),
         "the main screen again"}},
       "exit=0 alternate=0"},
  };
  std::vector<SessionRun> runs;
  for (const Case& c : cases) {
    QuindleE2eOptions options = keyingOptions();
    options.programPrefix.insert(options.programPrefix.end(), c.prefix.begin(), c.prefix.end());
    options.beforeProgram = c.beforeProgram;
    options.programArguments = c.arguments;
    SessionRun run;
    run.name = c.name;
    run.session = std::make_unique<QuindleE2e>(options);
    run.steps = toTheMainScreen();
    run.steps.insert(run.steps.end(), c.steps.begin(), c.steps.end());
    run.steps.push_back(key("NPage", hears("TX;"), "TX;"));
    run.steps.push_back(key("NPage", hears("RX;"), "RX;"));
    run.steps.push_back(key("F10", shows("exit=0 alternate=0"), "the end"));
    runs.push_back(std::move(run));
  }
  expectStarted(runs);
  runSideBySide(runs, 30'000);

  for (std::size_t i = 0; i < runs.size(); ++i) {
    const SessionRun& run = runs[i];
    SCOPED_TRACE(run.name);
    ASSERT_EQ(run.next, run.steps.size()) << stuckAt(run);
    EXPECT_NE(run.session->screenText().find(cases[i].said), std::string::npos)
        << run.session->screenText();
    const std::vector<std::string> heard = commandsHeard(run.session->simulatorLog());
    EXPECT_EQ(heard.back(), "rx;") << run.session->simulatorLog();
    // A failed save leaves neither the file nor its temporary behind.
    for (const auto& entry : std::filesystem::directory_iterator(run.session->directory().path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find("BIG"), std::string::npos) << name;
      EXPECT_EQ(name.find(".~new"), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace quindle::testkit

namespace quindle::testkit {
namespace {

// Ctrl-Z while transmitting, under a shell with job control: the set goes
// on receive before the program stops; continued, the program repaints and
// knows the set receives (PgDn keys it again). Without job control (the
// program in its session leader's group) Ctrl-Z changes nothing.
TEST(SignalTableE2e, CtrlZPutsTheSetOnReceiveBeforeTheProgramStops) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2eOptions options = keyingOptions();
  options.afterProgram.clear();
  // An interactive shell runs the program as a job, says when it stopped
  // and continues it once Enter is typed. The program's command is every
  // word after the script, $0 and the rest (an emulator's come first).
  options.programPrefix = {"sh", "-ic", "\"$0\" \"$@\"; echo STOPPED; read line; fg"};
  QuindleE2e run(options);
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(run.waitForText("Press any key to continue to run", 10'000)) << run.screenText();
  run.typeText(" ");
  ASSERT_TRUE(run.waitForText("1)Select 2)Freq", 10'000)) << run.screenText();
  run.sendKeys("NPage");
  ASSERT_TRUE(run.waitForCommand("TX;", 5'000)) << run.simulatorLog();

  run.sendKeys("C-z");
  ASSERT_TRUE(run.waitForText("STOPPED", 5'000)) << run.screenText();
  std::vector<std::string> heard = commandsHeard(run.simulatorLog());
  EXPECT_EQ(heard.back(), "rx;") << run.simulatorLog();
  EXPECT_EQ(run.screenText().find("RECEIVE"), std::string::npos) << "the terminal is the shell's";

  run.sendKeys("Enter");
  EXPECT_TRUE(run.waitForText("1)Select 2)Freq", 5'000)) << run.screenText();
  EXPECT_TRUE(run.waitForText("RECEIVE", 5'000)) << run.screenText();
  // PgDn keys the set again, as it does on receive; had the program kept
  // it for transmitting, PgDn would send "RX;".
  run.sendKeys("NPage");
  const auto keyings = [&run] {
    const std::vector<std::string> all = commandsHeard(run.simulatorLog());
    return std::count(all.begin(), all.end(), "TX;");
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (keyings() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(keyings(), 2) << run.simulatorLog();
  EXPECT_EQ(lastIndexOf(commandsHeard(run.simulatorLog()), "RX;"), -1) << run.simulatorLog();
}

}  // namespace
}  // namespace quindle::testkit
