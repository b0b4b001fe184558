// quindle_exitprobe PROGRAM [ARGUMENT...]: runs the program and prints how it
// ended, "signal=N" for a death by signal N or "exit=N" for an exit status,
// with no line end. Ctrl-C and Ctrl-\ are the program's meanwhile, as when a
// shell runs it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: quindle_exitprobe PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFSIGNALED(status)) {
    std::printf("signal=%d", WTERMSIG(status));
  } else {
    std::printf("exit=%d", WEXITSTATUS(status));
  }
  return 0;
}
