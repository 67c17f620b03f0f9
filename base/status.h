// The result of a core operation that can fail: success, "not found" (a
// normal answer: no such entry, no such file) or a failure that a user must
// be told about (I/O, database, damaged data), with a message for them.
#pragma once

#include <string>
#include <utility>

namespace oru {

class [[nodiscard]] Status {
 public:
  enum class Kind { kOk, kNotFound, kFailed };

  Status() = default;  // success
  static Status ok() { return {}; }
  static Status notFound(std::string message = {}) {
    return Status(Kind::kNotFound, 0, std::move(message));
  }
  // code: the failing layer's own code (errno, an SQLite code, …); 0 if none.
  static Status failed(std::string message, int code = 0) {
    return Status(Kind::kFailed, code, std::move(message));
  }

  Kind kind() const { return kind_; }
  bool isOk() const { return kind_ == Kind::kOk; }
  bool isNotFound() const { return kind_ == Kind::kNotFound; }
  bool isFailed() const { return kind_ == Kind::kFailed; }
  explicit operator bool() const { return isOk(); }
  int code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  Status(Kind kind, int code, std::string message)
      : kind_(kind), code_(code), message_(std::move(message)) {}

  Kind kind_ = Kind::kOk;
  int code_ = 0;
  std::string message_;
};

}  // namespace oru
