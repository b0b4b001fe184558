// The built quindle and quindle-mry run as processes, as a new user runs
// them: --help, --version, bad command lines, output to a file, and a
// standard input or output that is not a terminal. Each answer comes with its
// exit status, and leaves the terminal, the radio's line and the working
// directory as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/built_program.h"
#include "kit/quindle_e2e.h"
#include "kit/scratch_directory.h"
#include "quindle_version.h"

// POSIX leaves it to the program to declare this; runProcess copies the environment from it.
extern char** environ;

namespace quindle::testkit {
namespace {

// The build passes in the directory of the built programs, so the tests run those and not an
// installed copy.
const std::string kQuindle = std::string(QUINDLE_BINARY_DIR) + "/quindle";
const std::string kMry = std::string(QUINDLE_BINARY_DIR) + "/quindle-mry";
const std::string kSimulator = std::string(QUINDLE_BINARY_DIR) + "/ts440sim";
constexpr int kTimeoutMs = 10'000;

// Where a standard stream of the program is connected.
enum class Attach { terminal, nullDevice, file, fullDevice };

// `output` and `errors` are read from capture files, `onTerminal` from the pseudo-terminal. A
// program whose standard output is the terminal or a device therefore leaves `output` empty. The
// status is also -1 when no pseudo-terminal could be opened.
struct ProcessRun {
  int status = -1;  // the exit status; -1 when it did not end in time and was killed
  std::string output;
  std::string errors;
  std::string onTerminal;     // what the program wrote to the pseudo-terminal
  bool terminalKept = false;  // its settings are as they were before the run
};

// Compares member by member, since a termios may contain padding whose bytes mean nothing.
bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A file that does not exist reads as "". runProcess relies on this for standard output that was
// not sent to a file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Needs a non-blocking descriptor: with nothing more to read, read() then returns -1 and ends the
// loop. On a blocking one it would wait for as long as the other end is open.
std::string drain(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// Runs `binary` with `arguments` in `directory` with standard input and
// output attached as asked (standard error always to a file), and a
// pseudo-terminal of 80 x 25 for what is attached to the terminal.
ProcessRun runProcess(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& directory, Attach input, Attach output) {
  ProcessRun run;
  // A directory apart from the program's own, so that the capture files do not show up when the
  // tests compare the working directory before and after.
  ScratchDirectory captures;
  int master = -1;
  int slave = -1;
  // Rows come first: 25 rows of 80 columns, the smallest terminal the program's messages ask for.
  winsize size{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return run;
  }
  // Lets drain() return when nothing is waiting, so the loop below can go on to look at the
  // process and the clock.
  fcntl(master, F_SETFL, O_NONBLOCK);
  termios before{};
  // Read before the program starts, for comparison once it has ended.
  tcgetattr(slave, &before);

  // `flags` applies to the two devices; a capture file is opened for writing and emptied. The
  // terminal is given as a duplicate, so that closing a stream leaves `slave` itself open for
  // reading the settings afterwards.
  auto openFor = [&](Attach attach, const std::string& capture, int flags) {
    switch (attach) {
      case Attach::terminal:
        return ::dup(slave);
      case Attach::nullDevice:
        return ::open("/dev/null", flags);
      case Attach::fullDevice:
        return ::open("/dev/full", flags);
      case Attach::file:
        return ::open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    return -1;
  };
  const int in = openFor(input, "", O_RDONLY);
  const int out = openFor(output, captures.file("out"), O_WRONLY);
  const int err = openFor(Attach::file, captures.file("err"), O_WRONLY);

  // The command can be more than one word; its first is the path execve() runs, without a search
  // along PATH.
  std::vector<std::string> words = programCommand(binary);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of `words`, which must not change from here until the program is
  // started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A terminal type the program could use, were it (wrongly) to set one up.
  std::vector<std::string> environment = {"TERM=xterm-256color"};
  // Drops the inherited TERM, so that the one set above is the only one.
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "TERM=", 5) != 0) environment.emplace_back(*e);
  }
  std::vector<char*> envp;
  // The pointers are taken once the vector is complete: growing it could move the strings and
  // leave earlier pointers dangling.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Everything that allocates memory was done above. Between fork() and execve() the child makes
  // only plain system calls, as another thread of the test might have held a lock at the moment of
  // the fork.
  const pid_t pid = fork();
  if (pid == 0) {
    // _exit() leaves the test's own buffers and exit handlers alone, which the child has
    // inherited. 126 stands for a directory that could not be entered and 127 for a program that
    // could not be started, so neither passes for one of the statuses expected here.
    if (chdir(directory.c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ::close(in);
  ::close(out);
  ::close(err);

  // The steady clock, so that setting the system's time does not shorten or stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  int status = 0;
  for (;;) {
    // Emptied on each pass: a program that writes more than the pseudo-terminal can hold would
    // otherwise block and run into the timeout.
    run.onTerminal += drain(master);
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A death by signal is given the way a shell does it: SIGKILL, number 9, gives 137.
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // The second waitpid() collects the killed process so that no zombie remains; run.status
      // keeps its -1.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Picks up what was written between the last drain and the end of the process.
  run.onTerminal += drain(master);
  termios after{};
  // `slave` has been open in the test all along, so the terminal still exists here with the
  // settings the program left.
  tcgetattr(slave, &after);
  run.terminalKept = sameSettings(before, after);
  ::close(master);
  ::close(slave);
  // Copied out before `captures` goes out of scope at the return.
  run.output = readFile(captures.file("out"));
  run.errors = readFile(captures.file("err"));
  return run;
}

// A directory as a map from name to contents: comparing two of them shows a file made, removed or
// changed.
std::map<std::string, std::string> filesIn(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    // A link is recorded by its target and not read through, as it may lead to a device.
    files[name] = entry.is_symlink() ? "link to " + std::filesystem::read_symlink(entry).string()
                                     : readFile(entry.path().string());
  }
  return files;
}

std::string sample(const std::string& name) {
  return readFile(std::string(QUINDLE_SOURCE_DIR) + "/sim/samples/" + name);
}

std::string firstLine(const std::string& text) {
  // Without a newline find() gives npos, and the whole text is returned; an empty text stays
  // empty.
  return text.substr(0, text.find('\n'));
}

TEST(QuindleProcess, AnswersHelpVersionBadArgumentsAndNonTerminalsWithoutTouchingAnything) {
  // A working directory the program could run in, with the simulated radio
  // on COM1: whatever the program sent would be in the simulator's log.
  ScratchDirectory work;
  // The log has a directory of its own, so that it does not count as a change in `work`.
  ScratchDirectory simulatorFiles;
  work.write("quindle.def", sample("quindle.def"));
  work.write("DEMO.MRY", sample("DEMO.MRY"));
  SimulatorProcess simulator(kSimulator, work.path(), {"--log", simulatorFiles.file("heard")});
  ASSERT_TRUE(simulator.started()) << simulator.errorText();
  // Taken once the simulator has started, so that whatever it puts into `work` is part of the
  // comparison's starting point.
  const std::map<std::string, std::string> filesBefore = filesIn(work.path());

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    Attach input;
    Attach output;
    int status;
    std::string outputStart;  // "" for nothing at all
    std::string errorLine;    // the first line on standard error; "" for nothing
  };
  // With its newline the whole version line is compared, although only the start of the output is
  // checked.
  const std::string version = std::string("quindle ") + kQuindleVersion + "\n";
  // Status 0 is for an answer given, 2 for a command line that is not understood, and 1 for a run
  // that cannot go on. /dev/full accepts the opening and fails each write with "No space left on
  // device", which is how the last case gets its error.
  const Case cases[] = {
      {"help into a file", {"--help"}, Attach::terminal, Attach::file, 0, "usage: quindle", ""},
      {"version into a file", {"--version"}, Attach::terminal, Attach::file, 0, version, ""},
      {"help from a script", {"--help"}, Attach::nullDevice, Attach::file, 0, "usage: quindle", ""},
      {"unknown option",
       {"--bogus"},
       Attach::terminal,
       Attach::terminal,
       2,
       "",
       "quindle: unknown option '--bogus'"},
      {"a word after the version",
       {"--version", "extra"},
       Attach::terminal,
       Attach::file,
       2,
       "",
       "quindle: unexpected 'extra' after --version"},
      {"an argument",
       {"DEMO.MRY"},
       Attach::terminal,
       Attach::terminal,
       2,
       "",
       "quindle: unexpected argument 'DEMO.MRY' (the program reads quindle.def in the current "
       "directory)"},
      {"a trace that cannot be made",
       {"--trace", "no-such-directory/line.txt"},
       Attach::terminal,
       Attach::terminal,
       1,
       "",
       "quindle: cannot write the trace to no-such-directory/line.txt: No such file or directory"},
      {"output to a file",
       {},
       Attach::terminal,
       Attach::file,
       1,
       "",
       "quindle: standard output is not a terminal; run it in a terminal of at least 80 x 25"},
      {"input not a terminal",
       {},
       Attach::nullDevice,
       Attach::terminal,
       1,
       "",
       "quindle: standard input is not a terminal; run it in a terminal of at least 80 x 25"},
      {"help to a full disk",
       {"--help"},
       Attach::terminal,
       Attach::fullDevice,
       1,
       "",
       "quindle: cannot write to standard output: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessRun run = runProcess(kQuindle, c.arguments, work.path(), c.input, c.output);
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_EQ(run.output.substr(0, c.outputStart.size()), c.outputStart);
    // The comparison of starts above passes for any output when "" is expected; this line makes ""
    // mean no output at all.
    EXPECT_EQ(run.output.empty(), c.outputStart.empty()) << run.output;
    EXPECT_EQ(firstLine(run.errors), c.errorLine);
    if (c.status == 2) {
      // For a bad command line the whole of standard error is fixed: the message and one hint,
      // without the usage text.
      EXPECT_EQ(run.errors, c.errorLine + "\nTry 'quindle --help' for more information.\n");
    }
    // Also covers the cases with standard output on the terminal, where `output` is empty in any
    // event.
    EXPECT_EQ(run.onTerminal, "") << "nothing is drawn on the terminal";
    EXPECT_TRUE(run.terminalKept) << "the terminal's settings are not changed";
  }

  EXPECT_EQ(filesIn(work.path()), filesBefore) << "no file is made, changed or removed";
  // The simulator has to be still there for the empty log to prove anything; it is stopped first
  // so that the log is complete when read.
  EXPECT_TRUE(simulator.running());
  EXPECT_EQ(simulator.stop(), 0);
  EXPECT_EQ(readFile(simulatorFiles.file("heard")), "") << "nothing was sent to the radio";
}

// The commands of a simulator's log, one a line: "  0.502286  ID;".
std::vector<std::string> commandsHeard(const std::string& log) {
  // For "  0.502286  ID;" the search starts at the first digit, at 2, finds the next pair of
  // blanks at 10, and takes the text from 12 on, "ID;". Later pairs of blanks stay, as in "\x0d
  // (not understood)". A line without such a pair is skipped.
  std::vector<std::string> commands;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("  ", line.find_first_not_of(' '));
    if (at != std::string::npos) commands.push_back(line.substr(at + 2));
  }
  return commands;
}

// What came back, with each "after N ms" made "after _ ms": real time varies.
std::string withoutTimes(const std::string& text) {
  // The limit in "no answer within 1 s" does not match the pattern and stays as it is, so it is
  // compared too.
  return std::regex_replace(text, std::regex("after [0-9]+ ms"), "after _ ms");
}

// quindle --check as the first step with a new radio: its output in a file
// (no terminal needed), against the simulator answering and silent.
TEST(QuindleProcess, CheckAsksTheSetOnlyReadsAndSaysWhatCameBack) {
  // @REPORT@ and @DEVICE@ stand for texts filled in before the comparison: the report is long and
  // comes several times, and the device is known only once the simulator runs.
  const std::string firstAnswers =
      "ID;     -> \"ID004;\" after _ ms\n"
      "if;     -> @REPORT@ after _ ms\n"
      "IF;     -> @REPORT@ after _ ms\n"
      "lower case: taken (Quindle sends its commands in lower case)\n";
  const std::string lastLines =
      "state: VFO A, 14.195.00 USB, receiving, split off, RIT off, XIT off\n"
      "verdict: the TS-440S answered as expected\n";
  struct Case {
    const char* what;
    std::vector<std::string> simulatorArguments;
    int status;
    std::vector<std::string> heard;
    std::string lines;  // after the line of the port, times as "after _ ms"
  };
  // The commands are compared in order and in number. A silent set gets three and no more; a set
  // that answers gets a second if; and ID; to see how it takes a carriage return. Only the strict
  // simulator logs that carriage return as an entry of its own.
  const Case cases[] = {
      {"a set that answers",
       {},
       0,
       {"ID;", "if;", "IF;", "if;", "ID;"},
       firstAnswers + "if;\\r   -> @REPORT@ after _ ms\n" + "ID;     -> \"ID004;\" after _ ms\n" +
           "carriage return: no \"?;\": the set lets it pass\n" + lastLines},
      // As the real set: "?;" to the carriage return, at once.
      {"a strict set",
       {"--strict"},
       0,
       {"ID;", "if;", "IF;", "if;", "\\x0d  (not understood)", "ID;"},
       firstAnswers + "if;\\r   -> @REPORT@ after _ ms, and \"?;\"\n" +
           "ID;     -> \"ID004;\" after _ ms\n" +
           "carriage return: answered \"?;\": the set takes it as a bad character\n" + lastLines},
      {"a set switched off",
       {"--silent"},
       1,
       {"ID;", "if;", "IF;"},
       "ID;     -> no answer within 1 s\n"
       "if;     -> no answer within 1 s\n"
       "IF;     -> no answer within 1 s\n"
       "verdict: no answer from @DEVICE@: is the set switched on, and are the interface unit "
       "and its cable connected?\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh directories and a fresh simulator for each case, so that each log holds the commands
    // of one run.
    ScratchDirectory work;
    ScratchDirectory simulatorFiles;
    work.write("quindle.def", sample("quindle.def"));
    work.write("DEMO.MRY", sample("DEMO.MRY"));
    std::vector<std::string> arguments = {"--log", simulatorFiles.file("heard")};
    arguments.insert(arguments.end(), c.simulatorArguments.begin(), c.simulatorArguments.end());
    SimulatorProcess simulator(kSimulator, work.path(), arguments);
    ASSERT_TRUE(simulator.started()) << simulator.errorText();
    const std::map<std::string, std::string> filesBefore = filesIn(work.path());

    // Neither input nor output is a terminal here, which --check has to accept.
    const ProcessRun run =
        runProcess(kQuindle, {"--check"}, work.path(), Attach::nullDevice, Attach::file);
    EXPECT_EQ(run.status, c.status) << run.output << run.errors;
    EXPECT_EQ(run.errors, "");
    // The name of the simulator's pseudo-terminal can differ from run to run, so it is asked for
    // and put into the expected text.
    const std::string device = simulator.slavePath();
    const std::string head = "quindle.def: port 1, memory file DEMO.MRY\nport 1: COM1 -> " +
                             device + ", 4800 baud, 8 data bits, no parity, 2 stop bits\n";
    // The report has no dollar sign, which regex_replace would take as a reference in its
    // replacement.
    const std::string expected =
        std::regex_replace(std::regex_replace(head + c.lines, std::regex("@DEVICE@"), device),
                           std::regex("@REPORT@"), "\"IF00014195000     +000000 0002000    ;\"");
    // Only the actual output needs its times replaced; the expected text is already written with
    // "_".
    EXPECT_EQ(withoutTimes(run.output), expected);
    EXPECT_EQ(filesIn(work.path()), filesBefore) << "no file is made, changed or removed";
    // Stopped before its log is read, so that the last command is in it.
    EXPECT_EQ(simulator.stop(), 0);
    EXPECT_EQ(commandsHeard(readFile(simulatorFiles.file("heard"))), c.heard)
        << "only reads go to the set";
  }
}

TEST(MryProcess, ExitStatusesAndFilesOfTheBuiltTool) {
  ScratchDirectory work;
  work.write("DEMO.MRY", sample("DEMO.MRY"));
  // 14074005 Hz is 5 Hz off the 10 Hz steps a memory can hold; this file is for the failing import
  // further down.
  work.write("bad.csv", "channel,half,locked,frequency_hz,mode\n00,,0,14074005,USB\n");

  const ProcessRun help =
      runProcess(kMry, {"--help"}, work.path(), Attach::nullDevice, Attach::file);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(firstLine(help.output), "usage: quindle-mry export [--chirp] FILE.MRY");
  EXPECT_EQ(help.errors, "");

  const ProcessRun version =
      runProcess(kMry, {"--version"}, work.path(), Attach::nullDevice, Attach::file);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string("quindle-mry ") + kQuindleVersion + "\n");

  // The output is attached to the terminal, so that onTerminal would show anything printed there
  // besides the error.
  const ProcessRun unknown =
      runProcess(kMry, {"frob", "DEMO.MRY"}, work.path(), Attach::terminal, Attach::terminal);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(firstLine(unknown.errors), "quindle-mry: unknown command 'frob'");
  EXPECT_EQ(unknown.onTerminal, "");

  const ProcessRun exported =
      runProcess(kMry, {"export", "DEMO.MRY"}, work.path(), Attach::nullDevice, Attach::file);
  EXPECT_EQ(exported.status, 0) << exported.errors;
  EXPECT_EQ(firstLine(exported.output), "channel,half,locked,frequency_hz,mode");
  // The exported text becomes the input of the two later imports of demo.csv.
  work.write("demo.csv", exported.output);

  // The same export as before, with the output's device as the one difference, so the failure
  // comes from the write.
  const ProcessRun full =
      runProcess(kMry, {"export", "DEMO.MRY"}, work.path(), Attach::nullDevice, Attach::fullDevice);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(firstLine(full.errors), "quindle-mry: cannot write to standard output");

  const ProcessRun failed = runProcess(kMry, {"import", "--force", "bad.csv", "DEMO.MRY"},
                                       work.path(), Attach::nullDevice, Attach::file);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(firstLine(failed.errors),
            "quindle-mry: bad.csv, line 2: frequency 14074005 Hz is not in steps of 10 Hz");
  // The file named as the target has to be byte for byte what it was before the failed import.
  EXPECT_EQ(work.read("DEMO.MRY"), sample("DEMO.MRY"));

  const ProcessRun imported = runProcess(kMry, {"import", "demo.csv", "COPY.MRY"}, work.path(),
                                         Attach::nullDevice, Attach::file);
  EXPECT_EQ(imported.status, 0) << imported.errors;
  // Export and import together lose nothing: the copy equals the file the export started from.
  EXPECT_EQ(work.read("COPY.MRY"), sample("DEMO.MRY"));

  // Past a file-size limit the write fails and is reported; the tool is not
  // killed with its temporary file left behind.
  const auto before = filesIn(work.path());
  // A memory file is 1870 bytes, so a limit of 1000 stops the write partway. "--" ends prlimit's
  // own options, and what follows is the command it runs.
  std::vector<std::string> limit = {"--fsize=1000", "--"};
  // runProcess applies programCommand to prlimit only, so the tool's own command is put together
  // here.
  for (const std::string& word : programCommand(kMry)) limit.push_back(word);
  limit.insert(limit.end(), {"import", "demo.csv", "BIG.MRY"});
  const ProcessRun limited =
      runProcess("/usr/bin/prlimit", limit, work.path(), Attach::nullDevice, Attach::file);
  // Going over the limit raises SIGXFSZ, which by default kills the process; the status would then
  // be 128 plus the signal's number. A status of 1 shows that the tool ended by itself.
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(firstLine(limited.errors), "quindle-mry: BIG.MRY: File too large; BIG.MRY not written");
  // Neither BIG.MRY nor a temporary file may be left, and the earlier files must be unchanged.
  EXPECT_EQ(filesIn(work.path()), before);
}

}  // namespace
}  // namespace quindle::testkit
