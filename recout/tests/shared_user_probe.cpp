// Runs the report of the shared library shared_user.cpp, to the destination
// its argument names.
extern "C" void write_user_report(const char* destination);

int main(int argc, char** argv) {
  write_user_report(argc > 1 ? argv[1] : "");
  return 0;
}
