/*
 * Answers system questions from fields a test sets beforehand and appends every request to `log`,
 * and starts also to `starts`.
 */
#include "platform/headless/scripted_os.h"

namespace kemlog::platform::headless {

bool ScriptedOs::CreateNamedMutex(std::string_view name) {
  log.push_back("mutex " + std::string(name));
  // Insertion fails on a name already in the set, so a second call with the same name returns
  // false.
  return existingMutexes.insert(std::string(name)).second;
}

void ScriptedOs::InitializeComponents() {
  log.emplace_back("init");
  // componentDepth counts initializations minus uninitializations; zero means balanced calls.
  ++componentDepth;
}

void ScriptedOs::UninitializeComponents() {
  log.emplace_back("uninit");
  --componentDepth;
}

PathKind ScriptedOs::Kind(const std::string& path) {
  auto it = paths.find(path);
  return it == paths.end() ? PathKind::Missing : it->second;
}

bool ScriptedOs::StartAndWait(const StartRequest& request) {
  log.push_back("start " + request.file + "|" + request.parameters + "|" + request.folder + "|" +
                (request.hidden ? "hidden" : "normal"));
  starts.push_back(request);
  // The request is logged and kept even when it fails to start.
  return startable.count(request.file) != 0;
}

}  // namespace kemlog::platform::headless
