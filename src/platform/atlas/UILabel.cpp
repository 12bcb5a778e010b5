/*
 * Works both results out afresh on each call, so field changes need no refresh.
 */
#include "platform/atlas/UILabel.h"

namespace platform {

std::string UILabel::processedText() const { return font ? font->WrapText(text, lineWidth, maxLineCount) : text; }

Vector2 UILabel::printedSize() const { return font ? font->CalculatePrintedSize(processedText()) : Vector2{}; }

}  // namespace platform
