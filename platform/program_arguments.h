#pragma once
// A command-line program's arguments in UTF-8, the encoding of every path the program hands on.

#include <string>
#include <vector>

namespace kemlog::platform {

// The arguments after the program's name. posix: argv as it is. Windows: read again from the wide
// command line (argv holds them in the ANSI code page, which cannot spell every name), and the
// console set to show UTF-8 output.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace kemlog::platform
