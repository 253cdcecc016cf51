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
//   alarm-exits     main writes records " record 1 2 K" (K from 1) until
//                   SIGALRM, whose handler calls exit(3) on its own thread,
//                   mostly inside a record
//   signal-exits    SIGUSR1's handler calls exit(3); the third argument says
//                   what main writes: free-form (1000 records " record 1 2
//                   K"), long (20 laid-out records of 1500 bytes), longest
//                   (10 of 2112 bytes, the longest record) or closing (four
//                   short records, then close_report); a preloaded shim
//                   raises the signal inside a write
//   signal-writes   the same, but the handler writes a record
//   signal-forks    the same, but the handler forks
//   exit-while-writing  a worker writes records " worker K" while main
//                   calls exit(0); an atexit handler registered before start
//                   gives the worker time after the report's close
//   exit-joins-writer   the same, but the atexit handler waits for the
//                   worker to end, as a static thread pool's destructor
//                   does, and the worker writes without end
//   exit-then-record    an atexit handler registered before start writes a
//                   record after the report's close
//   exit-then-fork  an atexit handler registered before start forks after
//                   the report's close; the child writes a record, and the
//                   parent ends with the child's status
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

#if !defined(_WIN32)
// Records " record 1 2 K", K from 1; `count` of them, or without end.
void write_numbered(long count) {
  for (long k = 1; count < 0 || k <= count; ++k) {
    recout::write_free_form({"record", 1.0F, 2.0F, static_cast<float>(k)});
  }
}

// What main writes while a shim raises SIGUSR1 inside one of its writes.
void write_form(std::string_view form) {
  if (form == "free-form") write_numbered(1000);
  if (form == "long") {
    // 1 + 11 * 132 + 47 = 1500 columns.
    constexpr recout::layout fields{recout::blanks(1),       recout::fixed(132, 2), recout::fixed(132, 2),
                                    recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2),
                                    recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2),
                                    recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2),
                                    recout::fixed(47, 2)};
    for (int k = 1; k <= 20; ++k) {
      const float v = static_cast<float>(k);
      recout::write_laid_out(fields, {v, v, v, v, v, v, v, v, v, v, v, v});
    }
  }
  if (form == "longest") {
    constexpr recout::layout fields{
        recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2),
        recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2),
        recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2),
        recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2), recout::fixed(132, 2)};
    for (int k = 1; k <= 10; ++k) {
      const float v = static_cast<float>(k);
      recout::write_laid_out(fields, {v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v});
    }
  }
  if (form == "closing") {
    write_numbered(4);
    recout::close_report();
  }
}
#endif

void pause_a_little() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

// A text that wraps: 100 bytes do not fit in a record's 79 columns.
const std::string wrapping(100, 'w');

}  // namespace

int main(int argc, char** argv) {
  const std::string_view destination = argc > 1 ? argv[1] : "-";
  const std::string_view way = argc > 2 ? argv[2] : "";
  // Registered before start, so that they run after the library's own.
  if (way == "exit-while-writing") {
    std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
  }
  static std::thread joined_writer;
  if (way == "exit-joins-writer") std::atexit([] { joined_writer.join(); });
  if (way == "exit-then-record") std::atexit([] { recout::write_free_form({"too late"}); });
#if !defined(_WIN32)
  if (way == "exit-then-fork") {
    std::atexit([] {
      const pid_t child = fork();
      if (child == 0) {
        recout::write_free_form({"the child's, too late"});
        std::_Exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
    });
  }
#endif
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
    soon.it_value.tv_usec = 20000;
    setitimer(ITIMER_REAL, &soon, nullptr);
    write_numbered(-1);
  }
  if (way == "signal-exits" || way == "signal-writes" || way == "signal-forks") {
    if (way == "signal-exits") std::signal(SIGUSR1, [](int) { std::exit(3); });
    if (way == "signal-writes") std::signal(SIGUSR1, [](int) { recout::write_free_form({"from the handler"}); });
    if (way == "signal-forks") {
      std::signal(SIGUSR1, [](int) {
        if (fork() == 0) _exit(0);
      });
    }
    write_form(argc > 3 ? argv[3] : "free-form");
    return 0;
  }
#endif
  if (way == "exit-while-writing") {
    static std::atomic<long> written{0};
    std::thread([] {
      for (long k = 1;; ++k) {
        recout::write_free_form({"worker", static_cast<float>(k)});
        written = k;
      }
    }).detach();
    while (written < 100) std::this_thread::yield();
    std::exit(0);
  }
  if (way == "exit-joins-writer") {
    static std::atomic<long> written{0};
    joined_writer = std::thread([] {
      for (long k = 1;; ++k) {
        recout::write_free_form({"worker", static_cast<float>(k)});
        written = k;
      }
    });
    while (written < 100) std::this_thread::yield();
    std::exit(0);
  }
  if (way == "exit-then-record" || way == "exit-then-fork") {
    recout::write_free_form({"main's"});
    std::exit(0);
  }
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
