// The offset of a report as the set writes it: a sign and four digits.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/replies.h"

namespace quindle::testkit {

inline std::string offsetText(const InformationReport& report) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%04d", report.offsetNegative ? '-' : '+',
                std::abs(report.offsetHertz) % 10000);
  return text;
}

}  // namespace quindle::testkit
