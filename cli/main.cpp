#include <iostream>

#include "cli/commands.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  return kemlog::cli::RunCli(kemlog::platform::ProgramArguments(argc, argv), std::cout, std::cerr);
}
