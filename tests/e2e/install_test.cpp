// What a user installs: `cmake --install` into a prefix, the Debian package
// `cpack -G DEB` makes from the build (and what lintian says of it, where
// lintian is installed), and the manual pages as man shows them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/scratch_directory.h"
#include "quindle_version.h"

namespace quindle::testkit {
namespace {

struct CommandResult {
  int status = -1;
  std::string output;
};

std::string quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command line and collects what it writes on standard output.
CommandResult shell(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk{};
  for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
    result.output.append(chunk.data(), n);
  }
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool available(const std::string& tool) {
  return shell("command -v " + quote(tool) + " >/dev/null 2>&1").status == 0;
}

bool isExecutable(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const kPrograms[] = {"quindle", "ts440sim", "quindle-mry"};
const char* const kManualPages[] = {"quindle.1", "quindle-mry.1", "ts440sim.1"};

// What an installation under `root` (a prefix, or /usr of the package) holds
// besides the programs: each manual page compressed and giving back its
// source, the copyright file in the machine-readable form naming the
// licence, the sample quindle.def and memory file under the examples, and the
// changelog, compressed, in Debian's form with the version being built on
// top.
void expectManualPagesAndDocuments(const std::filesystem::path& root) {
  for (const char* page : kManualPages) {
    const std::filesystem::path compressed =
        root / "share" / "man" / "man1" / (page + std::string(".gz"));
    ASSERT_TRUE(std::filesystem::is_regular_file(compressed)) << compressed;
    const bool same = shell("gzip -dc " + quote(compressed.string())).output ==
                      readFile(std::filesystem::path(QUINDLE_SOURCE_DIR) / "man" / page);
    EXPECT_TRUE(same) << compressed << " does not give back man/" << page;
  }
  const std::filesystem::path doc = root / "share" / "doc" / "quindle";
  const std::string copyright = readFile(doc / "copyright");
  EXPECT_EQ(copyright.rfind(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u)
      << copyright;
  EXPECT_NE(copyright.find("\nLicense: GPL-3+\n"), std::string::npos) << copyright;
  EXPECT_NE(copyright.find("/usr/share/common-licenses/GPL-3"), std::string::npos);

  // The sample working directory's files, as the demo has them.
  for (const char* sample : {"quindle.def", "DEMO.MRY"}) {
    const std::filesystem::path installed = doc / "examples" / sample;
    ASSERT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
    EXPECT_EQ(readFile(installed),
              readFile(std::filesystem::path(QUINDLE_SOURCE_DIR) / "sim" / "samples" / sample))
        << installed;
  }

  const CommandResult changelog = shell("gzip -dc " + quote((doc / "changelog.gz").string()));
  ASSERT_EQ(changelog.status, 0);
  const std::string top = changelog.output.substr(0, changelog.output.find('\n'));
  EXPECT_EQ(top, std::string("quindle (") + kQuindleVersion + ") unstable; urgency=medium");
  // Each entry is signed " -- Name <address>  date".
  EXPECT_TRUE(std::regex_search(changelog.output,
                                std::regex("\n -- [^<\n]+ <[^@>\n]+@[^>\n]+>  [A-Z][a-z]{2}, ")))
      << changelog.output;
}

TEST(Install, PutsTheProgramsManualPagesDocumentsAndSamplesUnderThePrefix) {
  ScratchDirectory prefix;
  const CommandResult install =
      shell(quote(QUINDLE_CMAKE_COMMAND) + " --install " + quote(QUINDLE_BINARY_DIR) +
            " --prefix " + quote(prefix.path()) + " 2>&1");
  ASSERT_EQ(install.status, 0) << install.output;
  for (const char* program : kPrograms) {
    EXPECT_TRUE(isExecutable(std::filesystem::path(prefix.path()) / "bin" / program)) << program;
  }
  expectManualPagesAndDocuments(prefix.path());
}

TEST(Install, TheDebianPackageHoldsTheInstallationNamesItsMaintainerAndLibrariesAndPassesLintian) {
  if (!available("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
  if (!std::filesystem::exists(QUINDLE_CPACK_COMMAND)) GTEST_SKIP() << "cpack is not installed";
  ScratchDirectory packages;
  const CommandResult pack =
      shell(quote(QUINDLE_CPACK_COMMAND) + " -G DEB -B " + quote(packages.path()) + " --config " +
            quote(std::string(QUINDLE_BINARY_DIR) + "/CPackConfig.cmake") + " 2>&1");
  ASSERT_EQ(pack.status, 0) << pack.output;
  std::string deb;
  for (const auto& entry : std::filesystem::directory_iterator(packages.path())) {
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  }
  ASSERT_FALSE(deb.empty()) << pack.output;
  EXPECT_EQ(std::filesystem::path(deb).filename().string().rfind("quindle_", 0), 0u) << deb;

  const CommandResult contents = shell("dpkg-deb -c " + quote(deb));
  ASSERT_EQ(contents.status, 0);
  for (const char* program : kPrograms) {
    EXPECT_NE(contents.output.find(std::string(" ./usr/bin/") + program + "\n"), std::string::npos)
        << program << "\n"
        << contents.output;
  }
  ScratchDirectory unpacked;
  ASSERT_EQ(shell("dpkg-deb -x " + quote(deb) + " " + quote(unpacked.path())).status, 0);
  expectManualPagesAndDocuments(std::filesystem::path(unpacked.path()) / "usr");

  const CommandResult depends = shell("dpkg-deb -f " + quote(deb) + " Depends");
  EXPECT_NE(depends.output.find("libncursesw"), std::string::npos) << depends.output;
  EXPECT_NE(depends.output.find("libc6"), std::string::npos) << depends.output;
  const CommandResult maintainer = shell("dpkg-deb -f " + quote(deb) + " Maintainer");
  EXPECT_TRUE(std::regex_match(maintainer.output, std::regex("[^<\n]+ <[^@>\n]+@[^>\n]+>\n")))
      << maintainer.output;
  // The long description: every line as dpkg shows it fits 80 columns.
  const CommandResult description = shell("dpkg-deb -f " + quote(deb) + " Description");
  std::istringstream lines(description.output);
  int lineCount = 0;
  for (std::string line; std::getline(lines, line); ++lineCount) {
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_GT(lineCount, 2) << description.output;

  if (!available("lintian")) GTEST_SKIP() << "lintian is not installed";
  // lintian's own remark on running as root goes to standard error. Its
  // notes on hardening that a program lacks are only shown with the info.
  const CommandResult lintian = shell("lintian --pedantic --display-info --fail-on error,warning " +
                                      quote(deb) + " 2>/dev/null");
  EXPECT_EQ(lintian.status, 0) << lintian.output;
  EXPECT_FALSE(std::regex_search(lintian.output, std::regex("(^|\n)[EW]: "))) << lintian.output;
#if QUINDLE_FULLY_HARDENED
  // A build that takes all of the hardening lacks none of it.
  EXPECT_EQ(lintian.output.find("hardening-no-"), std::string::npos) << lintian.output;
#endif
}

TEST(ManualPages, RenderWithoutWarningsAndCoverTheirTopics) {
  // A minimised system may put a stub in place of man; only man-db will do.
  if (shell("man --version 2>/dev/null").output.rfind("man ", 0) != 0) {
    GTEST_SKIP() << "man (man-db) is not installed";
  }
  struct Page {
    const char* file;
    std::vector<const char*> topics;
  };
  const Page pages[] = {
      {"quindle.1",
       {"quindle.def", ".MRY", "scanmems.def", "COM1", "/dev/serial/by-id", "dialout",
        "transmit control", "PgDn", "F10", "Source Selection", "Memory Files", "4800 baud",
        "--trace", "--reconnect", "--check", "ID004;", "RPRT -6", "GNU General Public License"}},
      {"quindle-mry.1",
       {"export", "import", "--force", "channel,half,locked,frequency_hz,mode",
        "GNU General Public License"}},
      {"ts440sim.1",
       {"COM1", "--memory-file", "--silent", "--trickle", "--log", "--version", "SIGUSR1",
        "GNU General Public License"}},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.file);
    const std::string path = std::string(QUINDLE_SOURCE_DIR) + "/man/" + page.file;
    const CommandResult warnings =
        shell("MANWIDTH=80 man -l --warnings " + quote(path) + " 2>&1 >/dev/null");
    EXPECT_EQ(warnings.output, "");
    const CommandResult text = shell("MANWIDTH=80 man -l " + quote(path) + " 2>/dev/null");
    ASSERT_EQ(text.status, 0);
    // The words of the page, whatever the line breaks.
    std::string words;
    for (char c : text.output) {
      const bool blank = c == ' ' || c == '\n';
      if (!blank || (!words.empty() && words.back() != ' ')) words += blank ? ' ' : c;
    }
    for (const char* topic : page.topics) {
      EXPECT_NE(words.find(topic), std::string::npos) << topic;
    }
  }
}

}  // namespace
}  // namespace quindle::testkit
