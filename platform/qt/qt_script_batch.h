#pragma once
// Many script calls handed to a page as one script, each still run on its own.

#include <string>
#include <vector>

namespace kemlog::platform::qt {

// One script that runs `calls` in order in the page's global scope, each as its own script: an
// exception or a syntax error in one is dropped and the next still runs. The page must allow eval.
std::string ScriptBatch(const std::vector<std::string>& calls);

}  // namespace kemlog::platform::qt
