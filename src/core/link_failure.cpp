#include "core/link_failure.h"

#include <optional>

#include "program/program.h"
#include "views/layout.h"
#include "views/link_error_box.h"

namespace quindle {
namespace {

// A try is due this long after the one before it began; its answer may come
// until then. The radio answers "if;" within a tenth of a second.
constexpr Micros kRetryInterval = 2 * kMicrosPerSecond;

void drawBox(Program& program, std::string_view detail) {
  drawLinkErrorBox(program.screen, program.core.portText, program.link.port().device(), detail,
                   program.core.reconnect);
}

// Waits until `deadline` for a key; the key, or nothing when the time came.
std::optional<KeyPress> keyBefore(Program& program, Micros deadline) {
  std::optional<KeyPress> key;
  program.events.waitUntil(
      [&] {
        key = program.events.pollKey();
        return key.has_value();
      },
      deadline);
  return key;
}

// One try: the port opened anew (its COMn link followed again) and "if;"
// asked, its answer awaited until `deadline`. What the box says of it, empty
// when the radio answered; nothing when a key came first (left in `key`).
std::optional<std::string> tryTheRadio(Program& program, Micros deadline,
                                       std::optional<KeyPress>& key) {
  RigLink& link = program.link;
  SerialPort& port = link.port();
  port.close();
  std::string error;
  if (!port.open(portDigitOf(program.core.portText), error))
    return std::string(openFailureDetail(port.openFault()));
  link.startProbe();
  std::optional<std::string_view> result;
  program.events.waitUntil(
      [&] {
        key = program.events.pollKey();
        result = link.probeResult(false);
        return key.has_value() || result.has_value();
      },
      deadline, /*serial=*/true);
  const std::string found(result ? *result : key ? "" : *link.probeResult(true));
  // A port that leads nowhere is let go at once, so a replugged adapter is
  // free to come back; one that answered stays for start-up to take over.
  if (key || !found.empty()) port.close();
  if (key) return std::nullopt;
  return found;
}

}  // namespace

std::string_view openFailureDetail(PortFault fault) {
  switch (fault) {
    case PortFault::notFound:
      return "not found";
    case PortFault::noPermission:
      return "no access: join dialout";  // the group that may use serial ports
    case PortFault::notSerial:
      return "not a serial device";
    case PortFault::inUse:
      return "in use elsewhere";
    case PortFault::badDigit:
      return "no such port digit";
    case PortFault::none:  // a port that does not say why
    case PortFault::other:
      break;
  }
  return "would not open";
}

AwayAnswer radioAway(Program& program) {
  program.core.radioAway = true;
  drawBox(program, program.link.failure());
  beep(program, 3);
  std::optional<KeyPress> key;
  if (!program.core.reconnect) {
    key = program.events.waitForKey();
  } else {
    Micros nextTry = program.platform.clock.now() + kRetryInterval;
    for (;;) {
      key = keyBefore(program, nextTry);
      if (key) break;
      nextTry += kRetryInterval;
      const std::optional<std::string> found = tryTheRadio(program, nextTry, key);
      if (!found || found->empty()) break;  // a key, or the radio answers: start-up follows
      drawBox(program, *found);
    }
  }
  if (key && isEsc(*key)) return AwayAnswer::leave;
  useNormalColours(program.screen);
  return AwayAnswer::restart;
}

void sayLastWords(Program& program) {
  RigLink& link = program.link;
  SerialPort& port = link.port();
  if (program.rig.transmitting && program.core.radioAway && (!port.isOpen() || port.lost())) {
    port.close();
    std::string error;
    if (!port.open(portDigitOf(program.core.portText), error)) return;
  }
  // A command the port will not take fails the link, and no box follows.
  link.clearFailure();
  (void)link.send(commands::lastWords());
}

void leaveToTheSystem(Program& program) {
  if (program.rig.transmitting) sayLastWords(program);
  program.link.port().close();
  program.link.discardInput();
  Screen& screen = program.screen;
  layout::moveToRest(screen);
  clearScreen(screen);
}

}  // namespace quindle
