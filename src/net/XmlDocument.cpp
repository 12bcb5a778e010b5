#include "net/XmlDocument.h"

#include <pugixml.hpp>

#include "net/AmfxException.h"

std::shared_ptr<XmlDocument> XmlDocument::Parse(std::string text) {
  if (!text.empty()) {
    pugi::xml_document document;
    // Entities and doctypes are not expanded: the parser knows no DTD.
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
      throw AmfxException(std::string("XML text does not parse: ") + parsed.description() + " at offset " +
                          std::to_string(parsed.offset));
    }
  }
  return std::shared_ptr<XmlDocument>(new XmlDocument(std::move(text)));
}
