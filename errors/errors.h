// The errors the operator can meet. Every one carries the message shown to the
// operator as what(); nothing below the event loop catches them.
//
//   try { ParseInt("abc"); }
//   catch (const ConvertError& e) { e.what(); }  // "'abc' is not a valid integer value"
#pragma once

#include <stdexcept>
#include <string>

namespace diz {

// Base of every error the program raises on purpose. message() is the whole
// text, also where it holds a NUL byte (what() stops there).
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message), message_(message) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// A text that does not convert to a number.
class ConvertError : public Error {
 public:
  using Error::Error;
};

// The three floating-point conditions of the engine model and of the real reader.
class FloatError : public Error {
 public:
  using Error::Error;
};

class ZeroDivideError : public FloatError {
 public:
  ZeroDivideError() : FloatError("Floating point division by zero") {}
};

class InvalidOpError : public FloatError {
 public:
  InvalidOpError() : FloatError("Invalid floating point operation") {}
};

class OverflowError : public FloatError {
 public:
  OverflowError() : FloatError("Floating point overflow") {}
};

// A failed file operation: which file, what was being done, and the system's reason.
// what() reads "DVI.Tex: write: No space left on device".
class IoError : public Error {
 public:
  IoError(std::string file, std::string operation, std::string reason)
      : Error(file + ": " + operation + ": " + reason),
        file_(std::move(file)),
        operation_(std::move(operation)),
        reason_(std::move(reason)) {}

  const std::string& file() const { return file_; }
  const std::string& operation() const { return operation_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string operation_;
  std::string reason_;
};

}  // namespace diz
