/*
 * Sorts the argument list once, in the constructor, into positional arguments, flags and option
 * values, stopping at the first error. Value and Number read the stored options afterwards.
 */
#include "cli/arguments.h"

#include <cerrno>
#include <cstdlib>

namespace kemlog::cli {

Arguments::Arguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flags) {
  for (size_t i = 0; i < args.size() && error_.empty(); ++i) {
    const std::string& arg = args[i];
    // "--" itself and anything not starting with "--" count as positional, so "-h" lands there
    // too.
    if (arg.rfind("--", 0) != 0 || arg == "--") {
      positional_.push_back(arg);
    } else if (flags.count(arg)) {
      flags_.insert(arg);
    } else if (!valueOptions.count(arg)) {
      error_ = "unknown option " + arg;
    } else if (i + 1 == args.size()) {
      error_ = "option " + arg + " needs a value";
    } else {
      // The next argument is taken as the value even if it starts with "--". A repeated option
      // keeps the last value.
      values_[arg] = args[++i];
    }
  }
}

std::optional<std::string> Arguments::Value(const std::string& option) const {
  const auto it = values_.find(option);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<int64_t> Arguments::Number(const std::string& option, int64_t fallback, int64_t max) const {
  const auto text = Value(option);
  if (!text) return fallback;
  if (text->empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text->c_str(), &end, 10);
  // end not at '\0' rejects trailing text such as "12x". errno catches values beyond long long.
  if (errno != 0 || *end != '\0' || value < 0 || value > max) return std::nullopt;
  return value;
}

}  // namespace kemlog::cli
