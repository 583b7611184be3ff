#pragma once

#include <QRect>
#include <QSize>

// Which window edges a control keeps its distance to when the window is resized.
enum Anchor : unsigned {
    AkNone = 0,
    AkLeft = 1,
    AkTop = 2,
    AkRight = 4,
    AkBottom = 8,
    AkAll = AkLeft | AkTop | AkRight | AkBottom,
};

// Where a control laid out at `design` inside a parent of `designExtent` goes
// when the parent is `extent`. Per axis: anchored to both edges it stretches;
// to the far edge only it keeps that distance and its size; to the near edge
// only it stays; to neither, its centre keeps the same fraction of the extent.
QRect AnchoredRect(const QRect &design, unsigned anchors, const QSize &designExtent,
                   const QSize &extent);
