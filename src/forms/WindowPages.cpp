#include "forms/WindowPages.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QRegion>
#include <QWidget>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

void WindowPages::Start()
{
    Stop();
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    QBackingStore *store = window_->backingStore();
    if (!store)
        return;
    // The size the window's first update would give the image anyway.
    if (store->size() != window_->size())
        store->resize(window_->size());
    // The image is only at hand between the beginning and the end of a
    // paint; this one paints nothing.
    store->beginPaint(QRegion());
    const QPaintDevice *device = store->paintDevice();
    const uchar *bits = nullptr;
    qsizetype bytes = 0;
    if (device && device->devType() == QInternal::Image) {
        const auto *image = static_cast<const QImage *>(device);
        bits = image->constBits();
        bytes = image->sizeInBytes();
    }
    store->endPaint();
    if (!bits || bytes <= 0)
        return;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = quintptr(bits) & ~(page - 1);
    const quintptr end = quintptr(bits) + quintptr(bytes);
    stop_ = false;
    thread_ = std::thread([this, begin, end] {
        // A step at a time, so that the program's own use of its memory map
        // (which the request holds while it works) never waits long.
        constexpr quintptr kStep = 256 * 1024;
        for (quintptr at = begin; at < end && !stop_; at += kStep) {
            // On a system too old to know the request it fails at once, and
            // the frame writes the pages in itself as before.
            if (madvise(reinterpret_cast<void *>(at), std::min(kStep, end - at),
                        MADV_POPULATE_WRITE) != 0)
                break;
        }
    });
#endif
}

void WindowPages::Stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}
