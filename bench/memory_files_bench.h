#pragma once

namespace quindle::bench {

// Runs the real program in tmux against ts440sim paced at 4800 baud and
// prints how long New As (110 memory reads) and Open (110 memory writes)
// take beside the time their characters need on the line. False when it
// cannot run.
bool benchmarkMemoryFiles();

}  // namespace quindle::bench
