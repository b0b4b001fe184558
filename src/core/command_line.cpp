/*
 * Turns the command line and two terminal flags into either an EarlyExit, which holds the texts
 * and the status to end with, or nothing, which lets the run go on. One loop takes the words from
 * left to right and returns at the first one that settles the answer. The terminal test comes
 * after the loop, so a bad word is reported even where no terminal is present. The code here
 * prints nothing itself: the caller gets the texts and must write them out.
 */
#include "core/command_line.h"

#include "quindle_version.h"

namespace quindle {
namespace {

// The option list is kept in step by hand with the branches of settleCommandLine. The tests hold
// each line to 79 characters, want a line end after the last one and look for several of the file
// and option names.
constexpr const char* kUsage =
    "usage: quindle [--listen [ADDRESS:]PORT] [--trace FILE] [--reconnect]\n"
    "       quindle --check\n"
    "       quindle --help | --version\n"
    "\n"
    "Quindle controls a Kenwood TS-440S transceiver through its serial interface\n"
    "from a full-screen terminal of at least 80 x 25 characters.\n"
    "\n"
    "It works in the current directory, which must hold:\n"
    "  quindle.def   the configuration, 21 bytes: port digit, memory file name,\n"
    "                shell program, colours, display type, transmit control\n"
    "  NAME.MRY      the memory file that quindle.def names, 1870 bytes\n"
    "  scanmems.def  the scan groups and ranges (made when the scan menu opens)\n"
    "\n"
    "Port digit n opens COMn in the current directory, normally a symbolic link to\n"
    "the serial adapter's stable name (ln -s /dev/serial/by-id/usb-... COM1);\n"
    "without that link it opens /dev/ttyS0 for 1, /dev/ttyS1 for 2 and so on.\n"
    "\n"
    "  --listen [ADDRESS:]PORT\n"
    "             serve the rig-control protocol of Hamlib's rigctld on TCP PORT,\n"
    "             at ADDRESS (default 127.0.0.1), so that logging and digital-mode\n"
    "             programs set to Hamlib's \"NET rigctl\" model follow the radio\n"
    "  --trace FILE\n"
    "             write every byte sent to and received from the radio to FILE,\n"
    "             with the time since the start, line by line as it goes\n"
    "  --reconnect\n"
    "             for a station nobody watches: when the radio stops answering or\n"
    "             its port goes away, try again every 2 seconds until it is back,\n"
    "             and go on to the main screen without waiting for a key\n"
    "  --check    first contact: open the port as quindle does and ask the set\n"
    "             ID;, if; and IF; (questions that change nothing on it), print\n"
    "             what came back line by line and a verdict; exit status 0 when\n"
    "             the set answered as a TS-440S does, 1 otherwise\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The manual: man quindle. Memory files to and from CSV: quindle-mry.\n";

// What was wrong, and where to look for what is right.
EarlyExit usageError(const std::string& problem) {
  // `problem` comes without a line end, since the pointer to --help is joined on here. Standard
  // output stays empty.
  return EarlyExit{kExitUsage, "",
                   "quindle: " + problem + "\nTry 'quindle --help' for more information.\n"};
}

// An argument as it may be quoted in a message: control characters are
// shown as '?', so that a message never sends the terminal a sequence.
std::string printable(const std::string& text) {
  // The cut comes first and counts bytes: an argument of 61 bytes shows its first 60 and then
  // "...".
  std::string shown = text.substr(0, 60);
  for (char& c : shown) {
    // The cast matters where char is signed: byte 0xE9 would be negative there, count as less than
    // 0x20 and turn into '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  // Replacing characters keeps the length, so a difference in size can only come from the cut.
  return text.size() > shown.size() ? shown + "..." : shown;
}

}  // namespace

std::string quindleUsage() {
  return kUsage;
}

std::string quindleVersionText() {
  return std::string("quindle ") + kQuindleVersion + "\n";
}

// Options are stored as they are met, so an early exit can leave `options` partly filled: look at
// the result before using them. Fields are set but not cleared, so pass a fresh RunOptions.
std::optional<EarlyExit> settleCommandLine(const std::vector<std::string>& arguments,
                                           bool inputIsTerminal, bool outputIsTerminal,
                                           RunOptions* options) {
  // After "--" each word falls through to the last branch, which refuses it: "-- --help" reports
  // an unexpected argument, while "--" alone is accepted.
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A prefix test: with position 0, rfind looks at the start of the word only.
    const bool listenWithValue = argument.rfind("--listen=", 0) == 0;
    const bool traceWithValue = argument.rfind("--trace=", 0) == 0;
    if (!optionsEnded && (argument == "--trace" || traceWithValue)) {
      if (!traceWithValue && i + 1 == arguments.size()) {
        return usageError("option '--trace' needs a FILE");
      }
      // 8 is the length of "--trace=". Without the equals sign the next word is taken whatever it
      // looks like, and ++i keeps the loop from reading it again as an option.
      const std::string value = traceWithValue ? argument.substr(8) : arguments[++i];
      // Catches "--trace=" as well as "--trace" followed by an empty word.
      if (value.empty()) return usageError("option '--trace' needs a FILE");
      if (options != nullptr) options->trace = value;
    } else if (!optionsEnded && (argument == "--listen" || listenWithValue)) {
      if (!listenWithValue && i + 1 == arguments.size()) {
        return usageError("option '--listen' needs [ADDRESS:]PORT");
      }
      const std::string value = listenWithValue ? argument.substr(9) : arguments[++i];
      // Parsed before anything is stored, so in "--listen --help" the second word is judged as an
      // address and gives a usage error, not the help text.
      const std::optional<ListenAddress> address = parseListenAddress(value);
      if (!address) {
        return usageError(
            "--listen wants [ADDRESS:]PORT, PORT 1-65535 and ADDRESS numeric "
            "(127.0.0.1, [::1]), not '" +
            printable(value) + "'");
      }
      if (options != nullptr) options->listen = address;
    } else if (!optionsEnded && argument == "--reconnect") {
      if (options != nullptr) options->reconnect = true;
    } else if (!optionsEnded && argument == "--check") {
      // The size counts the words before --check too, so "--trace t --check" is refused although
      // the trace was read without complaint.
      if (arguments.size() > 1) return usageError("--check takes no other argument");
      if (options != nullptr) options->check = true;
      return std::nullopt;  // no terminal needed
    } else if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded &&
               (argument == "--help" || argument == "-h" || argument == "--version")) {
      // Only words after it are refused; valid options before it are fine, as in "--listen 4532
      // --help".
      if (i + 1 < arguments.size()) {
        return usageError("unexpected '" + printable(arguments[i + 1]) + "' after " + argument);
      }
      return EarlyExit{kExitHelp, argument == "--version" ? quindleVersionText() : kUsage, ""};
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      // The size test above leaves a lone "-" to the next branch. "--reconnect=yes" ends here,
      // because --reconnect is compared as a whole word.
      return usageError("unknown option '" + printable(argument) + "'");
    } else {
      return usageError("unexpected argument '" + printable(argument) +
                        "' (the program reads quindle.def in the current directory)");
    }
  }
  // Only a command line without mistakes gets this far, and --check has already returned.
  if (!inputIsTerminal || !outputIsTerminal) {
    const char* which = !inputIsTerminal && !outputIsTerminal ? "standard input and output are"
                        : !inputIsTerminal                    ? "standard input is"
                                                              : "standard output is";
    return EarlyExit{kExitNotATerminal, "",
                     std::string("quindle: ") + which +
                         " not a terminal; run it in a terminal of at least 80 x 25\n"};
  }
  return std::nullopt;
}

}  // namespace quindle
