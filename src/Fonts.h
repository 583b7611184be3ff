#pragma once

#include <QFont>
#include <QString>

// The font of a control given by its Windows face name and its character
// height in pixels. On Windows the face itself is used; elsewhere a free font
// with full Cyrillic and close metrics stands in for it.
QFont UiFont(const QString &windowsFace, int pixelHeight, bool bold = false);

// The free font that stands in for a Windows face on this system.
QString FontFamilyFor(const QString &windowsFace);
