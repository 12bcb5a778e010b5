#include "net/ExceptionASO.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

std::string TypeNameOf(const std::exception& exception) {
  const char* mangled = typeid(exception).name();
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : mangled;
  std::free(readable);  // NOLINT(cppcoreguidelines-no-malloc): the demangler's own allocation
  return name;
}

// Errors nest only so deep before their root cause is left out.
constexpr int kMaxCauses = 32;

void Fill(ASObject& out, const std::exception& exception, int depth) {
  out.Set("code", platform::Value("Server.Processing"));
  out.Set("level", platform::Value("error"));
  out.Set("description", platform::Value(exception.what()));
  out.Set("details", platform::Value(""));
  out.Set("type", platform::Value(TypeNameOf(exception)));
  if (depth >= kMaxCauses) return;
  const auto* nested = dynamic_cast<const std::nested_exception*>(&exception);
  if (!nested || !nested->nested_ptr()) return;
  try {
    nested->rethrow_nested();
  } catch (const std::exception& cause) {
    auto root = std::make_shared<ASObject>();
    Fill(*root, cause, depth + 1);
    out.Set("rootcause", platform::Value(root));
  } catch (...) {
    // A cause that is no std::exception has nothing to tell.
  }
}

}  // namespace

ExceptionASO::ExceptionASO(const std::string& message) {
  Set("code", platform::Value("Server.Processing"));
  Set("level", platform::Value("error"));
  Set("description", platform::Value(message));
}

ExceptionASO::ExceptionASO(const std::exception& exception) { Fill(*this, exception, 0); }
