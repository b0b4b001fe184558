/*
 * Turns rows of a CHIRP CSV file into a memory table and a memory table back into such rows. On
 * import a RowReader works through one record's cells and fills two sets of entry values, telling
 * a RowVerdict whether a fault makes the row broken text or merely something the set cannot hold.
 * Rows that are admitted go into a fresh table, which replaces the caller's at the end if no
 * problem was listed. Export runs in two passes: the records are first decoded and checked, and
 * the text is put together after that.
 */
#include "mry_tool/chirp_csv.h"

#include <algorithm>
#include <array>
#include <optional>

#include "mry_tool/entry_values.h"
#include "mry_tool/row_verdict.h"
#include "platform/ascii_text.h"
#include "platform/decimal_text.h"

namespace quindle {
namespace {

// Channels, not table entries: the split channels 90-99 take two entries, so 100 channels fill 110
// entries.
constexpr int kChannels = 100;
constexpr long long kHertzPerMegahertz = 1000000;

// What CHIRP writes for a new memory in the columns this set has no use for.
constexpr std::string_view kOffsetOfSimplex = "0.600000";
// The export puts a comma of its own after Offset, so the comma this begins with closes an empty
// Tone cell; the last one leaves the row at the start of Mode.
constexpr std::string_view kUnusedToneColumns = ",88.5,88.5,023,NN,023,Tone->Tone,";
constexpr std::string_view kStepAndAfterSkip = ",5.00,";
// Closes the Skip cell, fills Power, and adds five commas for the five empty columns from Comment
// to DVCODE, which brings the row to the 21 cells of kChirpCsvHeader.
constexpr std::string_view kPowerAndAfter = ",50W,,,,,";

// The modes CHIRP names that this set has, with their narrow and reverse
// forms; "Auto" (and an empty cell) is an entry without a mode.
struct ChirpMode {
  std::string_view name;
  Mode mode;
  bool plain;  // the set's own mode, not a narrow or reverse form of it
};
// The names are in capitals because modeOf raises the cell to upper case before it compares; a
// name in small letters would not be found. A CHIRP mode missing here, such as WFM or DV, makes
// its row unusable.
constexpr std::array<ChirpMode, 16> kChirpModes = {{
    {"LSB", Mode::lsb, true},
    {"USB", Mode::usb, true},
    {"CW", Mode::cw, true},
    {"CWR", Mode::cw, false},
    {"NCW", Mode::cw, false},
    {"NCWR", Mode::cw, false},
    {"FM", Mode::fm, true},
    {"NFM", Mode::fm, false},
    {"AM", Mode::am, true},
    {"NAM", Mode::am, false},
    {"RTTY", Mode::fsk, true},
    {"RTTYR", Mode::fsk, false},
    {"FSK", Mode::fsk, true},
    {"FSKR", Mode::fsk, false},
    {"AUTO", Mode::none, true},
    {"", Mode::none, true},
}};

// A frequency in MHz as CHIRP writes it, "14.074000".
std::string megahertz(long long hertz) {
  std::string fraction = std::to_string(hertz % kHertzPerMegahertz);
  // Without the zeros 7,030,000 Hz would come out as "7.30000": the remainder 30000 has five
  // digits and gets one zero, giving "7.030000". `hertz` must not be negative, so transmitOf
  // writes "below 0" instead of calling this.
  fraction.insert(0, 6 - fraction.size(), '0');
  return std::to_string(hertz / kHertzPerMegahertz) + "." + fraction;
}

// Hertz of a decimal number of MHz ("14.074", "7", "146.520000"; a decimal
// comma too when `decimalComma`); nothing when the text is not such a number
// or has more than six decimals. Very large values saturate far above the
// set's range.
std::optional<long long> hertzOfMegahertz(std::string_view text, bool decimalComma) {
  long long whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    // Capped at each step, so a cell with a long run of digits cannot overflow; at the cap the
    // result is near 10^12 Hz, which still fits.
    whole = std::min(whole * 10 + (text[i] - '0'), 1000000LL);
  }
  const bool hasWhole = i > 0;
  long long fraction = 0;
  int decimals = 0;
  if (i < text.size() && (text[i] == '.' || (decimalComma && text[i] == ','))) {
    for (++i; i < text.size() && isDigit(text[i]); ++i, ++decimals) {
      if (decimals == 6) return std::nullopt;
      fraction = fraction * 10 + (text[i] - '0');
    }
  }
  // Anything left over, such as a sign, a space or a second point, refuses the text. "7." and ".5"
  // pass, since one side of the point has digits; "." and empty text do not.
  if (i != text.size() || (!hasWhole && decimals == 0)) return std::nullopt;
  // Scales the decimals to Hz: "14.074" leaves 74 after three decimals, three more tenfold steps
  // make it 74000, and the sum is 14,074,000.
  for (; decimals < 6; ++decimals) fraction *= 10;
  return whole * kHertzPerMegahertz + fraction;
}

// The columns of a CHIRP header this set reads; -1 for one the file has not.
struct ChirpColumns {
  int location = -1;
  int name = -1;
  int frequency = -1;
  int duplex = -1;
  int offset = -1;
  int tone = -1;
  int mode = -1;
  int skip = -1;
  int comment = -1;
};

// What a file held that this set keeps no trace of, said once each.
struct LeftOut {
  bool names = false;
  bool tones = false;
  bool comments = false;
  bool receiveOnly = false;
  bool modeForms = false;

  void add(const LeftOut& row) {
    names = names || row.names;
    tones = tones || row.tones;
    comments = comments || row.comments;
    receiveOnly = receiveOnly || row.receiveOnly;
    modeForms = modeForms || row.modeForms;
  }

  void addTo(std::vector<std::string>& notes) const {
    std::vector<std::string> kinds;
    if (names) kinds.push_back("names");
    if (tones) kinds.push_back("tones");
    if (comments) kinds.push_back("comments");
    if (receiveOnly) kinds.push_back("receive-only marks (Duplex off) on channels 00-89");
    if (!kinds.empty()) {
      std::string list;
      for (std::size_t i = 0; i < kinds.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + kinds[i];
      }
      notes.push_back(list + " have no place on the TS-440S; left out");
    }
    if (modeForms) notes.push_back("narrow and reverse modes read as their plain modes");
  }
};

struct ChirpRow {
  int channel = 0;
  EntryValues receive;
  EntryValues transmit;  // for channels 90-99 only
};

// Holds references to the columns and the record, so it must not outlive them; the import makes
// one for a single read() call. The record must have a field at each column the header named.
class RowReader {
 public:
  RowReader(const ChirpColumns& columns, const CsvRecord& record, bool decimalComma)
      : columns_(columns), record_(record), decimalComma_(decimalComma) {}

  // Checks the row into `row` and `verdict`; `empty` when it holds no
  // frequency and so no memory (CHIRP passes such rows by too). The checks
  // go on past what is unusable, so that a broken cell after it is found.
  void read(ChirpRow& row, bool& empty, RowVerdict& verdict, LeftOut& leftOut) const {
    empty = false;
    // The channel comes first because transmitOf depends on it. A false or missing result here and
    // below means broken text, and the rest of the row is then not looked at; an unusable value
    // lets the reading go on.
    if (!channelOf(row, verdict)) return;
    const std::optional<long long> receive =
        frequencyOf(cell(columns_.frequency), "frequency", verdict);
    if (!receive) return;
    // An empty cell and "0.000000" both arrive as 0. The row ends here before its mode or Duplex
    // is checked, so odd text there does not count against a row that holds no memory.
    if (*receive == 0) {
      empty = true;
      return;
    }
    modeOf(row.receive.mode, verdict, leftOut);
    if (!skipOf(row.receive.locked, verdict)) return;
    // Must be set before transmitOf, which starts the transmit half from the receive frequency and
    // mode.
    row.receive.hertz = *receive;
    if (!transmitOf(row, verdict, leftOut)) return;
    leftOut.names = leftOut.names || !cell(columns_.name).empty();
    leftOut.tones = leftOut.tones || !cell(columns_.tone).empty();
    leftOut.comments = leftOut.comments || !cell(columns_.comment).empty();
  }

 private:
  const std::string& cell(int column) const {
    static const std::string kNone;
    return column < 0 ? kNone : record_.fields[static_cast<std::size_t>(column)];
  }

  // The channel of Location into `row`: -1 for a number above 99, a channel
  // of a larger radio. False when Location is not a number.
  bool channelOf(ChirpRow& row, RowVerdict& verdict) const {
    const std::string& location = cell(columns_.location);
    long long channel = location.empty() ? -1 : 0;
    for (char c : location) {
      // Once -1, the value stays -1, so "1A" and "A1" both fail, while "005" gives 5. The cap at
      // 1000 keeps long numbers from overflowing and still above 99.
      channel = isDigit(c) && channel >= 0 ? std::min(channel * 10 + (c - '0'), 1000LL) : -1;
    }
    const std::string reason =
        "Location " + quotedText(location) + " is not a channel of the TS-440S (0-99)";
    if (channel < 0) {
      verdict.broken(reason);
      return false;
    }
    if (channel >= kChannels) {
      verdict.unusable(reason);
      channel = -1;
    }
    row.channel = static_cast<int>(channel);
    return true;
  }

  // A frequency cell in MHz: 0 for an empty one; nothing when it is not a
  // number. One the set does not tune is unusable.
  std::optional<long long> frequencyOf(const std::string& text, const std::string& what,
                                       RowVerdict& verdict) const {
    const std::optional<long long> hertz =
        text.empty() ? std::optional<long long>(0) : hertzOfMegahertz(text, decimalComma_);
    if (!hertz) {
      verdict.broken(what + " " + quotedText(text) + " is not a number of MHz");
    } else if (*hertz != 0) {
      // Zero skips this check because it stands for a row without a memory. An unusable frequency
      // is still returned, so the remaining cells are read.
      checkRange(*hertz, what + " " + printableText(text) + " MHz", verdict);
    }
    return hertz;
  }

  static void checkRange(long long hertz, const std::string& what, RowVerdict& verdict) {
    if (hertz < kLowestEntryHertz || hertz > kHighestEntryHertz) {
      verdict.unusable(what + " is outside what the TS-440S tunes (30 kHz to 30 MHz)");
    } else if (hertz % 10 != 0) {
      verdict.unusable(what + " is not in steps of 10 Hz");
    }
  }

  void modeOf(Mode& found, RowVerdict& verdict, LeftOut& leftOut) const {
    const std::string word = asciiUpper(cell(columns_.mode));
    for (const ChirpMode& mode : kChirpModes) {
      if (mode.name == word) {
        found = mode.mode;
        leftOut.modeForms = leftOut.modeForms || !mode.plain;
        return;
      }
    }
    verdict.unusable("Mode " + quotedText(cell(columns_.mode)) +
                     " is not one the TS-440S has (USB, LSB, CW, FM, AM, RTTY and their narrow "
                     "and reverse forms)");
  }

  bool skipOf(bool& locked, RowVerdict& verdict) const {
    const std::string skip = asciiUpper(cell(columns_.skip));
    if (skip != "" && skip != "S" && skip != "P") {
      verdict.broken("unknown Skip " + quotedText(cell(columns_.skip)) + " (S, P or empty)");
      return false;
    }
    locked = skip == "S";
    return true;
  }

  // The transmit half of a split channel from Duplex and Offset; a plain
  // channel has none to give, and a channel of a larger radio is left be.
  // False when Duplex or Offset is broken.
  bool transmitOf(ChirpRow& row, RowVerdict& verdict, LeftOut& leftOut) const {
    const std::string duplex = asciiLower(cell(columns_.duplex));
    if (duplex != "" && duplex != "+" && duplex != "-" && duplex != "split" && duplex != "off") {
      verdict.broken("unknown Duplex " + quotedText(cell(columns_.duplex)) +
                     " (split, +, -, off or empty)");
      return false;
    }
    // The Duplex word was checked first, so a misspelt one is found even on a channel above 99.
    // Offset is not read for such a channel, nor for 00-89.
    if (row.channel < 0) return true;
    if (!isSplitChannel(row.channel)) {
      if (duplex == "off") {
        leftOut.receiveOnly = true;
      } else if (!duplex.empty()) {
        verdict.unusable("channel " + std::to_string(row.channel) +
                         " has no transmit half for Duplex " + quotedText(cell(columns_.duplex)) +
                         "; only the split channels 90-99 have one");
      }
      return true;
    }
    // The transmit half begins as a copy of the receive half without its lock-out mark; empty
    // Duplex keeps it so, and the cases below change the frequency alone or, for off, empty it.
    row.transmit = EntryValues{row.receive.hertz, row.receive.mode, false};
    if (duplex.empty()) return true;
    if (duplex == "off") {
      row.transmit = EntryValues{};
      return true;
    }
    const std::string& offsetText = cell(columns_.offset);
    // An empty Offset counts as 0: with + or - the set transmits where it receives, while split
    // gives a transmit frequency of 0, which checkRange refuses.
    std::optional<long long> offset = offsetText.empty()
                                          ? std::optional<long long>(0)
                                          : hertzOfMegahertz(offsetText, decimalComma_);
    if (!offset) {
      verdict.broken("Offset " + quotedText(offsetText) + " is not a number of MHz");
      return false;
    }
    if (duplex == "split") {
      row.transmit.hertz = *offset;
    } else {
      row.transmit.hertz =
          duplex == "+" ? row.receive.hertz + *offset : row.receive.hertz - *offset;
    }
    const std::string what = "transmit frequency " +
                             (row.transmit.hertz < 0 ? "below 0" : megahertz(row.transmit.hertz)) +
                             " MHz";
    // Unlike in frequencyOf, 0 is checked too. Receive 29.900000 plus 0.600000 gives 30.500000
    // MHz, which is unusable although the receive half is within range.
    checkRange(row.transmit.hertz, what, verdict);
    return true;
  }

  const ChirpColumns& columns_;
  const CsvRecord& record_;
  bool decimalComma_;
};

ChirpColumns chirpColumns(const CsvRecord& header) {
  ChirpColumns columns;
  columns.location = columnOf(header, "Location");
  columns.name = columnOf(header, "Name");
  columns.frequency = columnOf(header, "Frequency");
  columns.duplex = columnOf(header, "Duplex");
  columns.offset = columnOf(header, "Offset");
  columns.tone = columnOf(header, "Tone");
  columns.mode = columnOf(header, "Mode");
  columns.skip = columnOf(header, "Skip");
  columns.comment = columnOf(header, "Comment");
  return columns;
}

}  // namespace

bool isChirpHeader(const CsvRecord& header) {
  // Mode is not asked for here, so a header that lacks it is still taken as CHIRP's and
  // memoryTableFromChirpRows can name the missing column.
  return columnOf(header, "Location") >= 0 && columnOf(header, "Frequency") >= 0;
}

bool memoryTableFromChirpRows(const CsvRecord& header, const std::vector<CsvRecord>& rows,
                              char separator, MemoryTable& table,
                              std::vector<MemoryProblem>& problems, std::vector<std::string>& notes,
                              std::vector<MemoryProblem>* skipped) {
  const ChirpColumns columns = chirpColumns(header);
  const std::string repeated = repeatedColumn(header);
  if (!repeated.empty() || columns.mode < 0) {
    problems.push_back(MemoryProblem{
        header.line, repeated.empty()
                         ? "CHIRP's header lacks the column Mode"
                         : "the header names the column " + quotedText(repeated) + " twice"});
    return false;
  }
  MemoryTable built = emptyMemoryTable();
  // The line on which a channel was first given; 0 means not yet, which no row can have as its
  // line since the header comes before it.
  std::array<int, kChannels> givenOnLine{};
  LeftOut leftOut;
  for (const CsvRecord& record : rows) {
    CsvRecord fitted = record;
    RowVerdict verdict;
    ChirpRow row;
    bool empty = false;
    LeftOut rowLeftOut;
    if (const std::string broken = rowProblem(fitted, header, separator); !broken.empty()) {
      verdict.broken(broken);
    } else {
      RowReader(columns, fitted, separator != ',').read(row, empty, verdict, rowLeftOut);
    }
    // The verdict is asked before `empty`, so a row without a frequency is still refused for a bad
    // Location. Rows turned away here claim no channel and add nothing to the notes.
    if (!verdict.admit(record.line, problems, skipped) || empty) continue;
    int& first = givenOnLine[static_cast<std::size_t>(row.channel)];
    // A repeat goes to `problems` even when `skipped` is given, so the import as a whole fails.
    if (first != 0) {
      problems.push_back(MemoryProblem{record.line, "Location " + std::to_string(row.channel) +
                                                        " is given twice (first on line " +
                                                        std::to_string(first) + ")"});
      continue;
    }
    first = record.line;
    leftOut.add(rowLeftOut);
    setEntryValues(built, memoryIndexOf(row.channel), row.receive);
    if (isSplitChannel(row.channel)) {
      setEntryValues(built, memoryIndexOf(row.channel, true), row.transmit);
    }
  }
  // `problems` is not cleared on entry, so the caller must pass it empty: an older problem would
  // make a good file fail. `table` and `notes` are written after this point, so a refusal leaves
  // both as they were.
  if (!problems.empty()) return false;
  leftOut.addTo(notes);
  table = built;
  return true;
}

bool memoryTableToChirpCsv(const MemoryTable& table, std::string& csv,
                           std::vector<MemoryProblem>& problems, std::vector<std::string>& notes) {
  problems.clear();
  std::array<EntryValues, kMemoryEntries> entries{};
  for (int index = 0; index < kMemoryEntries; ++index) {
    std::string reason;
    EntryValues& values = entries[static_cast<std::size_t>(index)];
    // Reading goes on after a bad record, so a single run lists them all by number, counted from
    // 1: index 6 is record 7.
    if (!entryValuesOf(table, index, values, reason)) {
      problems.push_back(MemoryProblem{index + 1, reason});
    } else if (const std::string note = ownFormNote(table, index, values); !note.empty()) {
      notes.push_back(note);
    }
  }
  if (!problems.empty()) {
    csv.clear();
    return false;
  }
  std::string text = std::string(kChirpCsvHeader) + "\r\n";
  for (int channel = 0; channel < kChannels; ++channel) {
    const EntryValues& receive = entries[static_cast<std::size_t>(memoryIndexOf(channel))];
    std::string duplex;
    std::string offset(kOffsetOfSimplex);
    if (isSplitChannel(channel)) {
      const EntryValues& transmit = entries[static_cast<std::size_t>(memoryIndexOf(channel, true))];
      const std::string place = "channel " + std::to_string(channel);
      if (receive.hertz == 0) {
        if (transmit.hertz != 0) {
          notes.push_back(place + ": a transmit half without a receive half has no row; left out");
        }
        continue;
      }
      // Equal halves leave Duplex empty. Differing ones become "split", even if they were once
      // read from + or -: 29.520000 with +0.100000 is written as split 29.620000.
      if (transmit.hertz == 0) {
        duplex = "off";
      } else if (transmit.hertz != receive.hertz) {
        duplex = "split";
        offset = megahertz(transmit.hertz);
      }
      if (transmit.hertz != 0 && transmit.mode != receive.mode) {
        const std::string mode = modeWord(transmit.mode);
        notes.push_back(place + ": the transmit half's mode " + (mode.empty() ? "(none)" : mode) +
                        " is written as the receive half's");
      }
      if (transmit.locked) {
        notes.push_back(place +
                        ": the lock-out mark of the transmit half left out (scanning "
                        "reads the receive half's)");
      }
    }
    if (receive.hertz == 0) continue;
    // FSK goes out under CHIRP's name RTTY and an entry without a mode as Auto; kChirpModes reads
    // both back to what they were.
    std::string mode = receive.mode == Mode::fsk ? "RTTY" : modeWord(receive.mode);
    if (mode.empty()) mode = "Auto";
    text += std::to_string(channel) + ",," + megahertz(receive.hertz) + "," + duplex + "," +
            offset + "," + std::string(kUnusedToneColumns) + mode + std::string(kStepAndAfterSkip) +
            (receive.locked ? "S" : "") + std::string(kPowerAndAfter) + "\r\n";
  }
  csv = text;
  return true;
}

}  // namespace quindle
