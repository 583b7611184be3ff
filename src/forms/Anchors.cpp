/*
 * Resolves each axis separately as a start and a length, then joins the two spans into a
 * rectangle.
 */
#include "forms/Anchors.h"

#include <cmath>

namespace {

struct Span {
    int start;
    int length;
};

Span AnchoredSpan(Span design, bool nearEdge, bool farEdge, int designExtent, int extent)
{
    // Negative when the parent is smaller than designed.
    const int grow = extent - designExtent;
    if (nearEdge && farEdge)
        return {design.start, design.length + grow};
    if (farEdge)
        return {design.start + grow, design.length};
    if (nearEdge)
        return design;
    // Centre at the same fraction of the extent, to the nearest pixel.
    const int designCentre = design.start + design.length / 2;
    // With start 10, length 20 and an extent going from 100 to 200, the centre moves from 20 to 40
    // and the start becomes 30.
    const int centre = static_cast<int>(
        std::lround(static_cast<double>(designCentre) * extent / designExtent));
    // Taking off the same truncated half gives back the design start when the extent is unchanged,
    // even for odd lengths.
    return {centre - design.length / 2, design.length};
}

} // namespace

QRect AnchoredRect(const QRect &design, unsigned anchors, const QSize &designExtent,
                   const QSize &extent)
{
    const Span x = AnchoredSpan({design.x(), design.width()}, anchors & AkLeft,
                                anchors & AkRight, designExtent.width(), extent.width());
    const Span y = AnchoredSpan({design.y(), design.height()}, anchors & AkTop,
                                anchors & AkBottom, designExtent.height(), extent.height());
    return QRect(x.start, y.start, x.length, y.length);
}
