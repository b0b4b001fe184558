/*
 * Converts between a fixed-width configuration record on disk and a ConfigRecord of strings. One
 * table of offsets and widths drives both parsing and formatting, so the two directions share one
 * layout. Reading yields nothing on failure, while saving formats the whole record before
 * replacing the file.
 */
#include "config/config.h"

#include "platform/files.h"

namespace quindle {
namespace {

struct FieldPlace {
  std::string ConfigRecord::*field;
  std::size_t offset;
  std::size_t width;
};

// The fields abut (9 + 8 = 17), so widening one shifts all that follow.
constexpr FieldPlace kFields[] = {
    {&ConfigRecord::portDigit, 0, 1},         {&ConfigRecord::memoryFileBase, 1, 8},
    {&ConfigRecord::shellProgram, 9, 8},      {&ConfigRecord::backgroundColour, 17, 1},
    {&ConfigRecord::foregroundColour, 18, 1}, {&ConfigRecord::displayType, 19, 1},
    {&ConfigRecord::transmitControl, 20, 1},
};

}  // namespace

ConfigRecord parseConfigRecord(std::string_view record) {
  std::string padded(record.substr(0, kConfigRecordLength));
  // Blanks fill a short record, so the substr calls below find their full widths.
  padded.resize(kConfigRecordLength, ' ');
  ConfigRecord config;
  for (const FieldPlace& f : kFields) config.*f.field = padded.substr(f.offset, f.width);
  return config;
}

std::string formatConfigRecord(const ConfigRecord& config) {
  std::string record(kConfigRecordLength, ' ');
  for (const FieldPlace& f : kFields) {
    // Cut to its width, a long value cannot overrun the next field; a short one leaves blanks
    // behind it.
    std::string value = (config.*f.field).substr(0, f.width);
    record.replace(f.offset, value.size(), value);
  }
  return record;
}

std::optional<ConfigRecord> readConfig(const std::string& path) {
  RecordFile file;
  if (!file.openForReading(path, kConfigRecordLength)) return std::nullopt;
  // Any other length is refused here, although parseConfigRecord would pad or cut it.
  if (file.length() != kConfigRecordLength) return std::nullopt;
  std::optional<std::string> record = file.readRecord(1);
  if (!record) return std::nullopt;
  return parseConfigRecord(*record);
}

std::optional<ConfigRecord> loadConfigForEdit(const std::string& path) {
  return readConfig(path);
}

bool saveConfig(const std::string& path, const ConfigRecord& config, std::string& error) {
  // An operator who made the file read-only does not want it replaced, and
  // the rename of the new record over it would not ask.
  if (fileLength(path)) {
    // Opened only as a test; nothing is read through it.
    RecordFile current;
    if (!current.open(path, kConfigRecordLength)) {
      error = current.error();
      return false;
    }
  }
  return replaceFile(path, formatConfigRecord(config), error);
}

char portDigitOf(std::string_view portField) {
  return portField.empty() ? ' ' : portField[0];
}

std::string trimTrailingBlanks(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// Parsing leaves the base blank-padded, so "HAM     " must be trimmed to give "HAM.MRY"; an
// all-blank base gives ".MRY".
std::string memoryFileNameOf(const ConfigRecord& config) {
  return trimTrailingBlanks(config.memoryFileBase) + ".MRY";
}

}  // namespace quindle
