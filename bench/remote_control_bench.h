#pragma once

namespace quindle::bench {

// Runs the real program with its rig-control port against ts440sim paced
// at 4800 baud and prints the median time of 200 frequency reads and of 20
// back-to-back frequency sets over one connection, each set beside the line
// time of what it makes the program exchange. False when it cannot run.
bool benchmarkRemoteControl();

}  // namespace quindle::bench
