#include "platform/serial_trace.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/fake_devices.h"
#include "kit/fake_time.h"
#include "platform/exit_guard.h"

namespace quindle {
namespace {

using testkit::FakeClock;
using testkit::FakeSerialPort;

// The trace written to a memory stream, read back whole.
class TraceFile {
 public:
  // The stream keeps the addresses of data_ and size_ and updates both on each flush or close.
  TraceFile() : file_(open_memstream(&data_, &size_)) {}
  ~TraceFile() {
    // Closing comes first because it may still write to the buffer, which is then the caller's to
    // free.
    std::fclose(file_);
    std::free(data_);
  }
  // A copy would close the stream and free the buffer a second time.
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  std::FILE* file() { return file_; }
  // What is in the file so far: the trace flushes every line, so nothing
  // more is needed to see it.
  std::string text() const { return std::string(data_, size_); }

 private:
  // Declared before file_, so that these initialisers have run by the time the constructor hands
  // over the addresses.
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

TEST(SerialTrace, WritesEachEventAsItHappensWithItsTimeAndDirection) {
  FakeClock clock;
  clock.advanceTo(5 * kMicrosPerSecond);  // the trace counts from its own start
  FakeSerialPort port(clock);
  port.deviceName = "/dev/ttyUSB0";
  TraceFile file;
  SerialTrace trace(port, file.file(), clock);

  std::string error;
  clock.advanceBy(102);
  ASSERT_TRUE(trace.open('1', error));
  // 102 + 318 = 420 microseconds, the stamp of the write.
  clock.advanceBy(318);
  ASSERT_TRUE(trace.write("if;"));
  EXPECT_EQ(port.written, "if;") << "the bytes go on to the port unchanged";
  EXPECT_EQ(file.text(),
            "     0.000102 open port 1: /dev/ttyUSB0\n"
            "     0.000420 -> if;\n")
      << "each line is in the file as soon as it happens";

  // A reply read as it arrives, a few characters at a time, is one line
  // from the time of its first character; the next reply starts a new one.
  port.feed("IF00014195000  ", clock.now());
  // 420 + 2,591 = 3,011: the stamp is the time of the read, not that of the feed before it.
  clock.advanceBy(2'591);
  EXPECT_EQ(trace.read(38), "IF00014195000  ");
  EXPECT_EQ(file.text(),
            "     0.000102 open port 1: /dev/ttyUSB0\n"
            "     0.000420 -> if;\n"
            "     0.003011 <- IF00014195000  ")
      << "a reply that stops half way shows as far as it came";
  port.feed("   +000000 0002000    ;FA00014", clock.now());
  // The rest of the open reply gets no stamp of its own; the next reply starts at 3,011 +
  // 1,500,000 = 1,503,011 microseconds.
  clock.advanceBy(1'500'000);
  // 23 characters finish the first reply and 7 begin the second.
  ASSERT_EQ(trace.available(), 30);
  EXPECT_EQ(trace.read(23), "   +000000 0002000    ;");
  EXPECT_EQ(trace.read(10), "FA00014");
  EXPECT_EQ(trace.read(10), "") << "an empty read is no event";
  trace.close();
  trace.close();  // a second close is no event either
  EXPECT_EQ(file.text(),
            "     0.000102 open port 1: /dev/ttyUSB0\n"
            "     0.000420 -> if;\n"
            "     0.003011 <- IF00014195000     +000000 0002000    ;\n"
            "     1.503011 <- FA00014\n"
            "     1.503011 close\n")
      << "the next event ends a reply cut short";
}

TEST(SerialTrace, NotesFailedOpensFailedWritesAndALostLine) {
  FakeClock clock;
  FakeSerialPort port(clock);
  TraceFile file;
  SerialTrace trace(port, file.file(), clock);

  std::string error;
  port.failOpen = true;
  EXPECT_FALSE(trace.open('1', error));
  EXPECT_EQ(trace.openFault(), PortFault::notFound) << "the port's answers are passed on";
  port.failOpen = false;
  ASSERT_TRUE(trace.open('1', error));
  // The write that follows fails, so its own line comes first and the loss after it.
  port.hangUp();
  EXPECT_FALSE(trace.write("fa;"));
  EXPECT_TRUE(trace.lost());
  trace.available();  // the loss is noted once
  EXPECT_EQ(file.text(),
            "     0.000000 open port 1 failed: COM1: No such file or directory\n"
            "     0.000000 open port 1: COM1\n"
            "     0.000000 -> fa;  (not written)\n"
            "     0.000000 line lost: COM1\n");
}

// The link's remarks on what came stand on lines of their own, also when a
// reply is still open.
TEST(SerialTrace, WritesTheLinksRemarksOnLinesOfTheirOwn) {
  FakeClock clock;
  FakeSerialPort port(clock);
  TraceFile file;
  SerialTrace trace(port, file.file(), clock);
  std::string error;
  ASSERT_TRUE(trace.open('1', error));
  port.feed("?;FA0", 0);
  EXPECT_EQ(trace.read(5), "?;FA0");
  trace.note("refused (\"?;\")\r");
  EXPECT_EQ(file.text(),
            "     0.000000 open port 1: COM1\n"
            "     0.000000 <- ?;\n"
            "     0.000000 <- FA0\n"
            "     0.000000 -- refused (\"?;\")\\r\n");
}

TEST(SerialTrace, EscapesEveryByteOutsidePrintableAsciiReadably) {
  // The input is a std::string so that a case can hold a NUL byte, with its length of 6 given
  // explicitly.
  const struct {
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"IF;", "IF;"},
      {"a b", "a b"},
      {"\r\n\t", "\\r\\n\\t"},
      {"back\\slash", "back\\\\slash"},
      {std::string("\0\x01\x1b[2J", 6), "\\x00\\x01\\x1b[2J"},
      {"\x7f\x80\xff", "\\x7f\\x80\\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(traceEscaped(c.bytes), c.shown) << c.shown;
}

TEST(SerialTrace, EndsAReceivedLineLeftOpenWhenItGoes) {
  FakeClock clock;
  FakeSerialPort port(clock);
  TraceFile file;
  {
    // The inner scope destroys the trace while the file is still open, so the destructor can write
    // the closing newline.
    SerialTrace trace(port, file.file(), clock);
    std::string error;
    ASSERT_TRUE(trace.open('1', error));
    // With no ";" among these bytes, the line is still open after the read.
    port.feed("\x01\xfe", 0);
    EXPECT_EQ(trace.read(2), "\x01\xfe");
  }
  EXPECT_EQ(file.text(),
            "     0.000000 open port 1: COM1\n"
            "     0.000000 <- \\x01\\xfe\n");
}

TEST(SerialTrace, AFileThatCannotBeWrittenStopsTheTraceNotTheLine) {
  FakeClock clock;
  FakeSerialPort port(clock);
  // On Linux this device opens normally but fails writes with ENOSPC, as a full disk would.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  SerialTrace trace(port, full, clock);
  std::string error;
  ASSERT_TRUE(trace.open('1', error));
  // The note of the open has already failed, so this one is dropped, yet the bytes still reach the
  // port.
  EXPECT_TRUE(trace.write("if;"));
  EXPECT_EQ(port.written, "if;");
  EXPECT_EQ(trace.writeError(), std::strerror(ENOSPC));
  std::fclose(full);
}

// The farewell, said from a signal handler, goes into the file by write(2):
// a received line left open is ended, then the signal, the words and (for
// an end, not a stop) the close.
TEST(SerialTrace, TheFarewellOfASignalEndsTheFile) {
  struct Case {
    int signal;
    std::string expected;
  };
  const Case cases[] = {
      {SIGTERM,
       "     0.000000 open port 1: COM1\n"
       "     0.000010 <- IF000\n"
       "     0.000030 -- ended by SIGTERM\n"
       "     0.000030 -> ai0;rx;\n"
       "     0.000030 close\n"},
      {SIGRTMIN + 1,
       "     0.000000 open port 1: COM1\n"
       "     0.000010 <- IF000\n"
       "     0.000030 -- ended by signal " +
           std::to_string(SIGRTMIN + 1) +
           "\n"
           "     0.000030 -> ai0;rx;\n"
           "     0.000030 close\n"},
      {SIGTSTP,
       "     0.000000 open port 1: COM1\n"
       "     0.000010 <- IF000\n"
       "     0.000030 -- stopped by SIGTSTP\n"
       "     0.000030 -> rx;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    FakeClock clock;
    FakeSerialPort port(clock);
    port.setLastWords("ai0;rx;");
    port.setStopWords("rx;");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
      SerialTrace trace(port, file, clock);
      std::string error;
      ASSERT_TRUE(trace.open('1', error));
      port.feed("IF000");
      clock.advanceBy(10);
      trace.read(16);
      clock.advanceBy(20);
      if (isStopSignal(c.signal)) {
        trace.sayFarewell(c.signal);
        EXPECT_EQ(port.written, "rx;");
      } else {
        runUndos(c.signal);  // the trace's farewell took the port's place
        EXPECT_EQ(port.written, "ai0;rx;");
      }
      trace.close();
    }
    std::rewind(file);
    std::string text;
    char chunk[512];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, file)) text.append(chunk, n);
    std::fclose(file);
    EXPECT_EQ(text.substr(0, c.expected.size()), c.expected);
  }
}

}  // namespace
}  // namespace quindle
