// The record of quindle.def: read into its seven fields and written back.
// A record of 21 bytes is written back byte for byte, and a new memory file
// name (as Open and Save As put one in) changes that field alone.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "config/config.h"
#include "fuzz/fuzz_check.h"
#include "platform/decimal_text.h"

namespace quindle {
namespace {

using fuzz::check;

// Compares six of the seven fields; memoryFileBase is left out because the caller changes it on
// purpose.
bool sameFieldsBut(const ConfigRecord& a, const ConfigRecord& b) {
  return a.portDigit == b.portDigit && a.shellProgram == b.shellProgram &&
         a.backgroundColour == b.backgroundColour && a.foregroundColour == b.foregroundColour &&
         a.displayType == b.displayType && a.transmitControl == b.transmitControl;
}

}  // namespace
}  // namespace quindle

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quindle;
  FuzzedDataProvider provider(data, size);
  // Takes at most 21 bytes, fewer when the input is shorter, so short records are tried too;
  // newBase is non-empty only when the input is longer than 21 bytes.
  const std::string record = provider.ConsumeBytesAsString(kConfigRecordLength);
  const std::string newBase = provider.ConsumeRemainingBytesAsString();

  const ConfigRecord config = parseConfigRecord(record);
  const std::string written = formatConfigRecord(config);
  check(written.size() == kConfigRecordLength, "a record is written as 21 bytes");
  if (record.size() == kConfigRecordLength) {
    check(written == record, "a record of 21 bytes is written back byte for byte");
  }
  // With 5 bytes of input this appends 16 blanks; a full record stays as it is.
  std::string padded = record;
  padded.resize(kConfigRecordLength, ' ');
  check(written == padded, "a short record reads as if blanks followed it");

  const std::string fileName = memoryFileNameOf(config);
  // The length is tested first: on a name under 4 characters, size() - 4 would wrap round and
  // substr would throw.
  check(fileName.size() >= 4 && fileName.size() <= 12 &&
            fileName.substr(fileName.size() - 4) == ".MRY",
        "the memory file is a base name of at most 8 characters and .MRY");
  // A length of 4 means an empty base, which has no last character to look at.
  check(fileName.size() == 4 || fileName[fileName.size() - 5] != ' ',
        "the base name has no trailing blank");
  for (const std::string* digit :
       {&config.backgroundColour, &config.foregroundColour, &config.displayType}) {
    check(numericValue(*digit) >= 0 && numericValue(*digit) <= 9, "a digit field reads as 0-9");
  }
  (void)portDigitOf(config.portDigit);
  (void)trimTrailingBlanks(config.shellProgram);

  // newBase goes in uncut, at any length and with any bytes, so formatConfigRecord has to fit it
  // to the field without shifting its neighbours.
  ConfigRecord renamed = config;
  renamed.memoryFileBase = newBase;
  const ConfigRecord reread = parseConfigRecord(formatConfigRecord(renamed));
  check(sameFieldsBut(reread, config),
        "a new memory file name leaves the other fields as they were");
  // "AB" becomes "AB" and six blanks, ten characters lose the last two, and an empty name gives
  // eight blanks.
  std::string base = newBase.substr(0, 8);
  base.resize(8, ' ');
  check(reread.memoryFileBase == base, "the new name is cut or padded to 8 characters");
  return 0;
}
