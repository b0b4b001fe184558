/*
 * Changes letter case byte by byte; the whole-text forms and the comparison all go through the
 * single-character ones.
 */
#include "platform/ascii_text.h"

#include <algorithm>

namespace quindle {

char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = asciiUpper(c);
  return upper;
}

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = asciiLower(c);
  return lower;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Unequal lengths end here, so index i below is valid in both texts.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}

std::string blanks(int count) {
  // Clamps before the cast, as -2 would become a huge size_t and the constructor would throw.
  return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

}  // namespace quindle
