// A memory reply of the radio as the entry the memory table keeps of it,
// and the record that entry gives in the memory file.
#include "ops/memory_channel.h"

#include <gtest/gtest.h>

#include "memfiles/memory_table.h"

namespace quindle {
namespace {

TEST(MemoryChannelTest, AMemoryReplyIsTheEntryItsRecordHolds) {
  struct Case {
    const char* what;
    int index;
    const char* reply;
    const char* record;
  };
  const Case cases[] = {
      {"a plain channel", 5, "MR0 0500014275000200000;", "05f 14.275.00 USB"},
      {"locked out", 3, "MR0 0300007030000310000;", "03f. 7.030.00 CW "},
      {"a transmit half", 101, "MR1 9500021300000600000;", "95t 21.300.00 FSK"},
      {"an empty channel", 7, "MR0 0700000000000000000;", "07f  0.000.00    "},
      {"single hertz are not kept", 8, "MR0 0800003985001100000;", "08f  3.985.00 LSB"},
      {"a mode digit outside 0-6 is refused", 9, "MR0 0900014000000900000;", nullptr},
      {"any lock digit but 0 locks out", 10, "MR0 1000014000000220000;", "10f.14.000.00 USB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The link takes no reply without the set's shape: it never reaches the
    // table.
    const std::optional<MemoryReply> reply = parseMemoryReply(c.reply);
    ASSERT_EQ(reply.has_value(), c.record != nullptr);
    if (!reply) continue;
    MemoryTable table;
    setEntry(table, c.index, memoryEntryOfReply(*reply));
    EXPECT_EQ(recordOf(c.index, entryAt(table, c.index)), c.record);
    EXPECT_TRUE(entryAt(table, c.index).rawRecord.empty());
  }
}

}  // namespace
}  // namespace quindle
