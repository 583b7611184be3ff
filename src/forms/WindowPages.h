#pragma once

#include <atomic>
#include <thread>

class QWidget;

// The first frame of a full-screen window writes every page of the window's
// image, a few megabytes the system hands out one page at a time as they are
// first written: at 1920 x 1080 that alone took several milliseconds of the
// first frame. Started when the window is shown, this has the system put
// those pages in place on a thread of its own while the window finishes its
// first layout, so that the frame finds them there. It only asks for the
// pages and writes nothing, so the frame may be painted meanwhile. On systems
// that cannot be asked (other than Linux), and for an image that is not in
// the program's memory, it does nothing.
class WindowPages {
public:
    explicit WindowPages(QWidget *window) : window_(window) {}
    ~WindowPages() { Stop(); }
    WindowPages(const WindowPages &) = delete;
    WindowPages &operator=(const WindowPages &) = delete;

    // Sizes the window's image for the window as it is now, and begins.
    void Start();
    // Stops asking (the image is about to be made again or to go) and waits
    // for the thread, which is at most one small step from done.
    void Stop();

private:
    QWidget *window_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
