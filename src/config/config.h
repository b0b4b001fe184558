// The configuration file quindle.def: one record of exactly 21 bytes.
//
//   offset width field
//        0     1 portDigit         serial port, "1" is the first
//        1     8 memoryFileBase    memory file loaded at start-up, without ".MRY"
//        9     8 shellProgram      program the Shell key runs (blank: interactive)
//       17     1 backgroundColour  "0"-"9"
//       18     1 foregroundColour  "0"-"9"
//       19     1 displayType       how highlighted text is drawn
//       20     1 transmitControl   "2" lets PgDn key the transmitter
//
// Text fields are left-justified and blank-padded. The program never creates
// this file and has no defaults for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quindle {

constexpr int kConfigRecordLength = 21;
constexpr const char* kConfigFileName = "quindle.def";

// The seven fields as working texts, as they stand in the record.
struct ConfigRecord {
  std::string portDigit;
  std::string memoryFileBase;
  std::string shellProgram;
  std::string backgroundColour;
  std::string foregroundColour;
  std::string displayType;
  std::string transmitControl;
};

ConfigRecord parseConfigRecord(std::string_view record);
// Each field left-justified and blank-padded to its width; a longer value is cut.
std::string formatConfigRecord(const ConfigRecord& config);

// Record 1 of the file at `path`; nothing unless the file is exactly 21 bytes.
std::optional<ConfigRecord> readConfig(const std::string& path);
// The same read, for changing a field and saving it back.
std::optional<ConfigRecord> loadConfigForEdit(const std::string& path);
// Writes the fields back as record 1. The file is replaced as a whole (a new
// file written beside it, flushed and renamed over it), so a crash or a full
// disk never leaves a record of the wrong length. A read-only file is not
// replaced. False with a reason, the old file as it was.
bool saveConfig(const std::string& path, const ConfigRecord& config, std::string& error);

// The digit that names the serial port: the field's first character, a blank
// for an empty field (no port has that digit).
char portDigitOf(std::string_view portField);

std::string trimTrailingBlanks(std::string_view text);
// The memory file the record names: its base name without trailing blanks,
// and ".MRY".
std::string memoryFileNameOf(const ConfigRecord& config);

}  // namespace quindle
