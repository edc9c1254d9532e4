/*
 * Composes the texts of the exception objects and enters their types in the reflection. Create
 * fills a new object for the caller to throw, and the text is put together only when ToString is
 * called, so it follows the fields as they are at that moment.
 */
#include "game/base/gameexception.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

String TZVRException::ToString() const { return message.empty() ? GetDefaultMessage() : message; }

std::shared_ptr<TArgumentException> TArgumentException::Create(StringView argument, StringView value,
                                                               StringView message) {
  auto exception = std::make_shared<TArgumentException>();
  exception->argument = argument;
  exception->value = value;
  exception->message = message;
  return exception;
}

// The argument name picks the form; once it is set, message is not part of the text. With argument
// "targetID" and value "7" it reads: The argument 'targetID' with value '7' is not valid. With an
// empty value the middle part is left out.
String TArgumentException::ToString() const {
  if (argument.empty()) return TZVRException::ToString();
  if (value.empty()) return u"The argument '" + argument + u"' is not valid.";
  return u"The argument '" + argument + u"' with value '" + value + u"' is not valid.";
}

std::shared_ptr<TNullObjectExceptionExt> TNullObjectExceptionExt::Create(StringView message) {
  auto exception = std::make_shared<TNullObjectExceptionExt>();
  exception->message = message;
  return exception;
}

void InitModuleGameException() {
  ZEVRA_INIT_ONCE();
  RegisterType<TZVRException>()
      .Field(u"message", &TZVRException::message)
      .Method(u"GetDefaultMessage", &TZVRException::GetDefaultMessage)
      .Method(u"ToString", &TZVRException::ToString);
  RegisterType<TArgumentException>()
      .Field(u"argument", &TArgumentException::argument)
      .Field(u"value", &TArgumentException::value)
      .Method(u"GetDefaultMessage", &TArgumentException::GetDefaultMessage)
      .Method(u"ToString", &TArgumentException::ToString)
      .Function(u"Create", &TArgumentException::Create);
  RegisterType<TNullObjectExceptionExt>().Function(u"Create", &TNullObjectExceptionExt::Create);
}
