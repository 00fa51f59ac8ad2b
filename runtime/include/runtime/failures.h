#pragma once

// The failure kinds a calculation can end with. Each carries the text that
// the error box shows (after ErrorBoxText); nothing else is attached.

#include <stdexcept>
#include <string>
#include <string_view>

namespace runtime {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a number of the expected kind.
class EConvertError : public Failure {
 public:
  using Failure::Failure;
};

// The floating-point failures: the environment raises these instead of
// producing infinities or NaNs.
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
// the message's last character sorts after "." byte by byte.
std::string ErrorBoxText(std::string_view message);

}  // namespace runtime
