#pragma once

#include <exception>
#include <string>

#include "net/ASObject.h"

// The AMF3 form of an error: an anonymous object with "code"
// ("Server.Processing"), "level" ("error") and "description". Made from an
// exception it also carries "details" (empty: there is no stack trace to
// give), "type" (the exception's type) and, for a nested exception,
// "rootcause", the form of the exception it wraps.
class ExceptionASO : public ASObject {
  PLATFORM_CLASS("ExceptionASO")

 public:
  explicit ExceptionASO(const std::string& message);
  explicit ExceptionASO(const std::exception& exception);
};
