/*
 * Checks settleCommandLine and the usage text through plain calls, without a terminal or a file.
 * The first table covers the runs that must end early, with their status and the start of each
 * output. The later tests cover command lines that let the program go on, and look at what was
 * stored in RunOptions. Most are tables, so a new option usually means a row here and a test of
 * its own for its value.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quindle_version.h"

namespace quindle {
namespace {

// One command line that must end early, with the state of the two terminal flags it is run under.
struct LineCase {
  const char* name;
  std::vector<std::string> arguments;
  bool inputIsTerminal;
  bool outputIsTerminal;
  // 0 for help and version, 1 for a missing terminal, 2 for a usage error. Written as numbers, so
  // a changed constant in the header shows up as a failure.
  int status;
  // Texts that must begin standard output and standard error ("" for none).
  std::string outputStart;
  std::string errorStart;
};

// Each row must give an early exit. Rows with two causes fix which one wins: "--bogus" without a
// terminal expects 2, not 1, and "--listen 4532" with output elsewhere expects 1.
TEST(CommandLine, SettlesHelpVersionBadArgumentsAndNonTerminalsBeforeRunning) {
  // Built from the version constant, so a new version needs no change in the table.
  const std::string version = std::string("quindle ") + kQuindleVersion + "\n";
  const LineCase cases[] = {
      // Help and the version need no terminal: they are what `quindle --help
      // | less` or `quindle --version > file` ask for.
      {"help", {"--help"}, false, false, 0, "usage: quindle", ""},
      {"short help", {"-h"}, true, true, 0, "usage: quindle", ""},
      {"version", {"--version"}, false, false, 0, version, ""},
      {"a word after help",
       {"--help", "--bogus"},
       true,
       true,
       2,
       "",
       "quindle: unexpected '--bogus' after --help\n"},
      {"a word after version",
       {"--version", "extra"},
       false,
       false,
       2,
       "",
       "quindle: unexpected 'extra' after --version\n"},
      {"help after --trace", {"--trace", "t.log", "-h"}, true, true, 0, "usage: quindle", ""},
      {"trace without its file",
       {"--trace"},
       true,
       true,
       2,
       "",
       "quindle: option '--trace' needs a FILE\n"},
      {"trace to an empty name", {"--trace="}, true, true, 2, "", "quindle: option '--trace'"},
      {"unknown option", {"--bogus"}, true, true, 2, "", "quindle: unknown option '--bogus'\n"},
      {"unknown before help", {"--bogus", "--help"}, true, true, 2, "", "quindle: unknown option"},
      {"single dash letter", {"-x"}, true, true, 2, "", "quindle: unknown option '-x'"},
      {"an argument", {"DEMO.MRY"}, true, true, 2, "", "quindle: unexpected argument 'DEMO.MRY'"},
      {"a lone dash is an argument", {"-"}, true, true, 2, "", "quindle: unexpected argument '-'"},
      {"after --", {"--", "--help"}, true, true, 2, "", "quindle: unexpected argument '--help'"},
      {"escape in an argument",
       {"\x1b[2J"},
       true,
       true,
       2,
       "",
       "quindle: unexpected argument '?[2J'"},
      {"listen without its value",
       {"--listen"},
       true,
       true,
       2,
       "",
       "quindle: option '--listen' needs [ADDRESS:]PORT\n"},
      {"listen on no port", {"--listen", "0"}, true, true, 2, "", "quindle: --listen wants"},
      {"listen on a name",
       {"--listen=example.org:4532"},
       true,
       true,
       2,
       "",
       "quindle: --listen wants"},
      {"listen, then help", {"--listen", "4532", "--help"}, true, true, 0, "usage: quindle", ""},
      {"listen takes its value",
       {"--listen", "--help"},
       true,
       true,
       2,
       "",
       "quindle: --listen wants"},
      {"listen, no terminal",
       {"--listen", "4532"},
       true,
       false,
       1,
       "",
       "quindle: standard output is not a terminal"},
      {"reconnect takes no value",
       {"--reconnect=yes"},
       true,
       true,
       2,
       "",
       "quindle: unknown option '--reconnect=yes'\n"},
      {"reconnect, no terminal",
       {"--reconnect", "--listen", "4532"},
       false,
       true,
       1,
       "",
       "quindle: standard input is not a terminal"},
      {"reconnect, then version", {"--reconnect", "--version"}, true, true, 0, version, ""},
      {"check with another option",
       {"--check", "--reconnect"},
       true,
       true,
       2,
       "",
       "quindle: --check takes no other argument\n"},
      {"check after a trace", {"--trace", "t", "--check"}, true, true, 2, "", "quindle: --check"},
      // A bad command line is reported even where the program could not run.
      {"unknown, no terminal", {"--bogus"}, false, false, 2, "", "quindle: unknown option"},
      {"output to a file", {}, true, false, 1, "", "quindle: standard output is not a terminal"},
      {"input from a file", {}, false, true, 1, "", "quindle: standard input is not a terminal"},
      {"neither", {}, false, false, 1, "", "quindle: standard input and output are not"},
      {"only --", {"--"}, true, false, 1, "", "quindle: standard output is not a terminal"},
  };
  // Rows are independent: settleCommandLine keeps nothing between calls, so they can be added or
  // moved freely.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No options pointer is passed, so these rows also run the branches that must cope with null,
    // such as "--listen 4532 --help".
    const std::optional<EarlyExit> early =
        settleCommandLine(c.arguments, c.inputIsTerminal, c.outputIsTerminal);
    // ASSERT rather than EXPECT: the lines below dereference the result.
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(early->status, c.status);
    // Compares only as many characters as the row gives, so a row can leave out the rest of a long
    // text.
    EXPECT_EQ(early->standardOutput.substr(0, c.outputStart.size()), c.outputStart);
    // An empty expected start would match anything above; this line makes "" mean that the output
    // really is empty, and a given start mean that it is not.
    EXPECT_EQ(early->standardOutput.empty(), c.outputStart.empty()) << early->standardOutput;
    EXPECT_EQ(early->standardError.substr(0, c.errorStart.size()), c.errorStart);
    EXPECT_EQ(early->standardError.empty(), c.errorStart.empty()) << early->standardError;
  }
}

// The table above compares beginnings only; here the whole usage error is compared, with the
// pointer line and both line ends.
TEST(CommandLine, AUsageErrorIsTwoLinesPointingToHelpAndTheNonTerminalMessageOne) {
  const std::optional<EarlyExit> bad = settleCommandLine({"--verbose"}, true, true);
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(bad->standardError,
            "quindle: unknown option '--verbose'\n"
            "Try 'quindle --help' for more information.\n");

  const std::optional<EarlyExit> piped = settleCommandLine({}, true, false);
  ASSERT_TRUE(piped.has_value());
  // The first line end must also be the last character, which makes the message exactly one line.
  EXPECT_EQ(piped->standardError.find('\n'), piped->standardError.size() - 1)
      << piped->standardError;
}

TEST(CommandLine, ListenNamesTheRigControlPortAndDefaultsToTheLoopbackAddress) {
  struct Case {
    std::vector<std::string> arguments;
    const char* address;  // "" when nothing listens
  };
  const Case cases[] = {
      {{}, ""},
      {{"--listen", "4532"}, "127.0.0.1:4532"},
      {{"--listen=4532"}, "127.0.0.1:4532"},
      {{"--listen", "0.0.0.0:4532"}, "0.0.0.0:4532"},
      {{"--listen", "[::1]:4533"}, "[::1]:4533"},
      {{"--listen", "4532", "--listen", "4533"}, "127.0.0.1:4533"},  // the last one counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // New for each row, because an address left from the row before would not be cleared by a
    // command line without --listen.
    RunOptions options;
    EXPECT_FALSE(settleCommandLine(c.arguments, true, true, &options).has_value());
    // An empty optional is compared as "", which is how the first row says that nothing listens.
    EXPECT_EQ(options.listen ? addressText(*options.listen) : "", c.address);
  }
}

// Both spellings are covered, with a space and with an equals sign. The file is only named at this
// stage, so these paths need not exist.
TEST(CommandLine, TraceNamesTheFileTheLineIsWrittenTo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* file;  // "" when nothing is traced
  };
  const Case cases[] = {
      {{}, ""},
      {{"--trace", "line.log"}, "line.log"},
      {{"--trace=/tmp/line.log"}, "/tmp/line.log"},
      {{"--trace", "--help"}, "--help"},  // the option takes the next word as its file
      {{"--listen", "4532", "--trace", "a", "--trace", "b"}, "b"},  // the last one counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RunOptions options;
    EXPECT_FALSE(settleCommandLine(c.arguments, true, true, &options).has_value());
    // No trace and a trace to "" would look alike here, but the empty name is a usage error and
    // cannot reach this line.
    EXPECT_EQ(options.trace.value_or(""), c.file);
  }
}

// The position does not matter unless the word before takes a value: in "--trace --reconnect" the
// word is used up as the file name and the flag stays false.
TEST(CommandLine, ReconnectIsAskedForAnywhereAmongTheOptions) {
  struct Case {
    std::vector<std::string> arguments;
    bool reconnect;
  };
  const Case cases[] = {
      {{}, false},
      {{"--reconnect"}, true},
      {{"--listen", "4532", "--reconnect", "--trace", "t.log"}, true},
      {{"--trace", "--reconnect"}, false},  // the trace's file, not the option
  };
  for (const Case& c : cases) {
    // These rows have no name, so the arguments themselves label a failure.
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    RunOptions options;
    EXPECT_FALSE(settleCommandLine(c.arguments, true, true, &options).has_value());
    EXPECT_EQ(options.reconnect, c.reconnect);
  }
}

// The two shortest command lines that go on to run; "--" by itself adds no argument.
TEST(CommandLine, RunsOnATerminalWithNoArguments) {
  EXPECT_FALSE(settleCommandLine({}, true, true).has_value());
  EXPECT_FALSE(settleCommandLine({"--"}, true, true).has_value());
}

// A guard for edits to the usage text: it must keep naming these topics and fit a terminal of 80
// columns.
TEST(CommandLine, UsageNamesTheFilesTheLinkAndTheManualInEightyColumns) {
  const std::string usage = quindleUsage();
  for (const char* topic : {"quindle.def", ".MRY", "scanmems.def", "COMn", "/dev/serial/by-id",
                            "--trace", "--reconnect", "man quindle"}) {
    EXPECT_NE(usage.find(topic), std::string::npos) << topic;
  }
  // Walks the text line by line: `start` is the first character of a line and `end` its line end,
  // so end - start is the width without the line end.
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    // Without this stop a last line lacking its line end would give npos, and the steps below
    // would work with a meaningless width.
    ASSERT_NE(end, std::string::npos) << "the usage ends with a line end";
    // 79 leaves the last of the 80 columns free.
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    // Steps over the line end. After the last line `start` equals the size and the loop stops.
    start = end + 1;
  }
}

// The first-contact check prints lines, so it runs with its output in a
// file or a pipe, and from a script.
TEST(CommandLine, CheckRunsWithoutATerminal) {
  // The same flag stands for input and output, so the check is settled with both on a terminal and
  // with neither.
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal);
    RunOptions options;
    EXPECT_FALSE(settleCommandLine({"--check"}, terminal, terminal, &options).has_value());
    EXPECT_TRUE(options.check);
  }
  // The counterpart: without the option the flag keeps its default, and the normal program runs.
  RunOptions plain;
  EXPECT_FALSE(settleCommandLine({}, true, true, &plain).has_value());
  EXPECT_FALSE(plain.check);
}

}  // namespace
}  // namespace quindle
