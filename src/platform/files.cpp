/*
 * Reads, writes, replaces and lists files through POSIX calls, refusing anything but a regular
 * file where contents are read or replaced. RecordFile and readWholeFile open through openRegular,
 * which checks the type on the open descriptor. replaceFile builds a temporary beside the target
 * and renames it into place; temporaryNameFor makes that name and writerOfTemporary takes it apart
 * again, so that sweepLeftoverTemporaries can tell which process wrote it. The directory searches
 * share entryNames and with it one sort order. Reasons for failures come from errno, so the order
 * of calls around a close matters.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/ascii_text.h"
#include "platform/decimal_text.h"

namespace quindle {
namespace {

// Reads errno, so it has to run before another system call, such as a close, can change it.
std::string reasonFor(const std::string& path) {
  return path + ": " + std::strerror(errno);
}

constexpr const char* kNotRegular = ": not a regular file";

// What stands between a replaced file's name and its writer's numbers in
// the name of its temporary.
constexpr const char* kTemporaryMark = ".~new";
// Process ids are below 2^22 on Linux; a longer number is no process id.
constexpr long kLargestProcessId = 1L << 22;

// The value of decimal digits without a leading zero ("0" itself aside), at
// most `largest`; nothing for anything else.
std::optional<long> plainNumber(std::string_view text, long largest) {
  // The limit is checked after each digit, so the value cannot overflow however long the text is:
  // against 4194304, "99999999999" is refused at its seventh digit, when the value is 9999999.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > largest) return std::nullopt;
  }
  return value;
}

// Opens `path` as a regular file. The open itself does not wait (a FIFO
// would wait for a writer for ever, a serial device for its carrier);
// anything but a regular file is closed again and refused. -1 then, with
// the reason in `error`.
int openRegular(const std::string& path, int flags, std::string& error) {
  // The mode 0666 counts only when `flags` holds O_CREAT, and the umask is taken from it.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = reasonFor(path);
    return -1;
  }
  struct stat info {};
  // The type is asked of the descriptor, not of the path, so the file checked is the file used
  // even if the name changes hands in between. The reason is put together before the close, which
  // could overwrite errno.
  const bool known = ::fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    error = known ? path + kNotRegular : reasonFor(path);
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Reads up to `size` bytes at `offset`; the count read, or -1 on an error.
ssize_t readFully(int fd, char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  // pread may give fewer bytes than asked, so the loop goes on from `done`. The end of the file is
  // no error here: the count is then below `size`, and the caller decides what that means.
  while (done < size) {
    ssize_t n = ::pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Writes all of `size` bytes at `offset` (or at the file position when
// `offset` is negative); false when any part could not be written.
bool writeFully(int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = offset < 0
                    ? ::write(fd, data + done, size - done)
                    : ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno; EIO is put there so that the caller's message does
      // not name some older error.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Name order without regard to letter case; names that differ only in case
// in byte order, so the order is total.
bool namesInOrder(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(asciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(asciiUpper(b[i]));
    if (x != y) return x < y;
  }
  // Among names alike so far the shorter comes first. Names of equal length that differ only in
  // case are settled by their bytes: "BOTH.MRY" comes before "Both.MRY" because 'O' is 79 and 'o'
  // is 111.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// The entry names of `directory` without "." and "..", or nothing.
std::optional<std::vector<std::string>> entryNames(const std::string& directory) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error, and only an error sets errno. It is
  // therefore cleared before each call, since the work on the previous name may have changed it.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  // Taken before closedir, which may set errno itself. A listing cut short by an error is given up
  // whole rather than returned in part.
  const bool complete = errno == 0;
  ::closedir(dir);
  if (!complete) return std::nullopt;
  std::sort(names.begin(), names.end(), namesInOrder);
  return names;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory == ".") return name;
  return directory + "/" + name;
}

}  // namespace

std::string directoryOf(const std::string& path) {
  // "mem/A.MRY" gives "mem". "/A.MRY" is a case of its own, because cutting at its slash would
  // leave an empty name instead of the root.
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::optional<std::int64_t> fileLength(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(info.st_size);
}

namespace {

const char* kindOfNonRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

FileFinding examineFile(const std::string& path) {
  FileFinding finding;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    // Both errors mean that nothing stands at the path, and a finding starts out as `missing`. Any
    // other error leaves open whether a file is there.
    if (error == ENOENT || error == ENOTDIR) return finding;
    finding.kind = FileFinding::Kind::unreadable;
    finding.what = std::strerror(error);
    return finding;
  }
  if (!S_ISREG(info.st_mode)) {
    finding.kind = FileFinding::Kind::notRegular;
    finding.what = kindOfNonRegular(info.st_mode);
    return finding;
  }
  // stat succeeds on a file this process may not read, so a trial open settles that. O_NONBLOCK
  // keeps it from waiting should a FIFO have taken the name since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    finding.kind = FileFinding::Kind::unreadable;
    finding.what = std::strerror(errno);
    return finding;
  }
  ::close(fd);
  finding.kind = FileFinding::Kind::regular;
  finding.length = static_cast<std::int64_t>(info.st_size);
  return finding;
}

RecordFile::~RecordFile() {
  close();
}

bool RecordFile::open(const std::string& path, int recordLength, bool create) {
  // The file held so far is closed first, so a failed open leaves the object closed. The length is
  // checked ahead of openRegular so that a bad one creates no file.
  close();
  error_.clear();
  if (recordLength <= 0) {
    error_ = path + ": record length must be at least 1";
    return false;
  }
  fd_ = openRegular(path, O_RDWR | (create ? O_CREAT : 0), error_);
  if (fd_ < 0) return false;
  recordLength_ = recordLength;
  return true;
}

bool RecordFile::openForReading(const std::string& path, int recordLength) {
  close();
  error_.clear();
  if (recordLength <= 0) {
    error_ = path + ": record length must be at least 1";
    return false;
  }
  fd_ = openRegular(path, O_RDONLY, error_);
  if (fd_ < 0) return false;
  recordLength_ = recordLength;
  return true;
}

// May be called repeatedly: fd_ is -1 afterwards, which the other methods take as the mark of a
// closed file.
void RecordFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  recordLength_ = 0;
}

std::int64_t RecordFile::length() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

std::optional<std::string> RecordFile::readRecord(int number) {
  if (fd_ < 0 || number < 1) return std::nullopt;
  std::string record(static_cast<std::size_t>(recordLength_), '\0');
  // Record 3 of length 7 starts at byte 14. The cast comes before the multiplication so that the
  // product is worked out in off_t and not in int.
  off_t offset = static_cast<off_t>(number - 1) * recordLength_;
  ssize_t got = readFully(fd_, record.data(), record.size(), offset);
  if (got < 0) {
    error_ = std::string("record ") + std::to_string(number) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // In a 25-byte file of 21-byte records, record 2 yields 4 bytes and is refused here. error_ is
  // left as it was, unlike after a failed read.
  if (static_cast<std::size_t>(got) < record.size()) return std::nullopt;
  return record;
}

bool RecordFile::writeRecord(int number, const std::string& data) {
  error_.clear();
  if (fd_ < 0) {
    error_ = "the file is not open";
    return false;
  }
  if (number < 1) {
    error_ = "record " + std::to_string(number) + ": records count from 1";
    return false;
  }
  // substr cuts longer data and resize pads shorter: at length 5, "1234567" becomes "12345" and
  // "ab" gets three blanks.
  std::string record = data.substr(0, static_cast<std::size_t>(recordLength_));
  record.resize(static_cast<std::size_t>(recordLength_), ' ');
  const off_t offset = static_cast<off_t>(number - 1) * recordLength_;

  // A record written past the end would leave a gap of zero bytes; the file
  // holds blank-padded text, so the gap is blanks.
  const std::string blanks(4096, ' ');
  bool written = true;
  // Fills from the present end up to the record's start, at most 4096 bytes at a time. In a
  // 25-byte file of 21-byte records, record 3 starts at 42, so 17 blanks go in first and also
  // complete the short record 2. A record that starts at or before the end skips the loop.
  for (off_t end = static_cast<off_t>(length()); written && end >= 0 && end < offset;) {
    std::size_t piece = static_cast<std::size_t>(std::min<off_t>(offset - end, 4096));
    written = writeFully(fd_, blanks.data(), piece, end);
    end += static_cast<off_t>(piece);
  }
  // The chain stops at the first step that fails, so a later step cannot overwrite its errno.
  if (!written || !writeFully(fd_, record.data(), record.size(), offset) || ::fdatasync(fd_) != 0) {
    error_ = "record " + std::to_string(number) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit,
                                         ReadFailure* why) {
  ReadFailure ignored = ReadFailure::none;
  ReadFailure& failure = why != nullptr ? *why : ignored;
  // Set at the start so that the error returns below need not set it; the too-long returns and the
  // success change it.
  failure = ReadFailure::failed;
  std::string error;
  int fd = openRegular(path, O_RDONLY, error);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(info.st_size) > limit) {
    ::close(fd);
    failure = ReadFailure::tooLong;
    return std::nullopt;
  }
  std::string contents;
  char chunk[8192];
  // Reads on to the end of the file rather than relying on the length from fstat, which may have
  // changed. With a limit of 100 and 100 bytes taken in, one more byte is asked for: none means
  // the end, and one makes 101, which is refused.
  for (;;) {
    // One byte more than the limit allows shows a file that has grown.
    const std::size_t room = std::min(sizeof chunk, limit + 1 - contents.size());
    ssize_t n = ::read(fd, chunk, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int savedErrno = errno;
      ::close(fd);
      errno = savedErrno;
      return std::nullopt;
    }
    if (n == 0) break;
    contents.append(chunk, static_cast<std::size_t>(n));
    if (contents.size() > limit) {
      ::close(fd);
      failure = ReadFailure::tooLong;
      return std::nullopt;
    }
  }
  ::close(fd);
  failure = ReadFailure::none;
  return contents;
}

std::string temporaryNameFor(const std::string& name, long pid, int attempt) {
  return name + kTemporaryMark + std::to_string(pid) + "-" + std::to_string(attempt);
}

std::optional<long> writerOfTemporary(std::string_view name) {
  // The last mark counts, so a name that itself holds the mark is still split correctly.
  // "DEMO.MRY.~new4242-0" leaves "4242-0", which the dash divides into process id 4242 and attempt
  // 0.
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view numbers = name.substr(mark + std::strlen(kTemporaryMark));
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<long> pid = plainNumber(numbers.substr(0, dash), kLargestProcessId);
  const std::optional<long> attempt = plainNumber(numbers.substr(dash + 1), kTemporaryAttempts - 1);
  // Process id 0 must not get through: kill takes 0 as the caller's own process group, so the
  // sweep would get an answer about that group and not about a writer.
  if (!pid || *pid == 0 || !attempt) return std::nullopt;
  return pid;
}

std::vector<LeftoverTemporary> sweepLeftoverTemporaries(const std::string& directory) {
  std::vector<LeftoverTemporary> found;
  const std::optional<std::vector<std::string>> names = entryNames(directory);
  if (!names) return found;
  // Names are looked up relative to this descriptor, so the type check and the removal act in the
  // same directory even if its path is renamed meanwhile.
  const int dir =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return found;
  for (const std::string& name : *names) {
    const std::optional<long> pid = writerOfTemporary(name);
    if (!pid) continue;
    struct stat info {};
    if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
      continue;
    }
    // Only a process id that names no process at all is a writer gone; a
    // process that may not be signalled (EPERM) is still running.
    if (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH) continue;
    LeftoverTemporary leftover{name, ""};
    // ENOENT means that the file went away in the meantime, which counts as removed. Any other
    // failure is noted with the entry, and the sweep goes on.
    if (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) {
      leftover.error = std::strerror(errno);
    }
    found.push_back(std::move(leftover));
  }
  ::close(dir);
  return found;
}

// The order of steps protects the old file: contents and permissions go into the temporary, fsync
// puts them on disk, and only then does rename switch the name over. A rename ahead of the fsync
// could leave incomplete contents under the real name after a power failure.
bool replaceFile(const std::string& path, const std::string& contents, std::string& error) {
  error.clear();
  // The new file keeps the old one's permissions; a new name gets the usual
  // ones (0666 less the umask), not mkstemp's 0600.
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  // A FIFO or a device in the file's place is not the operator's file to
  // replace.
  if (exists && !S_ISREG(old.st_mode)) {
    error = path + kNotRegular;
    return false;
  }
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
    // The temporary's name begins with the whole path, so it lies in the target's directory, where
    // rename can swap it in. O_EXCL refuses a name already in use and the next number is tried, up
    // to 99; any other error ends the loop, as a new number would not help.
    temporary = temporaryNameFor(path, ::getpid(), attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = reasonFor(path);
    return false;
  }
  // fchmod is needed because the umask may have taken bits from the mode given to open. The mask
  // 07777 keeps the permission bits and drops the file type.
  bool written = writeFully(fd, contents.data(), contents.size(), -1) &&
                 (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
  int savedErrno = errno;
  // close can report a late write error. It counts only when the earlier steps succeeded, so the
  // first failure's errno is the one reported.
  if (::close(fd) != 0 && written) {
    written = false;
    savedErrno = errno;
  }
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    if (written) savedErrno = errno;
    ::unlink(temporary.c_str());
    error = path + ": " + std::strerror(savedErrno);
    return false;
  }
  // The rename itself lasts only once the directory is on disk.
  int directory = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return true;
}

std::optional<std::vector<std::string>> readTextLines(const std::string& path, std::size_t limit) {
  std::optional<std::string> text = readWholeFile(path, limit);
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    const bool ended = end != std::string::npos;
    if (!ended) end = text->size();
    std::size_t stop = end;
    // `stop > start` keeps the look back inside the line; on an empty line it would otherwise read
    // the character before it. A CR that ends the text without an LF is dropped too.
    if (stop > start && (*text)[stop - 1] == '\r') --stop;
    lines.push_back(text->substr(start, stop - start));
    start = ended ? end + 1 : end;
  }
  return lines;
}

bool deleteFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

std::optional<std::vector<std::string>> filesWithExtension(const std::string& directory,
                                                           std::string_view extension) {
  std::optional<std::vector<std::string>> names = entryNames(directory);
  if (!names) return std::nullopt;
  std::vector<std::string> files;
  for (const std::string& name : *names) {
    // The size test has to come first: for a name shorter than the extension, such as "MRY"
    // against ".MRY", the subtraction would wrap.
    if (name.size() < extension.size() ||
        !sameIgnoringCase(std::string_view(name).substr(name.size() - extension.size()),
                          extension)) {
      continue;
    }
    struct stat info {};
    // stat follows links, so a link to a regular file is listed under the link's own name and one
    // that leads nowhere is left out.
    if (::stat(joinPath(directory, name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      files.push_back(name);
    }
  }
  return files;
}

std::string nameOnDisk(const std::string& directory, const std::string& name) {
  struct stat info {};
  // lstat rather than stat, so that a link leading nowhere still counts as an entry of that name.
  // A name with a slash cannot be an entry of this directory and is given back unchanged.
  if (name.empty() || name.find('/') != std::string::npos ||
      ::lstat(joinPath(directory, name).c_str(), &info) == 0) {
    return name;
  }
  if (std::optional<std::vector<std::string>> names = entryNames(directory)) {
    for (const std::string& entry : *names) {
      if (sameIgnoringCase(entry, name)) return entry;
    }
  }
  return name;
}

}  // namespace quindle
