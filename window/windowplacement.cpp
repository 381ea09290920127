#include "window/windowplacement.h"

#include <algorithm>

namespace {

// The start of a span of length inside [areaStart, areaStart + areaLength),
// as near to wanted as that allows; areaStart when it is longer than the area.
int fittedStart(int wanted, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(wanted, areaStart + areaLength - length));
}

} // namespace

WindowPlacement placementWithin(const WindowPlacement &designed, const QSize &minimum,
                                const QMargins &frame, const QRect &area)
{
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize size = designed.size.boundedTo(area.size() - frameSize).expandedTo(minimum);
    const QSize outer = size + frameSize;
    return {QPoint(fittedStart(designed.position.x(), outer.width(), area.x(), area.width()),
                   fittedStart(designed.position.y(), outer.height(), area.y(), area.height())),
            size};
}
