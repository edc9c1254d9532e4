// The one exception type of the system: it carries a value, mostly a message text, sometimes an
// object (an exception object of the game). Operations raise only where their behaviour says so.
#pragma once

#include <exception>
#include <string>

#include "Qelt/platform/object.h"

class Exception : public std::exception {
 public:
  explicit Exception(Value payload);

  const Value& Payload() const { return payload_; }
  bool IsText() const { return payload_.IsText(); }
  // The message: the text, or the object's text form.
  String Message() const { return payload_.ToString(); }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  Value payload_;
  std::string utf8_;
};

// The runtime exception object of the platform: an error text, raised with Throw(object) so that a
// caller can tell the kind of failure by the payload's type. Its text form is the error.
class TRuntimeException : public TObject {
  ZEVRA_TYPE(TRuntimeException, TObject)

  String error;

  static std::shared_ptr<TRuntimeException> Create(StringView error);
  String ToString() const override { return error; }
};

// Raises an exception carrying the message text.
[[noreturn]] void Throw(String message);
// Raises an exception carrying the object.
[[noreturn]] void Throw(ObjectPtr object);

void InitModuleException();
