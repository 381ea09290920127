#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window opens: the top-left of its frame and the size inside it,
// as QWidget::move() and QWidget::resize() take them.
struct WindowPlacement
{
    QPoint position;
    QSize size;

    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

// A window designed at designed.position with designed.size, framed by frame,
// opening in area (a screen's available part): as designed when it fits;
// else narrower or lower, down to minimum, and moved just far enough to lie
// inside area. A window whose minimum is larger than area starts at area's
// top-left corner, so its menu and title stay reachable.
WindowPlacement placementWithin(const WindowPlacement &designed, const QSize &minimum,
                                const QMargins &frame, const QRect &area);
