#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace freeimage {

class IError {
public:
  virtual ~IError() = default;
  virtual void destroy() = 0;
  virtual int32_t getCode() const = 0;
  virtual const char* getMessage() const = 0;
};

// Raised by open when no picture could be loaded; the message describes
// the source, the reader's error text the reason.
class CError : public std::exception, public IError {
public:
  CError(int32_t code, std::string message) : code(code), message(std::move(message)) {}
  const char* what() const noexcept override { return message.c_str(); }
  void destroy() override { delete this; }
  int32_t getCode() const override { return code; }
  const char* getMessage() const override { return message.c_str(); }

private:
  int32_t code;
  std::string message;
};

} // namespace freeimage
