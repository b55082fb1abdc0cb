// Runs a program and reports its peak resident memory.
//
// Usage: peak_memory [-v KILOBYTES] PROGRAM ARGS...
// Prints "peak_kb N exit E" (E is 128 + the signal when one ended it) on
// standard error; -v limits the program's address space first.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  int first = 1;
  long limit_kb = 0;
  if (argc > 2 && std::strcmp(argv[1], "-v") == 0) {
    limit_kb = std::atol(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [-v KILOBYTES] PROGRAM ARGS...\n", argv[0]);
    return 2;
  }
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    if (limit_kb > 0) {
      rlimit limit{static_cast<rlim_t>(limit_kb) * 1024, static_cast<rlim_t>(limit_kb) * 1024};
      setrlimit(RLIMIT_AS, &limit);
    }
    execv(argv[first], argv + first);
    _exit(127);
  }
  int status = 0;
  rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return 2;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::fprintf(stderr, "peak_kb %ld exit %d\n", usage.ru_maxrss, code);
  return 0;
}
