// Sets $TZ for the lifetime of a test object and puts back what was there.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class TzSetting {
 public:
  explicit TzSetting(const std::string& value) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", value.c_str(), 1);
  }
  ~TzSetting() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }
  TzSetting(const TzSetting&) = delete;
  TzSetting& operator=(const TzSetting&) = delete;

 private:
  std::optional<std::string> old_;
};
