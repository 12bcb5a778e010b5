#include <memory>

#include "net/ByteArray.h"
#include "net/NDataPack.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareNDataPack(platform::ClassRegistry& registry) {
  platform::ClassBuilder<NDataPack>()
      .Constructor([](std::int64_t msgType, std::int64_t msgResult, const platform::Value& msgBody) {
        return NDataPack::Make(msgType, msgResult, msgBody);
      })
      .Method("parse", [](NDataPack& self, const platform::ValueList& args) { self.parse(args); })
      .Method("parse", [](NDataPack& self, std::uint16_t msgType, std::uint16_t msgResult, const std::shared_ptr<ByteArray>& msgBody) {
        self.parse(msgType, msgResult, msgBody);
      })
      .Method("generate", &NDataPack::generate)
      .Method("tostring", &NDataPack::tostring)
      .Method("type", &NDataPack::type)
      .Method("result", &NDataPack::result)
      .Method("body", &NDataPack::body)
      .Method("infostr", &NDataPack::infostr)
      .Register(registry);
}

}  // namespace Lbind
