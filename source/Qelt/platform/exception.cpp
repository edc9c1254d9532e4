#include "Qelt/platform/exception.h"

Exception::Exception(Value payload) : payload_(std::move(payload)), utf8_(ToUtf8(payload_.ToString())) {}

void Throw(String message) { throw Exception(Value(std::move(message))); }

void Throw(ObjectPtr object) { throw Exception(Value(std::move(object))); }
