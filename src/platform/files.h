// Files in the working directory: fixed-length records addressed by record
// number (counted from 1), whole-file reads and replacement, text lines, and
// the names a directory holds. Every call reports failure; nothing is
// dropped silently. Only regular files are opened, read or replaced: a FIFO,
// a device or a directory in a file's place is refused at once, without
// waiting on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quindle {

// Length in bytes, or nothing when the file does not exist or cannot be read.
std::optional<std::int64_t> fileLength(const std::string& path);

// What stands at a path, as far as reading it as a file goes.
struct FileFinding {
  enum class Kind {
    regular,     // a regular file that opens for reading; `length` holds
    missing,     // nothing there (or a link that leads nowhere)
    notRegular,  // a directory, FIFO, device or socket; `what` names which
    unreadable,  // there, but it cannot be looked at or opened; `what` says why
  };
  Kind kind = Kind::missing;
  std::int64_t length = 0;
  std::string what;
};
// Looks at `path` without waiting on it: a FIFO or a device is not opened.
FileFinding examineFile(const std::string& path);

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Opens for reading and writing (`create` makes a missing file); false on
  // failure with the system's reason in error().
  bool open(const std::string& path, int recordLength, bool create = false);
  // Opens for reading only.
  bool openForReading(const std::string& path, int recordLength);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  std::int64_t length() const;
  // Record `number` (from 1); nothing when it lies beyond the end or the read
  // fails. A short last record is not returned.
  std::optional<std::string> readRecord(int number);
  // Writes `data` cut or blank-padded to the record length as record `number`
  // and flushes it to the file; false on any failure.
  bool writeRecord(int number, const std::string& data);
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  int recordLength_ = 0;
  std::string error_;
};

// Why a whole-file read gave nothing.
enum class ReadFailure {
  none,
  tooLong,  // the file holds more than the reader's limit; nothing was taken in
  failed,   // missing, not a regular file or unreadable (errno says why)
};
// The whole file when it holds at most `limit` bytes; nothing otherwise, and
// `why` (when given) says which. A longer file is refused from its length
// before anything is read, and a file that grows past the limit while it is
// read is refused too, so no file can make the reader take in more than
// `limit` bytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit,
                                         ReadFailure* why = nullptr);
// Replaces `path` with `contents` atomically: writes a new file beside it
// (its temporary name below), flushes it and renames it over the old one.
// False with a reason on failure, in which case the old file is untouched.
bool replaceFile(const std::string& path, const std::string& contents, std::string& error);
// The lines of a text file of at most `limit` bytes without their line ends
// (CR LF or LF), or nothing.
std::optional<std::vector<std::string>> readTextLines(const std::string& path, std::size_t limit);

// The temporary a replacement writes beside `name` before renaming it into
// place: "NAME.~new<pid>-<attempt>", the writer's process id and a count
// from 0 below kTemporaryAttempts.
constexpr int kTemporaryAttempts = 100;
std::string temporaryNameFor(const std::string& name, long pid, int attempt);
// The writer's process id when `name` is exactly such a temporary's name.
std::optional<long> writerOfTemporary(std::string_view name);

// A temporary that a sweep found left behind by a writer that is gone (one
// killed in the middle of a replacement); `error` is empty when it was
// removed, else why it could not be.
struct LeftoverTemporary {
  std::string name;
  std::string error;
};
// Removes from `directory` the temporaries whose writer is no longer
// running: regular files (never a link, nor what it leads to) named exactly
// as temporaryNameFor names them, whose process id is of no process. A
// temporary of a running process, or of one that may not be signalled, is
// another writer's at work and is left alone. Returns what it found, in
// name order.
std::vector<LeftoverTemporary> sweepLeftoverTemporaries(const std::string& directory);
bool deleteFile(const std::string& path);
// The directory `path` names its file in: "." for a bare name.
std::string directoryOf(const std::string& path);

// The regular files (or links to them) of `directory` whose names end in
// `extension` in any letter case, read from the directory itself, sorted by
// name without regard to letter case (names that differ only in case in
// byte order). Nothing when the directory cannot be read.
std::optional<std::vector<std::string>> filesWithExtension(const std::string& directory,
                                                           std::string_view extension);
// The name under which `name` stands in `directory`: `name` itself when an
// entry of that name exists, else the first entry in name order whose name
// differs from it only in letter case, else `name` (a file to be created
// gets the name as given).
std::string nameOnDisk(const std::string& directory, const std::string& name);

}  // namespace quindle
