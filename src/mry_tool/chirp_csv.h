// Memory tables in the CSV layout of CHIRP, the programming tool most radio
// amateurs keep their channel lists in. CHIRP cannot program a TS-440S; this
// is the bridge.
//
// One row per channel that holds a frequency:
//   Location   the channel, 0-99
//   Frequency  the receive frequency in MHz ("14.074000")
//   Duplex     channels 90-99: "split" with the transmit frequency in Offset,
//              "+" or "-" for receive plus or minus Offset, empty for
//              transmitting on the receive frequency, "off" for an empty
//              transmit half; channels 00-89 have no transmit half
//   Mode       USB, LSB, CW, FM, AM, RTTY (the set's FSK) and CHIRP's narrow
//              and reverse forms of them; Auto for an entry without a mode
//   Skip       "S" for a channel locked out of scanning (on a split channel,
//              the mark of its receive half, which scanning reads)
// The other columns (names, tones, comments, power, ...) have no place on
// this set: they are written as CHIRP writes them for a new memory and left
// out when read. Older CHIRP files without the later columns are read too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "memfiles/memory_table.h"
#include "mry_tool/csv_records.h"
#include "mry_tool/memory_csv.h"

namespace quindle {

constexpr std::string_view kChirpCsvHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

// Whether a header is CHIRP's: it names Location and Frequency.
bool isChirpHeader(const CsvRecord& header);

// Fills `table` from the rows after CHIRP's `header`, read with `separator`
// (in a file separated by semicolons or tabs a decimal comma is read too).
// False with a problem for each refused line; `table` is then left as it
// was. `notes` gets, once each, what was read but left out. With `skipped`,
// rows the set cannot hold are listed there and left out instead of refused
// (memoryTableFromCsv).
bool memoryTableFromChirpRows(const CsvRecord& header, const std::vector<CsvRecord>& rows,
                              char separator, MemoryTable& table,
                              std::vector<MemoryProblem>& problems, std::vector<std::string>& notes,
                              std::vector<MemoryProblem>* skipped = nullptr);

// The table as CHIRP writes a CSV file (CR LF line ends). False with a
// problem for each record that cannot be read as an entry; `csv` is then
// left empty. `notes` gets what a row could not carry.
bool memoryTableToChirpCsv(const MemoryTable& table, std::string& csv,
                           std::vector<MemoryProblem>& problems, std::vector<std::string>& notes);

}  // namespace quindle
