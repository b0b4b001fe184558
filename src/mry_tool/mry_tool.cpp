/*
 * Carries out one quindle-mry command line and returns its exit status. runMryTool looks for help
 * and version requests first, then checks the command, sorts options from operands, and hands over
 * to exportFile, showFile or importFile. Export and show load the table through readMemoryFile and
 * build their whole text before writeOutput sends it. Import reads and converts the CSV completely
 * before it touches the target, then keeps a backup, and only then replaces the file. The streams
 * travel together in Streams: results go to its output, while messages go to its errors.
 */
#include "mry_tool/mry_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>

#include "memfiles/memory_table.h"
#include "mry_tool/chirp_csv.h"
#include "mry_tool/memory_csv.h"
#include "platform/files.h"
#include "quindle_version.h"

namespace quindle {
namespace {

// Goes to standard output when help is asked for, and to standard error behind the problem when
// the command line is bad.
constexpr const char* kUsage =
    "usage: quindle-mry export [--chirp] FILE.MRY\n"
    "       quindle-mry import [--force] [--skip-unusable] FILE.CSV FILE.MRY\n"
    "       quindle-mry show FILE.MRY\n"
    "       quindle-mry --help | --version\n"
    "\n"
    "Quindle's memory files (110 entries, 1870 bytes) to and from CSV.\n"
    "\n"
    "  export   writes the entries of FILE.MRY as CSV on standard output, a row\n"
    "           each in file order: channel,half,locked,frequency_hz,mode;\n"
    "           with --chirp as CHIRP writes its CSV, a row per channel in use\n"
    "  import   builds FILE.MRY from FILE.CSV (- reads standard input), in the\n"
    "           columns export writes or in CHIRP's; rows may come in any order,\n"
    "           entries left out are empty. An existing FILE.MRY is replaced\n"
    "           only with --force (-f), and only as a whole. A bad row refuses\n"
    "           the whole file; with --skip-unusable a row the TS-440S cannot\n"
    "           hold (outside 30 kHz-30 MHz, a mode it lacks, a duplex the\n"
    "           channel cannot do) is left out and named instead.\n"
    "  show     prints the entries as Quindle's full memory list shows them\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read, written or used, 2 a bad\n"
    "command line. The manual: man quindle-mry.\n";

// How many refused lines or records are listed before the rest are counted.
constexpr std::size_t kProblemsListed = 20;

// A path as it may be shown: control characters as "?", so that a message
// never sends the terminal a sequence.
std::string shownPath(const std::string& path) {
  std::string shown = path;
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = '?';
  }
  return shown;
}

// Holds references only, so the caller's streams must outlive the run. The tests put string
// streams here.
struct Streams {
  std::istream& input;
  std::ostream& output;
  std::ostream& errors;
};

// Returns the status, so that a caller can report and leave in one statement. The message is
// printed as it comes: paths in it have to go through shownPath beforehand.
int fail(Streams& io, const std::string& message) {
  io.errors << "quindle-mry: " << message << "\n";
  return kMryExitFailed;
}

int usageError(Streams& io, const std::string& problem) {
  io.errors << "quindle-mry: " << problem << "\n" << kUsage;
  return kMryExitUsage;
}

int writeOutput(Streams& io, const std::string& text) {
  io.output << text;
  // Buffered text may fail only when it is really written, for instance on a full disk, so the
  // flush has to come before the state is checked. Without it the tool could return 0 for output
  // that was lost.
  io.output.flush();
  if (!io.output) return fail(io, "cannot write to standard output");
  return kMryExitDone;
}

void listProblems(Streams& io, const std::string& where, const std::string& unit,
                  const std::vector<MemoryProblem>& problems) {
  // With 25 problems the first 20 are printed one to a line and the rest become "5 more problems";
  // with exactly 20 there is no closing line.
  for (std::size_t i = 0; i < problems.size() && i < kProblemsListed; ++i) {
    io.errors << "quindle-mry: " << where << ", " << unit << " " << problems[i].number << ": "
              << problems[i].reason << "\n";
  }
  if (problems.size() > kProblemsListed) {
    io.errors << "quindle-mry: " << where << ": " << problems.size() - kProblemsListed
              << " more problems\n";
  }
}

// Unlike the problems, notes are printed without a limit.
void listNotes(Streams& io, const std::string& where, const std::vector<std::string>& notes) {
  for (const std::string& note : notes)
    io.errors << "quindle-mry: " << where << ": " << note << "\n";
}

// The memory file at `path`, which must be a file of exactly 1870 bytes as
// the program requires; false with the reason.
bool readMemoryFile(const std::string& path, MemoryTable& table, std::string& reason) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    reason = shownPath(path) + ": " + std::strerror(errno);
    return false;
  }
  // Checked before the path is opened, because opening a FIFO for reading would wait for a writer.
  // stat follows links, so a link to a regular file is accepted.
  if (!S_ISREG(info.st_mode)) {
    reason = shownPath(path) + ": not a memory file (not a regular file)";
    return false;
  }
  // Tested here, ahead of the loader, so that the message can give the length found, such as 1869
  // bytes.
  if (info.st_size != kMemoryFileLength) {
    reason = shownPath(path) + ": not a memory file (" + std::to_string(info.st_size) +
             " bytes; a memory file is 1870)";
    return false;
  }
  // The loader tells only that it failed. The file is therefore opened a second time to obtain a
  // reason; if that open succeeds, the general "cannot be read" is all that can be said.
  if (!loadMemoryTable(table, path)) {
    RecordFile file;
    reason =
        openMemoryFile(path, file) ? shownPath(path) + ": cannot be read" : shownPath(file.error());
    return false;
  }
  return true;
}

// The CSV text of an import: a regular file of at most kLargestMemoryCsv
// bytes, or standard input for "-".
bool readCsv(Streams& io, const std::string& path, std::string& text, std::string& reason) {
  const std::string tooLarge = ": too large for a memory CSV (more than 1 MiB)";
  if (path == "-") {
    text.clear();
    char chunk[4096];
    // A last, short chunk makes read() fail although it delivered bytes, so gcount() decides
    // whether there is more to take. An input of 5000 bytes gives 4096, then 904, then 0, which
    // ends the loop.
    while (io.input.read(chunk, sizeof chunk) || io.input.gcount() > 0) {
      text.append(chunk, static_cast<std::size_t>(io.input.gcount()));
      // Checked after each chunk, so that endless input is refused once it is at most 4096 bytes
      // over the limit, instead of filling memory.
      if (text.size() > kLargestMemoryCsv) {
        reason = "standard input" + tooLarge;
        return false;
      }
    }
    // The normal end of input sets eofbit and failbit too; only badbit tells a read error from it.
    if (io.input.bad()) {
      reason = "standard input cannot be read";
      return false;
    }
    return true;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    reason = shownPath(path) + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = shownPath(path) + ": not a regular file (- reads standard input)";
    return false;
  }
  // The read itself is bounded, so a file that grows meanwhile is refused too.
  ReadFailure failure = ReadFailure::none;
  // A file that is too long is told apart by `failure`; for the other failures the message is
  // taken from errno, so no call that may change errno belongs between the read and the message.
  std::optional<std::string> contents = readWholeFile(path, kLargestMemoryCsv, &failure);
  if (!contents) {
    reason =
        shownPath(path) +
        (failure == ReadFailure::tooLong ? tooLarge : ": " + std::string(std::strerror(errno)));
    return false;
  }
  text = std::move(*contents);
  return true;
}

int exportFile(Streams& io, const std::string& path, bool chirp) {
  MemoryTable table;
  std::string reason;
  if (!readMemoryFile(path, table, reason)) return fail(io, reason);
  std::string csv;
  std::vector<MemoryProblem> problems;
  std::vector<std::string> notes;
  // Both writers fill `csv` in memory. A record that cannot be converted therefore ends the export
  // before a byte has reached standard output, and a redirected file does not end up with half a
  // table.
  const bool written = chirp ? memoryTableToChirpCsv(table, csv, problems, notes)
                             : memoryTableToCsv(table, csv, problems, &notes);
  if (!written) {
    listProblems(io, shownPath(path), "record", problems);
    return fail(io, shownPath(path) + ": records that CSV cannot hold as they are; not exported");
  }
  listNotes(io, shownPath(path), notes);
  return writeOutput(io, csv);
}

int showFile(Streams& io, const std::string& path) {
  MemoryTable table;
  std::string reason;
  if (!readMemoryFile(path, table, reason)) return fail(io, reason);
  return writeOutput(io, memoryListing(table));
}

// Both are off unless the command line turns them on.
struct ImportChoices {
  bool force = false;
  bool skipUnusable = false;
};

// Removes the temporaries that writes cut short (a killed import, a killed
// Quindle) left in `directory`, and says so.
void sweepDirectory(Streams& io, const std::string& directory) {
  for (const LeftoverTemporary& leftover : sweepLeftoverTemporaries(directory)) {
    // For a target without a directory part the bare name is shown, not "./name".
    const std::string name =
        shownPath(directory == "." ? leftover.name : directory + "/" + leftover.name);
    if (leftover.error.empty()) {
      io.errors << "quindle-mry: " << name << ": removed, left by a write that was cut short\n";
    } else {
      io.errors << "quindle-mry: " << name
                << ": left by a write that was cut short; cannot remove: " << leftover.error
                << "\n";
    }
  }
}

// Says which records of the file an import replaces come out in the
// program's own form although the CSV holds what they held.
void listNormalised(Streams& io, const std::string& shownTarget, std::string_view oldContents,
                    const MemoryTable& imported) {
  // Cut at the same limit as the problems, so a file in which many records differ does not flood
  // the terminal.
  const std::vector<NormalisedRecord> changed = normalisedRecords(oldContents, imported);
  for (std::size_t i = 0; i < changed.size() && i < kProblemsListed; ++i) {
    io.errors << "quindle-mry: " << shownTarget << ", channel " << entryPlace(changed[i].index)
              << ": " << quotedText(changed[i].before) << " written in Quindle's own form "
              << quotedText(changed[i].after) << "\n";
  }
  if (changed.size() > kProblemsListed) {
    io.errors << "quindle-mry: " << shownTarget << ": " << changed.size() - kProblemsListed
              << " more records written in Quindle's own form\n";
  }
}

// The order of the steps matters: everything that can refuse the import comes before the backup,
// and the backup comes before the replacement. Only the sweep of leftovers has an effect earlier,
// and it happens even if the import is then refused.
int importFile(Streams& io, const std::string& csvPath, const std::string& target,
               const ImportChoices& choices) {
  sweepDirectory(io, directoryOf(target));
  const std::string shownTarget = shownPath(target);
  struct stat info {};
  // lstat looks at the name itself, so a link that leads nowhere also counts as existing and needs
  // --force. The stat below follows the link to judge the file behind it, and its checks are
  // passed over when nothing is there.
  const bool exists = ::lstat(target.c_str(), &info) == 0;
  if (exists && !choices.force)
    return fail(io, shownTarget + " exists; give --force to replace it");
  if (exists && ::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return fail(io, shownTarget + ": not a regular file; not replaced");
    // Renaming a new file into place needs write permission on the directory, not on the old file.
    // Without this check a read-only memory file would be replaced.
    if (::access(target.c_str(), W_OK) != 0) {
      return fail(io, shownTarget + ": " + std::strerror(errno) + "; not replaced");
    }
  }

  std::string text;
  std::string reason;
  if (!readCsv(io, csvPath, text, reason)) return fail(io, reason);
  MemoryTable table;
  std::vector<MemoryProblem> problems;
  std::vector<std::string> notes;
  std::vector<MemoryProblem> skipped;
  const std::string source = csvPath == "-" ? "standard input" : shownPath(csvPath);
  // A null list of skipped rows makes an unusable row a problem, which refuses the whole file.
  if (!memoryTableFromCsv(text, table, problems, &notes,
                          choices.skipUnusable ? &skipped : nullptr)) {
    listProblems(io, source, "line", problems);
    return fail(io, shownTarget + " not written");
  }
  const std::string contents = memoryFileContents(table);
  // What the file held before, to say which of its records change form only.
  const std::string oldContents =
      exists ? readWholeFile(target, kLargestKeptFile).value_or(std::string()) : std::string();
  // A backup that cannot be made ends the import, so that --force does not destroy the only copy
  // of the old entries.
  if (!keepBackupBeforeReplacing(target, contents, reason)) {
    return fail(io, shownPath(reason) + "; no backup, " + shownTarget + " not replaced");
  }
  if (!replaceFile(target, contents, reason)) {
    return fail(io, shownPath(reason) + "; " + shownTarget + " not written");
  }
  // Skipped rows and notes are reported only once the new file is in place; a failed import prints
  // just its reasons.
  for (const MemoryProblem& row : skipped) {
    io.errors << "quindle-mry: " << source << ", line " << row.number << ": skipped: " << row.reason
              << "\n";
  }
  listNotes(io, source, notes);
  listNormalised(io, shownTarget, oldContents, table);
  return kMryExitDone;
}

// A lone "-" is not an option but an operand, as it stands for standard input.
bool isOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

std::string mryUsage() {
  return kUsage;
}

int runMryTool(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
               std::ostream& errors) {
  Streams io{input, output, errors};
  // A first pass of its own lets a help or version request win wherever it stands before "--",
  // even behind a command: "export --help" prints the usage and returns 0 although export has no
  // file.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") return writeOutput(io, kUsage);
    if (argument == "--version") {
      return writeOutput(io, std::string("quindle-mry ") + kQuindleVersion + "\n");
    }
  }
  if (arguments.empty()) return usageError(io, "no command given");

  const std::string& command = arguments[0];
  // The command has to come first. "--force import A.CSV B.MRY" is refused here as an unknown
  // option.
  if (command != "export" && command != "import" && command != "show") {
    return usageError(io, (isOption(command) ? "unknown option '" : "unknown command '") +
                              printableText(command) + "'");
  }
  ImportChoices choices;
  bool chirp = false;
  bool optionsEnded = false;
  std::vector<std::string> operands;
  // Options may stand before, between or behind the operands. Each is accepted only for its own
  // command, so "export --force" falls through to the unknown option branch. After "--" everything
  // is an operand, a second "--" included.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && command == "import" &&
               (argument == "--force" || argument == "-f")) {
      choices.force = true;
    } else if (!optionsEnded && command == "import" && argument == "--skip-unusable") {
      choices.skipUnusable = true;
    } else if (!optionsEnded && command == "export" && argument == "--chirp") {
      chirp = true;
    } else if (!optionsEnded && isOption(argument)) {
      return usageError(io, "unknown option '" + printableText(argument) + "' for " + command);
    } else {
      operands.push_back(argument);
    }
  }

  const std::size_t wanted = command == "import" ? 2 : 1;
  if (operands.size() != wanted) {
    return usageError(
        io, command + " takes " + (wanted == 2 ? "a CSV file and a memory file" : "a memory file"));
  }
  if (command == "export") return exportFile(io, operands[0], chirp);
  if (command == "show") return showFile(io, operands[0]);
  // Only import gets this far. A file really named "-" can still be written as "./-".
  if (operands[1] == "-") return usageError(io, "import writes a memory file, not standard output");
  return importFile(io, operands[0], operands[1], choices);
}

}  // namespace quindle
