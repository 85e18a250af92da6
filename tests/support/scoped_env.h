// Environment variables of a test's own while it runs: each Set
// keeps the variable's value before it, and the destructor puts every one
// back as it was.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) Put(it->first.c_str(), it->second);
  }

  // `value` nullptr unsets the variable.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    kept_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Put(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

 private:
  static void Put(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name, value ? value->c_str() : "");  // "" removes it
#else
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
#endif
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

}  // namespace testing_support
