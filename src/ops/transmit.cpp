// PgDn: the set switched between receive and transmit, when the
// configuration lets the program key the transmitter (transmit control 2).
#include "ops/operation.h"
#include "ops/operations.h"
#include "program/program.h"

namespace quindle {
namespace {

// The configuration's transmit control that lets PgDn key the transmitter.
constexpr const char* kTransmitAllowed = "2";

}  // namespace

Next toggleTransmit(Program& program) {
  if (program.core.transmitControl != kTransmitAllowed) return Next::stay;
  return switchTransmit(program, !program.rig.transmitting);
}

Next switchTransmit(Program& program, bool transmit, bool confirmed) {
  RigStatus& rig = program.rig;
  // Upper case, as the set's own documentation writes them; no reply comes.
  const std::string command = transmit ? commands::transmit() : commands::receive(true);
  RigLink& link = program.link;
  if (!(confirmed ? link.sendConfirmed(command) : link.send(command))) {
    return stayUnlessLinkFailed(program);
  }
  // The panels show the new state at once; the next report corrects them if
  // the set did not follow. A report that came before the command would
  // say the state before it, and the keys would follow it: it is dropped.
  link.forgetReportSetAside();
  rig.transmitting = transmit;
  ++rig.transmitSwitches;
  KeepDrawingState keep(program.screen);  // a sweep may be drawing meanwhile
  drawReceiveTransmit(program.screen, rig, program.panels);
  return Next::stay;
}

}  // namespace quindle
