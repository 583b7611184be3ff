#pragma once

// The steps src/main.cpp takes around creating the application object, in its
// order, for the benchmarks that start the real main window.

#include "Fonts.h"
#include "Look.h"
#include "Startup.h"
#include "Widgets.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace bench {

// Before the application object.
inline void BeforeApplication()
{
    startup::StartLoadingFonts();
    startup::HoldToolkitMessages();
}

// After it; false when no usable font was found (the program would stop).
inline bool AfterApplication()
{
    RegisterStandInFonts();
    if (!startup::FontsUsable())
        return false;
    startup::ReleaseToolkitMessages();
    QApplication::setApplicationName(QStringLiteral("english-test"));
    ApplyClassicLook();
    InstallToolkitTranslation();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ReadPng(QStringLiteral(":/icon.png")))));
    return true;
}

} // namespace bench
