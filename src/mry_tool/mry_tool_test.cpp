/*
 * Runs the tool inside the test process, with string streams for its standard streams and a
 * scratch directory for its files. Most tests write their input files, call runTool, and compare
 * the exit status, both texts and the bytes left on disk. The demo memory file serves as the
 * reference for round trips and as the old target that a refused import must leave alone. Tables
 * of cases cover the ways in which a command line, a CSV or a file is refused.
 */
#include "mry_tool/mry_tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/radio_world.h"
#include "kit/scratch_directory.h"
#include "platform/files.h"

namespace quindle {
namespace {

// The status starts at -1, which is none of the tool's exit statuses.
struct ToolRun {
  int status = -1;
  std::string output;
  std::string errors;
};

// `input` is what the tool finds on standard input; it matters only to an import from "-".
ToolRun runTool(const std::vector<std::string>& arguments, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  ToolRun run;
  run.status = runMryTool(arguments, in, out, err);
  run.output = out.str();
  run.errors = err.str();
  return run;
}

std::string demoFile() {
  // Opened as binary, since the tests compare the file byte by byte. The path hangs on the source
  // directory given at build time, not on the directory the test is run from.
  std::ifstream in(std::string(QUINDLE_SOURCE_DIR) + "/sim/samples/DEMO.MRY", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Alone this line is a complete CSV: it names no entries, so importing it gives a memory file of
// empty ones.
const std::string kHeader = "channel,half,locked,frequency_hz,mode\n";

// Export followed by import has to give back the same 1870 bytes, whether the CSV comes from a
// file or through standard input.
TEST(MryTool, ExportImportAndShowThroughFiles) {
  testkit::ScratchDirectory directory;
  directory.write("DEMO.MRY", demoFile());
  const ToolRun exported = runTool({"export", directory.file("DEMO.MRY")});
  ASSERT_EQ(exported.status, 0) << exported.errors;
  // No notes are expected, which shows that the sample's records are already in the form the tool
  // writes.
  EXPECT_EQ(exported.errors, "");
  directory.write("demo.csv", exported.output);

  const ToolRun imported =
      runTool({"import", directory.file("demo.csv"), directory.file("NEW.MRY")});
  ASSERT_EQ(imported.status, 0) << imported.errors;
  // The two texts are joined so that one comparison requires both to be empty: an import with
  // nothing to report is silent.
  EXPECT_EQ(imported.output + imported.errors, "");
  EXPECT_EQ(directory.read("NEW.MRY"), demoFile());

  const ToolRun fromInput = runTool({"import", "-", directory.file("PIPE.MRY")}, exported.output);
  ASSERT_EQ(fromInput.status, 0) << fromInput.errors;
  EXPECT_EQ(directory.read("PIPE.MRY"), demoFile());

  const ToolRun shown = runTool({"show", directory.file("NEW.MRY")});
  ASSERT_EQ(shown.status, 0) << shown.errors;
  EXPECT_EQ(shown.output.substr(0, 16), "00  5.000.00 AM|");
}

// The same round trip through CHIRP's columns. The import is given no option for them; it has to
// recognise the format from the header.
TEST(MryTool, ExportForChirpAndImportItBack) {
  testkit::ScratchDirectory directory;
  directory.write("DEMO.MRY", demoFile());
  const ToolRun exported = runTool({"export", "--chirp", directory.file("DEMO.MRY")});
  ASSERT_EQ(exported.status, 0) << exported.errors;
  EXPECT_EQ(exported.errors, "");
  EXPECT_EQ(exported.output.substr(0, 10), "Location,N");
  // The leading line break ties the match to the start of a row, so that "90,," inside another row
  // cannot satisfy it. Channel 90 is a split channel: it receives on 14.195 MHz and its transmit
  // frequency stands in the Offset column.
  EXPECT_NE(exported.output.find("\r\n90,,14.195000,split,14.225000,"), std::string::npos);
  directory.write("demo.csv", exported.output);

  const ToolRun imported =
      runTool({"import", directory.file("demo.csv"), directory.file("BACK.MRY")});
  ASSERT_EQ(imported.status, 0) << imported.errors;
  EXPECT_EQ(imported.output + imported.errors, "");
  EXPECT_EQ(directory.read("BACK.MRY"), demoFile());
}

// Two rows have names, one a tone and one a comment, yet a single line must cover them all. The
// whole error text is compared, so a note for each row would fail.
TEST(MryTool, ImportOfAChirpListSaysOnceWhatWasLeftOut) {
  testkit::ScratchDirectory directory;
  directory.write("nets.csv",
                  "Location,Name,Frequency,Duplex,Offset,Tone,Mode,Comment\n"
                  "1,Net A,7.074000,,0.6,Tone,USB,Sundays\n2,Net B,3.573000,,0.6,,USB,\n");
  const ToolRun run = runTool({"import", directory.file("nets.csv"), directory.file("NETS.MRY")});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "quindle-mry: " + directory.file("nets.csv") +
                            ": names, tones and comments have no place on the TS-440S; left out\n");
  // A record is 17 bytes, so offset 17 passes over channel 00 and 34 bytes take in channels 01 and
  // 02. The CSV's 7.074000 MHz becomes " 7.074.00" in the record.
  EXPECT_EQ(directory.read("NETS.MRY").substr(17, 34), "01f  7.074.00 USB02f  3.573.00 USB");
}

TEST(MryTool, ImportWithSkipUnusableNamesEachRowItLeftOut) {
  testkit::ScratchDirectory directory;
  directory.write("shack.csv",
                  "Location,Name,Frequency,Duplex,Offset,Tone,Mode\n"
                  "1,FT8,14.074000,,0.600000,,USB\n"
                  "2,Rpt,145.600000,-,0.600000,Tone,FM\n"
                  "3,,14.195000,,0.600000,,DV\n"
                  "4,,7.040000,,0.600000,,RTTY\n"
                  "5,,10.136000,+,0.600000,,USB\n");
  const std::string csv = directory.file("shack.csv");
  // Without the option the same list is refused as a whole, and no target appears although
  // channels 1 and 4 are good.
  const ToolRun refused = runTool({"import", csv, directory.file("SHACK.MRY")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find(csv + ", line 3: frequency 145.600000 MHz"), std::string::npos)
      << refused.errors;
  EXPECT_FALSE(std::filesystem::exists(directory.file("SHACK.MRY")));

  const ToolRun run = runTool({"import", "--skip-unusable", csv, directory.file("SHACK.MRY")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string tool = "quindle-mry: " + csv;
  // Skipped rows come first in line order, then the note. The note speaks of names only: the one
  // tone in the list belongs to a skipped row and so is not mentioned as lost.
  EXPECT_EQ(run.errors,
            tool +
                ", line 3: skipped: frequency 145.600000 MHz is outside what the TS-440S tunes "
                "(30 kHz to 30 MHz)\n" +
                tool +
                ", line 4: skipped: Mode 'DV' is not one the TS-440S has (USB, LSB, CW, FM, AM, "
                "RTTY and their narrow and reverse forms)\n" +
                tool +
                ", line 6: skipped: channel 5 has no transmit half for Duplex '+'; only the split "
                "channels 90-99 have one\n" +
                tool + ": names have no place on the TS-440S; left out\n");
  const std::string file = directory.read("SHACK.MRY");
  // Channels 02 and 03 were left out and are therefore empty entries, not gaps: each record keeps
  // its place at channel times 17. RTTY is stored under the set's own name, FSK.
  EXPECT_EQ(file.substr(17, 4 * 17),
            "01f 14.074.00 USB02f  0.000.00    03f  0.000.00    04f  7.040.00 FSK");
}

TEST(MryTool, ImportReplacesAnExistingFileOnlyWithForce) {
  testkit::ScratchDirectory directory;
  directory.write("new.csv", kHeader + "00,,0,14074000,USB\n");
  directory.write("OLD.MRY", demoFile());

  const ToolRun refused = runTool({"import", directory.file("new.csv"), directory.file("OLD.MRY")});
  // Status 1, not 2: the command line itself is in order, only the file stands in the way.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("OLD.MRY exists; give --force to replace it"), std::string::npos)
      << refused.errors;
  EXPECT_EQ(directory.read("OLD.MRY"), demoFile());

  // Here --force follows the operands, in the repeated import below it precedes them; both places
  // have to work.
  const ToolRun forced =
      runTool({"import", directory.file("new.csv"), directory.file("OLD.MRY"), "--force"});
  ASSERT_EQ(forced.status, 0) << forced.errors;
  // The entries the CSV does not mention are not kept from the old file, so the length is checked
  // as well as the first record.
  EXPECT_EQ(directory.read("OLD.MRY").substr(0, 17), "00f 14.074.00 USB");
  EXPECT_EQ(directory.read("OLD.MRY").size(), 1870u);
  EXPECT_EQ(directory.read("OLD.BAK"), demoFile()) << "the replaced file is kept";

  // The same import again changes nothing, so the backup stays the demo's.
  ASSERT_EQ(
      runTool({"import", "--force", directory.file("new.csv"), directory.file("OLD.MRY")}).status,
      0);
  EXPECT_EQ(directory.read("OLD.BAK"), demoFile());
}

// Even --force must not cost the user the old file: when no copy can be kept, the import has to
// stop with the target unchanged.
TEST(MryTool, ImportWithForceReplacesNothingWhenTheBackupCannotBeWritten) {
  struct Case {
    const char* what;
    bool huge;  // OLD.MRY a sparse file of 4 GiB, too long to be kept
    const char* reason;
  };
  const Case cases[] = {
      {"a directory where the backup goes", false, "OLD.BAK: not a regular file; no backup"},
      {"a file too long to be kept", true, "OLD.MRY: too long; no backup"},
  };
  // Each case gets its own directory, so that the obstacle set up for one cannot affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ScratchDirectory directory;
    directory.write("new.csv", kHeader + "00,,0,14074000,USB\n");
    directory.write("OLD.MRY", demoFile());
    if (c.huge) {
      // The type matters: 4 << 30 in a 32-bit int would overflow. Growing the file leaves the
      // demo's bytes at its start, which the check at the end relies on.
      std::filesystem::resize_file(directory.file("OLD.MRY"), std::uintmax_t{4} << 30);
    } else {
      // A directory under the backup's name is an obstacle even to root, unlike a permission bit.
      ASSERT_TRUE(std::filesystem::create_directory(directory.file("OLD.BAK")));
    }
    // Size and first record stand in for the contents, because reading 4 GiB back to compare it
    // would be slow.
    const auto before = std::filesystem::file_size(directory.file("OLD.MRY"));
    const ToolRun run =
        runTool({"import", "--force", directory.file("new.csv"), directory.file("OLD.MRY")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("OLD.MRY not replaced"), std::string::npos) << run.errors;
    EXPECT_EQ(std::filesystem::file_size(directory.file("OLD.MRY")), before);
    std::string first(17, ' ');
    std::ifstream(directory.file("OLD.MRY"), std::ios::binary).read(first.data(), 17);
    EXPECT_EQ(first, demoFile().substr(0, 17)) << "not replaced";
  }
}

TEST(MryTool, AFailedImportLeavesTheTargetUntouchedAndNoFileBeside) {
  // `message` need only occur somewhere in the error text. `readOnly` has a default, so only the
  // case that needs it names it.
  struct Failure {
    const char* name;
    std::string csv;
    std::vector<std::string> options;
    const char* message;
    bool readOnly = false;
  };
  const Failure cases[] = {
      {"a bad row",
       kHeader + "00,,0,14074000,USB\n01,,0,,SSB\n",
       {"--force"},
       "new.csv, line 3: unknown mode 'SSB'"},
      {"a bad header",
       "channel|half|locked|frequency_hz|mode\n",
       {"--force"},
       "new.csv, line 1: the first line must be the header"},
      {"a mode without a frequency",
       kHeader + "05,,0,,USB\n",
       {"--force"},
       "new.csv, line 2: mode USB without a frequency"},
      {"a CHIRP list for 2 m",
       "Location,Name,Frequency,Duplex,Offset,Mode\n1,,146.520000,,0.600000,FM\n",
       {"--force"},
       "new.csv, line 2: frequency 146.520000 MHz is outside what the TS-440S tunes"},
      {"a CHIRP split on a channel without a transmit half",
       "Location,Name,Frequency,Duplex,Offset,Mode\n90,,14.195000,split,14.225000,USB\n"
       "5,,14.195000,split,14.225000,USB\n",
       {"--force"},
       "new.csv, line 3: channel 5 has no transmit half"},
      {"a CHIRP list with a broken row, skipping",
       "Location,Frequency,Mode,Skip\n1,7.074,USB,\n2,145.5,FM,\n3,3.573,USB,X\n",
       {"--force", "--skip-unusable"},
       "new.csv, line 4: unknown Skip 'X'"},
      {"a CHIRP list of which nothing is left, skipping",
       "Location,Frequency,Mode\n2,145.5,FM\n",
       {"--force", "--skip-unusable"},
       "new.csv, line 1: no row is one the TS-440S can hold; nothing to import"},
      {"no force", kHeader, {}, "exists; give --force"},
      {"read-only target", kHeader, {"-f"}, "Permission denied; not replaced", true},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ScratchDirectory directory;
    directory.write("new.csv", c.csv);
    directory.write("OLD.MRY", demoFile());
    if (c.readOnly) {
      // The scratch directory stays writable, so a rename over the file would succeed. Only the
      // tool's own check can refuse here.
      ASSERT_EQ(chmod(directory.file("OLD.MRY").c_str(), 0444), 0);
    }
    if (c.readOnly && access(directory.file("OLD.MRY").c_str(), W_OK) == 0) {
      continue;  // run as root: nothing is read-only
    }
    std::vector<std::string> arguments = {"import", directory.file("new.csv"),
                                          directory.file("OLD.MRY")};
    // The case without options is the one that must fail for want of --force.
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(directory.read("OLD.MRY"), demoFile());
    std::vector<std::string> names;
    // The listing would show a temporary that was not cleaned up, or a backup made for an import
    // that then failed.
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
      names.push_back(entry.path().filename().string());
    }
    // The order of a directory listing is not specified, so it is sorted; capitals come before
    // small letters in byte order, hence OLD.MRY first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OLD.MRY", "new.csv"}));
  }
}

// A FIFO would hold an open until a writer came; either end of an import
// that is one is refused at once.
TEST(MryTool, ImportRefusesAFifoForItsCsvOrItsTarget) {
  testkit::ScratchDirectory directory;
  ASSERT_EQ(::mkfifo(directory.file("fifo.csv").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(directory.file("FIFO.MRY").c_str(), 0644), 0);
  directory.write("new.csv", kHeader);
  struct Case {
    const char* csv;
    const char* target;
    const char* message;
  };
  const Case cases[] = {
      {"fifo.csv", "NEW.MRY", "fifo.csv: not a regular file (- reads standard input)"},
      {"new.csv", "FIFO.MRY", "FIFO.MRY: not a regular file; not replaced"},
  };
  // If a FIFO were opened, the tool would wait and the test would hang instead of failing. --force
  // is given so that the existing FIFO target gets past the check for an existing file and is
  // refused for its kind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolRun run =
        runTool({"import", directory.file(c.csv), directory.file(c.target), "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(directory.file("NEW.MRY")));
    // Holds in both cases, as the FIFO made at the start must not be replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(directory.file("FIFO.MRY")));
  }
}

TEST(MryTool, ImportIntoAMissingDirectoryFailsWithoutAFile) {
  testkit::ScratchDirectory directory;
  directory.write("new.csv", kHeader);
  const ToolRun run = runTool({"import", directory.file("new.csv"), directory.file("no/NEW.MRY")});
  EXPECT_EQ(run.status, 1);
  // The CSV is good and the target does not exist, so the import goes as far as the write. The
  // wording tells that step from a failed backup, which says "not replaced".
  EXPECT_NE(run.errors.find("NEW.MRY not written"), std::string::npos) << run.errors;
}

// One byte less and one byte more than 1870 are the nearest lengths that must be refused.
TEST(MryTool, ExportAndShowTakeOnlyFilesOfTheProgramsLength) {
  testkit::ScratchDirectory directory;
  directory.write("SHORT.MRY", demoFile().substr(0, 1869));
  directory.write("LONG.MRY", demoFile() + "\n");
  std::filesystem::create_directory(directory.file("DIR.MRY"));
  ASSERT_EQ(::mkfifo(directory.file("FIFO.MRY").c_str(), 0644), 0);
  struct Refused {
    std::string file;
    const char* message;
  };
  const Refused cases[] = {
      {"SHORT.MRY", "not a memory file (1869 bytes; a memory file is 1870)"},
      {"LONG.MRY", "not a memory file (1871 bytes"},
      {"DIR.MRY", "not a memory file (not a regular file)"},
      {"FIFO.MRY", "not a memory file (not a regular file)"},
      {"MISSING.MRY", "No such file or directory"},
  };
  for (const Refused& c : cases) {
    // Both commands have to give the same refusal, and neither may have written to standard output
    // by then.
    for (const char* command : {"export", "show"}) {
      SCOPED_TRACE(c.file + " " + command);
      const ToolRun run = runTool({command, directory.file(c.file)});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.output, "");
      EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
  }
}

TEST(MryTool, ExportOfAGarbledFileNamesTheRecordsAndWritesNothing) {
  testkit::ScratchDirectory directory;
  std::string file = testkit::emptyMemoryFile();
  // Records are counted from 1 in the message but from 0 in the file: channel 12 starts at byte 12
  // * 17 = 204 and is reported as record 13.
  file.replace(12 * 17, 17, "12f 14.2x0.00 USB");
  directory.write("BAD.MRY", file);
  const ToolRun run = runTool({"export", directory.file("BAD.MRY")});
  EXPECT_EQ(run.status, 1);
  // The other 109 records are good, yet none may be written.
  EXPECT_EQ(run.output, "");
  EXPECT_NE(run.errors.find("BAD.MRY, record 13: frequency '14.2x0.00'"), std::string::npos)
      << run.errors;
}

TEST(MryTool, CommandLine) {
  // The two texts are the beginnings of what is expected; an empty one means that the stream must
  // stay empty.
  struct LineCase {
    std::vector<std::string> arguments;
    int status;
    const char* outputStart;
    const char* errorStart;
  };
  // The files named here do not exist and need not, since these lines are settled before a file is
  // looked at. In the case with "--" before "--help" the latter is an operand, which leaves import
  // one short of its two.
  const LineCase cases[] = {
      {{"--help"}, 0, "usage: quindle-mry export [--chirp] FILE.MRY", ""},
      {{"export", "--help"}, 0, "usage: quindle-mry", ""},
      {{"--version"}, 0, "quindle-mry ", ""},
      {{}, 2, "", "quindle-mry: no command given\nusage:"},
      {{"convert", "A.MRY"}, 2, "", "quindle-mry: unknown command 'convert'"},
      {{"--bogus"}, 2, "", "quindle-mry: unknown option '--bogus'"},
      {{"export"}, 2, "", "quindle-mry: export takes a memory file"},
      {{"export", "A.MRY", "B.MRY"}, 2, "", "quindle-mry: export takes a memory file"},
      {{"export", "--force", "A.MRY"}, 2, "", "quindle-mry: unknown option '--force' for export"},
      {{"show", "-x", "A.MRY"}, 2, "", "quindle-mry: unknown option '-x' for show"},
      {{"export", "--chirp"}, 2, "", "quindle-mry: export takes a memory file"},
      {{"show", "--chirp", "A.MRY"}, 2, "", "quindle-mry: unknown option '--chirp' for show"},
      {{"import", "--chirp", "A.CSV", "B.MRY"},
       2,
       "",
       "quindle-mry: unknown option '--chirp' for import"},
      {{"import", "A.CSV"}, 2, "", "quindle-mry: import takes a CSV file and a memory file"},
      {{"import", "A.CSV", "-"}, 2, "", "quindle-mry: import writes a memory file"},
      {{"import", "--", "--help"}, 2, "", "quindle-mry: import takes a CSV file"},
      {{"export", "--skip-unusable", "A.MRY"},
       2,
       "",
       "quindle-mry: unknown option '--skip-unusable' for export"},

  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.status, c.status);
    // Cut to the length of the expected beginning. With an empty beginning this compares nothing
    // with nothing and always holds, so the next check is what demands an empty stream.
    EXPECT_EQ(run.output.substr(0, std::string(c.outputStart).size()), c.outputStart);
    EXPECT_EQ(run.output.empty(), std::string(c.outputStart).empty());
    EXPECT_EQ(run.errors.substr(0, std::string(c.errorStart).size()), c.errorStart);
    EXPECT_EQ(run.errors.empty(), std::string(c.errorStart).empty()) << run.errors;
  }
}

TEST(MryTool, OperandsAfterDoubleDashMayLookLikeOptions) {
  testkit::ScratchDirectory directory;
  directory.write("-odd.csv", kHeader);
  const ToolRun run =
      runTool({"import", "--", directory.file("-odd.csv"), directory.file("-N.MRY")});
  // The paths are absolute here; what matters is that "--" ends the options.
  EXPECT_EQ(run.status, 0) << run.errors;
  // The header alone went in, so the file holds empty entries only; it also shows that the name
  // with the dash was taken as the target.
  EXPECT_EQ(directory.read("-N.MRY"), testkit::emptyMemoryFile());
}

TEST(MryTool, OutputThatCannotBeWrittenFails) {
  testkit::ScratchDirectory directory;
  directory.write("DEMO.MRY", demoFile());
  std::istringstream in;
  std::ostringstream out;
  // A stream that is already bad drops what is written to it, as a closed or full standard output
  // would.
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  // Called directly, because runTool makes its own streams and gives no chance to break one
  // beforehand.
  EXPECT_EQ(runMryTool({"export", directory.file("DEMO.MRY")}, in, out, err), 1);
  EXPECT_NE(err.str().find("cannot write to standard output"), std::string::npos);
}

// A file another program wrote: a leading zero in channel 01's frequency,
// a spare byte in channel 03's record. Export and import say what comes
// back in the program's own form; what the CSV changed is not listed.
TEST(MryTool, ExportAndImportSayWhichRecordsComeBackInTheProgramsOwnForm) {
  testkit::ScratchDirectory directory;
  std::string odd = testkit::emptyMemoryFile();
  // Three records of 17 bytes are placed at channel times 17. The first two differ from the tool's
  // form, by "09" instead of " 9" and by an "x" before the mode; channel 04 is in order and serves
  // for the user's change.
  odd.replace(1 * 17, 17, "01f 09.000.00 AM ");
  odd.replace(3 * 17, 17, "03f  7.040.00xCW ");
  odd.replace(4 * 17, 17, "04f 14.074.00 USB");
  directory.write("ODD.MRY", odd);
  const std::string file = directory.file("ODD.MRY");
  const ToolRun exported = runTool({"export", file});
  ASSERT_EQ(exported.status, 0) << exported.errors;
  // Export speaks of channel 01 only. The byte in channel 03 is reported by the import below,
  // which compares the old file's records with the new ones.
  EXPECT_EQ(exported.errors, "quindle-mry: " + file +
                                 ": record 2 (channel 01) '01f 09.000.00 AM ' comes back from "
                                 "CSV as '01f  9.000.00 AM '\n");
  std::string csv = exported.output;
  const std::string row = "04,,0,14074000,USB";
  ASSERT_NE(csv.find(row), std::string::npos);
  csv.replace(csv.find(row), row.size(), "04,,0,7074000,USB");  // a change of the user's
  directory.write("odd.csv", csv);

  // The target is the very file that was exported, so its old records are there to be compared.
  const ToolRun imported = runTool({"import", "--force", directory.file("odd.csv"), file});
  ASSERT_EQ(imported.status, 0) << imported.errors;
  const std::string said = "quindle-mry: " + file + ", channel ";
  EXPECT_EQ(imported.errors,
            said + "01: '01f 09.000.00 AM ' written in Quindle's own form '01f  9.000.00 AM '\n" +
                said +
                "03: '03f  7.040.00xCW ' written in Quindle's own form '03f  7.040.00 CW '\n");
  // Four records from channel 01 on, 4 * 17 = 68 bytes: two in the tool's form, the empty 02
  // between them, and 04 with the new frequency.
  EXPECT_EQ(directory.read("ODD.MRY").substr(17, 68),
            "01f  9.000.00 AM 02f  0.000.00    03f  7.040.00 CW 04f  7.074.00 USB");
  EXPECT_EQ(directory.read("ODD.BAK"), odd) << "the file as it was is kept";
}

// An import killed while it wrote left its temporary; the next import into
// that directory removes it, and says so.
TEST(MryTool, ImportSweepsTheTemporariesOfWritersThatAreGone) {
  testkit::ScratchDirectory directory;
  // The temporary's name carries the id of the process that writes it. One name gets an id that no
  // process has, the other the id of this running test.
  const std::string gone = temporaryNameFor("NEW.MRY", testkit::idOfNoProcess(), 0);
  const std::string running = temporaryNameFor("NEW.MRY", ::getpid(), 0);
  directory.write(gone, "half a file");
  directory.write(running, "x");
  directory.write("new.csv", kHeader);
  const ToolRun run = runTool({"import", directory.file("new.csv"), directory.file("NEW.MRY")});
  ASSERT_EQ(run.status, 0) << run.errors;
  // The whole text is compared, so the temporary of the running process must not be mentioned
  // either.
  EXPECT_EQ(run.errors, "quindle-mry: " + directory.file(gone) +
                            ": removed, left by a write that was cut short\n");
  EXPECT_FALSE(std::filesystem::exists(directory.file(gone)));
  // A live writer may still be filling its temporary; removing it would make that write fail.
  EXPECT_TRUE(std::filesystem::exists(directory.file(running)));
  EXPECT_EQ(directory.read("NEW.MRY"), testkit::emptyMemoryFile());
}

TEST(MryTool, ImportRefusesAnOversizedCsv) {
  testkit::ScratchDirectory directory;
  // The line breaks alone reach the limit of 1 MiB, and the header's 38 bytes carry the file past
  // it.
  directory.write("big.csv", kHeader + std::string(kLargestMemoryCsv, '\n'));
  const ToolRun run = runTool({"import", directory.file("big.csv"), directory.file("BIG.MRY")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("too large for a memory CSV"), std::string::npos) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(directory.file("BIG.MRY")));
}

}  // namespace
}  // namespace quindle
