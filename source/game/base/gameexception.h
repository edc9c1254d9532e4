// The exceptions of the game model. They are objects, raised with Throw(object) and caught as the
// platform's Exception, whose Message() is the object's ToString:
//
//   Throw(TArgumentException::Create(u"targetID", IntToText(targetGroup), u""));
//   ...
//   catch (const Exception& e) {
//     if (auto argument = e.Payload().As<TArgumentException>()) ...   // or just e.Message()
//   }
#pragma once

#include <memory>

#include "Qelt/platform/object.h"

class TZVRException : public TObject {
  ZEVRA_TYPE(TZVRException, TObject)

  String message;

  // The type's text when there is no message.
  virtual String GetDefaultMessage() const { return u"Undefined TZVRException!"; }
  // message, else the default message.
  String ToString() const override;
};

class TArgumentException : public TZVRException {
  ZEVRA_TYPE(TArgumentException, TZVRException)

  String argument;
  String value;

  static std::shared_ptr<TArgumentException> Create(StringView argument, StringView value,
                                                    StringView message);
  String GetDefaultMessage() const override { return u"An argument is not valid."; }
  // Names the argument, and its value when there is one; the base's text without an argument.
  String ToString() const override;
};

class TNullObjectExceptionExt : public TZVRException {
  ZEVRA_TYPE(TNullObjectExceptionExt, TZVRException)

  static std::shared_ptr<TNullObjectExceptionExt> Create(StringView message);
};

void InitModuleGameException();
