#include "UiaNotify.h"

#include <QWidget>
#include <QWindow>

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

namespace {

// The calls of uiautomationcore.dll used here, as its documentation gives
// them. A provider is only passed on and released, so an IUnknown does.
using HostProviderFromHwnd = HRESULT(WINAPI *)(HWND hwnd, IUnknown **provider);
using RaiseNotificationEvent = HRESULT(WINAPI *)(IUnknown *provider, int kind, int processing,
                                                 BSTR displayString, BSTR activityId);
using ClientsAreListening = BOOL(WINAPI *)();

// NotificationKind_Other: none of the kinds for actions, items or errors.
constexpr int kNotificationKindOther = 4;
// NotificationProcessing_ImportantMostRecent: every text said describes the
// whole of what it is about (the screen, the time left), so a newer one
// replaces an older one not yet spoken; important, so it is not dropped.
constexpr int kNotificationProcessingImportantMostRecent = 1;

struct UiaCalls {
    HostProviderFromHwnd hostProvider = nullptr;
    RaiseNotificationEvent raise = nullptr;
    ClientsAreListening listening = nullptr;
};

const UiaCalls &Calls()
{
    static const UiaCalls calls = [] {
        UiaCalls c;
        // Loaded once and kept: the library stays in the process while the
        // program runs, as it does for Qt's own accessibility bridge.
        HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
        if (!dll)
            return c;
        // Through void (*)() so that the casts from FARPROC draw no warning.
        auto find = [dll](const char *name) {
            return reinterpret_cast<void (*)()>(GetProcAddress(dll, name));
        };
        c.hostProvider = reinterpret_cast<HostProviderFromHwnd>(find("UiaHostProviderFromHwnd"));
        c.raise = reinterpret_cast<RaiseNotificationEvent>(find("UiaRaiseNotificationEvent"));
        c.listening = reinterpret_cast<ClientsAreListening>(find("UiaClientsAreListening"));
        return c;
    }();
    return calls;
}

} // namespace

bool RaiseUiaNotification(QWidget *widget, const QString &text)
{
    const UiaCalls &uia = Calls();
    if (!widget || text.isEmpty() || !uia.hostProvider || !uia.raise)
        return false;
    if (uia.listening && !uia.listening())
        return false;
    // Only a window that already has its native handle: asking for one
    // would create it.
    QWindow *window = widget->window()->windowHandle();
    if (!window || !window->handle())
        return false;
    IUnknown *provider = nullptr;
    if (FAILED(uia.hostProvider(reinterpret_cast<HWND>(window->winId()), &provider)) || !provider)
        return false;
    BSTR display = SysAllocString(reinterpret_cast<const OLECHAR *>(text.utf16()));
    BSTR activity = SysAllocString(L"english-test-speech");
    bool raised = false;
    if (display && activity)
        raised = SUCCEEDED(uia.raise(provider, kNotificationKindOther,
                                     kNotificationProcessingImportantMostRecent, display, activity));
    SysFreeString(display);
    SysFreeString(activity);
    provider->Release();
    return raised;
}
