// kemlog: KEM LOG on Linux, in a window of Qt 6 Widgets.

#include <cstdio>
#include <string>
#include <vector>

#include "app/program_main.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_ui.h"

// Exits with 0 after --help (usage on stdout) and 2 for a bad command line (usage and the problem
// on stderr); otherwise returns RunProgram's code.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string problem;
  const std::optional<kemlog::app::ProgramOptions> options = kemlog::app::ParseProgramOptions(args, problem);
  if (!options || options->help) {
    std::fputs(kemlog::app::ProgramUsage("kemlog").c_str(), options ? stdout : stderr);
    if (!options) std::fprintf(stderr, "\nkemlog: %s\n", problem.c_str());
    return options ? 0 : 2;
  }
  // Qt starts only after parsing has succeeded.
  kemlog::platform::qt::QtApplication application(argc, argv);
  kemlog::platform::qt::QtUi ui;
  return kemlog::app::RunProgram(ui, *options);
}
