/*
 * Puts the launcher's words before the path of a program in the build directory, and finds that
 * path again on a running process's command line. Both directions split the launcher text in the
 * same way, so they agree on how many words precede the path. With an empty launcher the path
 * stands alone and the kernel's name is used.
 */
#include "kit/built_program.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quindle::testkit {

namespace {

std::vector<std::string> launcherWords() {
  // The launcher's words are separated by blanks; none of them holds one.
  std::istringstream launcher(QUINDLE_PROGRAM_LAUNCHER);
  std::vector<std::string> words;
  for (std::string word; launcher >> word;) words.push_back(word);
  return words;
}

bool inBuildDirectory(const std::string& path) {
  // The closing slash keeps a sibling such as /build2/x from matching /build.
  const std::string directory = std::string(QUINDLE_BINARY_DIR) + "/";
  return path.starts_with(directory);
}

}  // namespace

std::vector<std::string> programCommand(const std::string& path) {
  if (!inBuildDirectory(path)) return {path};
  std::vector<std::string> words = launcherWords();
  words.push_back(path);
  return words;
}

std::string programShellCommand(const std::string& path) {
  std::string line;
  for (const std::string& word : programCommand(path)) {
    if (!line.empty()) line += ' ';
    line += shellQuote(word);
  }
  return line;
}

std::string programName(pid_t pid, const std::string& kernelName) {
  const std::vector<std::string> launcher = launcherWords();
  if (launcher.empty()) return kernelName;
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> words;
  std::istringstream line(text);
  for (std::string word; std::getline(line, word, '\0');) words.push_back(word);
  // At least one word must follow the launcher's. A process that has gone gives no words and so
  // keeps the kernel's name.
  if (words.size() <= launcher.size() ||
      !std::equal(launcher.begin(), launcher.end(), words.begin())) {
    return kernelName;
  }
  const std::string& path = words[launcher.size()];
  // Without a slash rfind gives npos, and npos + 1 is 0: the whole word.
  return path.substr(path.rfind('/') + 1);
}

std::string shellQuote(const std::string& word) {
  std::string quoted = "'";
  // A quote closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace quindle::testkit
