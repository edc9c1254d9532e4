/*
 * Wraps a text or an object in a Value and throws it, with the UTF-8 message made at construction
 * so that what() only returns a pointer.
 */
#include "Qelt/platform/exception.h"

#include "Qelt/platform/containers.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

// Reads the member, not the moved-from parameter; payload_ is declared, hence initialised, before
// utf8_.
Exception::Exception(Value payload) : payload_(std::move(payload)), utf8_(ToUtf8(payload_.ToString())) {}

void Throw(String message) { throw Exception(Value(std::move(message))); }

void Throw(ObjectPtr object) { throw Exception(Value(std::move(object))); }

std::shared_ptr<TRuntimeException> TRuntimeException::Create(StringView error) {
  auto exception = std::make_shared<TRuntimeException>();
  exception->error = String(error);
  return exception;
}

void InitModuleException() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  RegisterType<TRuntimeException>()
      .Field(u"error", &TRuntimeException::error)
      .Method(u"ToString", &TRuntimeException::ToString)
      .Function(u"Create", &TRuntimeException::Create);
}
