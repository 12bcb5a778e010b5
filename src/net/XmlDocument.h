#pragma once

#include <memory>
#include <string>

#include "platform/runtime/HostObject.h"

// An XML document decoded from an AMF3 value: checked to be well-formed when
// it is made, and kept as its text.
class XmlDocument : public platform::HostObject {
  PLATFORM_CLASS("XmlDocument")

 public:
  // The document of text; the empty text gives an empty document. Text that
  // is not well-formed XML is an AmfxException.
  static std::shared_ptr<XmlDocument> Parse(std::string text);

  const std::string& OuterXml() const { return text_; }
  std::string ToString() const override { return text_; }

 private:
  explicit XmlDocument(std::string text) : text_(std::move(text)) {}

  std::string text_;
};
