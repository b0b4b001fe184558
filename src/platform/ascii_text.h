// Letter case and blank runs of the ASCII text the radio, the files and the
// keyboard use: only A-Z and a-z change case, whatever the locale, so a byte
// of code page 437 or of a UTF-8 name stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace quindle {

// 'a'-'z' as 'A'-'Z'; every other byte as it is.
char asciiUpper(char c);
std::string asciiUpper(std::string_view text);
// 'A'-'Z' as 'a'-'z'; every other byte as it is.
char asciiLower(char c);
std::string asciiLower(std::string_view text);

// Whether `a` and `b` are the same text but for the letter case of A-Z.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// `count` blanks; none for a count below one.
std::string blanks(int count);

}  // namespace quindle
