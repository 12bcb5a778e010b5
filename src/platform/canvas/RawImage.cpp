/*
 * Paints the image by handing itself to the painter's raw image routine.
 */
#include "platform/canvas/RawImage.h"

#include "platform/canvas/CanvasPainter.h"

namespace platform {

void RawImage::Paint(CanvasPainter& painter) const { painter.DrawRawImage(*this); }

}  // namespace platform
