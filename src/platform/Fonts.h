#pragma once

#include <QFont>
#include <QString>

// The font of a control given by its Windows face name and its character
// height in pixels. On Windows the face itself is used where the system has
// it as an outline face ("Microsoft Sans Serif" for the bitmap "MS Sans
// Serif"); elsewhere, and on a Windows system without it, a free font with
// full Cyrillic and close metrics stands in for it (the Windows build carries
// its own copies of those).
QFont UiFont(const QString &windowsFace, int pixelHeight, bool bold = false);

// The family used for a Windows face on this system: the face itself or its
// stand-in.
QString FontFamilyFor(const QString &windowsFace);

// Makes the stand-ins the program carries available where the system lacks a
// face of the layout (Windows builds; elsewhere the system's fonts are used).
// Called once the application object exists, before any text is laid out.
void RegisterStandInFonts();
