#pragma once

#include <QRect>
#include <QSize>

// Drawing a window smaller than it was designed for: positions, sizes and
// fonts together, so nothing is cut off or overlaps.
namespace zoom {

// The smallest client area the main window is drawn for at its design size. A
// smaller one (a small screen with large desktop text or a scale factor) is
// laid out as this size or larger and drawn zoomed down to fit.
inline constexpr QSize kSmallestClient{800, 600};

// The main window's zoom for a client area: 1 from kSmallestClient up, else below 1.
double ZoomFor(const QSize &client);
// The area the anchors lay the controls out on for a client area and its zoom.
QSize LaidOutExtent(const QSize &client, double zoom);
// A design length or rectangle at a zoom; edges are rounded, so neighbours stay
// neighbours.
int Zoomed(int length, double zoom);
QRect Zoomed(const QRect &rect, double zoom);

} // namespace zoom
