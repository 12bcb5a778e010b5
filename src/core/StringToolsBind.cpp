#include <span>
#include <stdexcept>

#include "core/StringTools.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/HeldTable.h"
#include "core/CoreClasses.h"

namespace Lbind {

namespace {

using platform::Value;

// Format(source, args...): the arguments after the format, or one list of them.
Value Format(std::span<const Value> args) {
  if (args.empty() || !args[0].IsText()) throw platform::ScriptError("StringTools.Format needs a format text");
  std::span<const Value> rest = args.subspan(1);
  if (rest.size() == 1) {
    if (const auto list = platform::HostList(rest[0])) return StringTools::Format(args[0].AsText(), *list);
  }
  return StringTools::Format(args[0].AsText(), rest);
}

}  // namespace

void DeclareStringTools(platform::ClassRegistry& registry) {
  platform::ClassBuilder<StringTools>()
      .StaticProperty("KXDLL", [] { return std::string(StringTools::KXDLL); })
      .Static("addReturn", &StringTools::addReturn)
      .Static("removeReturn", &StringTools::removeReturn)
      .Static("TrimAll", &StringTools::TrimAll)
      .RawStatic("Format", &Format)
      .Static("urlDecode", &StringTools::urlDecode)
      .Static("EscapeURL", &StringTools::EscapeURL)
      .Static("CutString", &StringTools::CutString)
      .Static("GetSubString", &StringTools::GetSubString)
      .Static("AddSplit", &StringTools::AddSplit)
      .Static("md5", &StringTools::md5)
      .Static("EncryptVars", &StringTools::EncryptVars)
      .Static("EncryptLoginVars", &StringTools::EncryptLoginVars)
      .Register(registry);
  // `sign` stays host-only: the scripts have no business with the native signer.
}

}  // namespace Lbind
