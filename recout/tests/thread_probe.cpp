// Ends a run while records of several threads are in flight, in one of the
// ways a run can end. The first argument is the destination ("-" asks for
// it), the second the way:
//   worker-throws   a worker throws an uncaught exception while main writes
//                   records; the run ends with SIGABRT
//   blocked-throws  a worker writes until its destination blocks it; main
//                   then throws
//   blocked-exits   the same, and main calls exit(0)
//   asking-returns  a worker waits for the destination's name, which never
//                   comes; main returns 0
//   alarm-exits     main writes records until SIGALRM, whose handler calls
//                   exit(3) on its own thread, mostly inside a record
//   wrapped         one thread writes calls that wrap into two records,
//                   another single records, 20000 each; the first thread
//                   writes its first 1000 before the second starts
//   closing         a worker writes records while main closes the report
//   fork-first      forks before any record: the child writes a report of
//                   its own to child.txt, then the parent writes its own
#include <recout/recout.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#if !defined(_WIN32)
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

void write_forever() {
  for (;;) recout::write_free_form({"record", 1.0F, 2.0F, 3.0F});
}

void pause_a_little() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

// A text that wraps: 100 bytes do not fit in a record's 79 columns.
const std::string wrapping(100, 'w');

}  // namespace

int main(int argc, char** argv) {
  const std::string_view destination = argc > 1 ? argv[1] : "-";
  const std::string_view way = argc > 2 ? argv[2] : "";
  if (destination == "-") {
    char* own[] = {argv[0], nullptr};
    recout::start(1, own);
  } else {
    recout::start(argc, argv);
  }
  if (way == "worker-throws") {
    std::thread worker([] {
      pause_a_little();
      throw std::runtime_error("the worker gives up");
    });
    write_forever();
  }
  if (way == "blocked-throws" || way == "blocked-exits") {
    std::thread(write_forever).detach();
    pause_a_little();
    if (way == "blocked-exits") std::exit(0);
    throw std::runtime_error("main gives up");
  }
  if (way == "asking-returns") {
    std::thread([] { recout::write_free_form({"never written"}); }).detach();
    pause_a_little();
    return 0;
  }
#if !defined(_WIN32)
  if (way == "alarm-exits") {
    std::signal(SIGALRM, [](int) { std::exit(3); });
    itimerval soon{};
    soon.it_value.tv_usec = 200000;
    setitimer(ITIMER_REAL, &soon, nullptr);
    write_forever();
  }
#endif
  if (way == "closing") {
    // The close comes while the worker writes: after its first record,
    // however slowly the machine (an emulator, say) starts the thread.
    static std::atomic<bool> writing{false};
    std::thread worker([] {
      for (int k = 0; k < 1000000; ++k) {
        recout::write_free_form({"worker", static_cast<float>(k)});
        writing = true;
      }
    });
    while (!writing) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    recout::close_report();
    worker.join();
    return 0;
  }
#if !defined(_WIN32)
  if (way == "fork-first") {
    const pid_t child = fork();
    if (child == 0) {
      char* own[] = {argv[0], const_cast<char*>("child.txt"), nullptr};
      recout::start(2, own);
      recout::write_free_form({"the child's own"});
      recout::close_report();
      std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    recout::write_free_form({"the parent's own"});
    recout::close_report();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  }
#endif
  if (way == "wrapped") {
    // Main writes its first calls while it is the only thread, then the
    // other thread starts and both write.
    constexpr int alone = 1000;
    for (int k = 0; k < alone; ++k) recout::write_free_form({std::string_view(wrapping)});
    std::thread single([] {
      for (int k = 0; k < 20000; ++k) recout::write_free_form({"single"});
    });
    for (int k = alone; k < 20000; ++k) recout::write_free_form({std::string_view(wrapping)});
    single.join();
  }
  recout::close_report();
  return 0;
}
