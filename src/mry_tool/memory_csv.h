// Memory tables as CSV text, and as the listing of quindle-mry show.
//
// The tool's own CSV has the header "channel,half,locked,frequency_hz,mode"
// and a row for each of the 110 entries, in memory-file order:
//   channel       00-99, two digits (one digit is read too, as a spreadsheet
//                 writes 05)
//   half          rx or tx for the split channels 90-99, empty for 00-89
//   locked        1 when the entry is locked out of scanning, else 0 (an
//                 empty cell is read as 0)
//   frequency_hz  whole hertz, 30000-29999999 in steps of 10 Hz; empty for an
//                 empty entry (the record's frequency " 0.000.00")
//   mode          LSB, USB, CW, FM, AM, FSK (RTTY is read as FSK), or empty
//                 for none; a mode needs a frequency
//
// The reader takes the columns in any order and letter case, separated by
// commas, semicolons or tabs, and recognises CHIRP's CSV by its header
// (chirp_csv.h).
//
// The records the program writes come back from CSV byte for byte: channel,
// kind and lock mark from the row's place and lock flag, the frequency in
// the display form, a blank spare byte and the mode name. A record the CSV
// cannot carry faithfully (a garbled frequency, an unknown mode, a channel
// or kind out of place) is refused on export rather than changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "memfiles/memory_table.h"
#include "mry_tool/entry_values.h"

namespace quindle {

constexpr std::string_view kMemoryCsvHeader = "channel,half,locked,frequency_hz,mode";

// Why a record (from 1) or a CSV line (from 1) was refused.
struct MemoryProblem {
  int number = 0;
  std::string reason;
  bool operator==(const MemoryProblem&) const = default;
};

// A table of 110 empty entries.
MemoryTable emptyMemoryTable();

// The table as CSV with LF line ends. False with a problem for each record
// that CSV cannot carry; `csv` is then left empty. `notes` gets what the
// reader should know: an entry with a mode but no frequency is written as
// the empty entry it is to the transceiver.
bool memoryTableToCsv(const MemoryTable& table, std::string& csv,
                      std::vector<MemoryProblem>& problems,
                      std::vector<std::string>* notes = nullptr);

// Fills `table` from CSV text in the tool's own columns or in CHIRP's (LF or
// CR LF line ends, an optional UTF-8 byte order mark, fields separated by
// commas, semicolons or tabs and optionally in double quotes; blank lines,
// empty rows and lines beginning with "#" skipped). Rows may come in any
// order; entries without a row are empty. False with a problem for each
// refused line; `table` is then left as it was. `notes` gets what was read
// but has no place on the transceiver, once each.
//
// With `skipped`, a row that is well formed but names what the set cannot
// hold (a frequency outside 30 kHz-30 MHz or its 10 Hz steps, a mode it
// lacks, a CHIRP Location above 99, a duplex the channel cannot do) is left
// out and listed there instead of refused, so a list kept for several radios
// brings over what this one can use. A broken row (text no such file holds)
// is refused all the same, and so is a file of which nothing would be left.
bool memoryTableFromCsv(std::string_view csv, MemoryTable& table,
                        std::vector<MemoryProblem>& problems,
                        std::vector<std::string>* notes = nullptr,
                        std::vector<MemoryProblem>* skipped = nullptr);

// The entries as the full memory list shows them (their short forms), in
// five columns of 22 read downwards, separated by "|"; a byte that is not
// printable ASCII shows as "?".
std::string memoryListing(const MemoryTable& table);

// `text` cut to `limit` characters with control and non-ASCII bytes shown
// as "?", for quoting outside input in a message.
std::string printableText(std::string_view text, std::size_t limit = 40);
// The same in single quotes: "'SSB'".
std::string quotedText(std::string_view text);

}  // namespace quindle
