#pragma once

namespace quindle::bench {

// Runs the real program on a pseudo-terminal against ts440sim paced at 4800
// baud and prints its idle CPU use, the bytes per clock tick, the time from
// the radio's report to the updated panels and the frequency sweep's steps
// per second beside the line's limit. False when it cannot run.
bool benchmarkProgram(int idleSeconds);

}  // namespace quindle::bench
