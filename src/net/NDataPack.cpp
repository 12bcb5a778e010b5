#include "net/NDataPack.h"

NDataPack::NDataPack(std::int16_t msgType, std::int16_t msgResult, const platform::Value& /*msgBody*/)
    : _result(msgResult), _type(msgType) {}
