#pragma once

// The failure kinds a calculation can end with. Each carries the text that
// the error box shows (after ErrorBoxText); nothing else is attached.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace runtime {

class Failure : public std::exception {
 public:
  explicit Failure(std::string message)
      : message_(std::make_shared<const std::string>(std::move(message))) {}

  // The whole message. It quotes the text that failed, which may hold any
  // character, NUL included; what() gives it as a C string, cut at the
  // first NUL, so the message is read only from here.
  const std::string& Message() const noexcept { return *message_; }
  const char* what() const noexcept override { return message_->c_str(); }

 private:
  // Shared, so that copying a failure (as throwing does) cannot throw.
  std::shared_ptr<const std::string> message_;
};

// A text that is not a number of the expected kind.
class EConvertError : public Failure {
 public:
  using Failure::Failure;
};

// The floating-point failures: the arithmetic (extended.h) throws these
// where a result would be an infinity or a NaN.
class EMathError : public Failure {
 public:
  using Failure::Failure;
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("0 による浮動小数点数除算") {}
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("不正な浮動小数点数演算命令") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("浮動小数点数のオーバーフロー") {}
};

// "'<text>' は数値ではありません": the count is not a whole number.
EConvertError NotAnInteger(std::string_view text);

// "'<text>' は浮動小数点数ではありません": a cell is not a number.
EConvertError NotAFloat(std::string_view text);

// The text of the error box for a failure message: a full stop is added when
// the message's last character sorts after "." byte by byte. The message is
// taken whole, whatever characters it holds.
std::string ErrorBoxText(std::string_view message);

}  // namespace runtime
