/*
 * Shrinks a layout to fit a small window with one factor, taken from the tighter side.
 */
#include "forms/Zoom.h"

#include <algorithm>
#include <cmath>

namespace zoom {

double ZoomFor(const QSize &client)
{
    // A zero side would give zoom 0, by which LaidOutExtent() divides.
    if (client.isEmpty())
        return 1.0;
    const double across = double(client.width()) / kSmallestClient.width();
    const double down = double(client.height()) / kSmallestClient.height();
    return std::min({1.0, across, down});
}

QSize LaidOutExtent(const QSize &client, double zoom)
{
    if (zoom >= 1.0)
        return client;
    // 400 x 450 at 0.5 gives 800 x 900.
    return QSize(std::max(kSmallestClient.width(), int(std::lround(client.width() / zoom))),
                 std::max(kSmallestClient.height(), int(std::lround(client.height() / zoom))));
}

int Zoomed(int length, double zoom)
{
    return zoom >= 1.0 ? length : int(std::lround(length * zoom));
}

QRect Zoomed(const QRect &rect, double zoom)
{
    if (zoom >= 1.0)
        return rect;
    const int left = Zoomed(rect.left(), zoom);
    const int top = Zoomed(rect.top(), zoom);
    // The far edge is rounded, not the width: at 0.5, left 1 and width 3 end at 2, where a
    // neighbour from 4 starts.
    const int right = Zoomed(rect.left() + rect.width(), zoom);
    const int bottom = Zoomed(rect.top() + rect.height(), zoom);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace zoom
