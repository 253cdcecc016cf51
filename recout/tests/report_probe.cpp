// Writes a four-record report: a text with a tab and trailing blanks, a
// blank record, three free-form reals, and a laid-out row. The second
// argument, when given, changes how the run ends:
//   no-close     returns from main without close_report
//   after-close  writes one more record after close_report
//   throw        ends with an uncaught exception from write_laid_out
//   many         writes 100 more rows first, more than the file buffer
//   no-start     never calls start (so the destination is asked for) and
//                returns without close_report
//   close-first  calls close_report before the first record
//   fault        stops with an arithmetic fault after the records
//   printf       first prints "user output" with printf, as a program of the
//                library's user may; printf-fault stops with a fault too
//   threads      then four threads write 10000 records "thread K N" each
//   fork         forks after the records; the child ends through exit
//   fork-record  forks after the records; the child writes one more
//   no-stderr    closes standard error first, then stops with a fault
#include <recout/recout.hpp>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

int main(int argc, char** argv) {
  const std::string_view ending = argc > 2 ? argv[2] : "";
#if defined(_WIN32)
  if (ending == "no-stderr") _close(2);
#else
  if (ending == "no-stderr") close(2);
#endif
  if (ending != "no-start") recout::start(argc, argv);
  if (ending == "close-first") recout::close_report();
  if (ending.substr(0, 6) == "printf") std::printf("user output\n");
  constexpr recout::layout row{recout::blanks(10), recout::fixed(7, 3), recout::blanks(6),
                               recout::fixed(10, 6), recout::blanks(6), recout::fixed(10, 6)};
  if (ending == "many") {
    for (int k = 0; k < 100; ++k) recout::write_free_form({static_cast<float>(k)});
  }
  recout::write_free_form({"probe\treport  "});
  recout::write_free_form({});
  recout::write_free_form({0.0F, 1.0F, -2.25F});
  recout::write_laid_out(row, {0.01F, 0.0123456F, -1.5F});
  if (ending == "threads") {
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
      threads.emplace_back([k] {
        for (int n = 0; n < 10000; ++n) recout::write_free_form({"thread", static_cast<float>(k), static_cast<float>(n)});
      });
    }
    for (std::thread& t : threads) t.join();
  }
#if !defined(_WIN32)
  if (ending == "fork" || ending == "fork-record") {
    const pid_t child = fork();
    if (child == 0) {
      if (ending == "fork-record") recout::write_free_form({"from the child"});
      std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::printf("child %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
#endif
  if (ending == "no-close" || ending == "no-start") return 0;
  if (ending == "fault" || ending == "printf-fault" || ending == "no-stderr") {
    recout::stop_on_fault(recout::fault::divide_by_zero);
  }
  if (ending == "throw") recout::write_laid_out(row, {1.0F});
  recout::close_report();
  if (ending == "after-close") recout::write_free_form({"too late"});
  return 0;
}
