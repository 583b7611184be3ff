#include "access/UiaNotify.h"

#include <QWidget>
#include <QWindow>

#include <windows.h>
#include <oleauto.h>
#include <uiautomationcore.h>

#include <string>
#include <utility>

namespace {

// The calls of uiautomationcore.dll used here, as its documentation gives them.
using HostProviderFromHwnd = HRESULT(WINAPI *)(HWND hwnd, IRawElementProviderSimple **provider);
using RaiseNotificationEvent = HRESULT(WINAPI *)(IRawElementProviderSimple *provider, int kind,
                                                 int processing, BSTR displayString,
                                                 BSTR activityId);
using ClientsAreListening = BOOL(WINAPI *)();

// NotificationKind_Other: none of the kinds for actions, items or errors.
constexpr int kNotificationKindOther = 4;
// NotificationProcessing_ImportantMostRecent: every text said describes the
// whole of what it is about (the screen, the time left), so a newer one
// replaces an older one not yet spoken; important, so it is not dropped.
constexpr int kNotificationProcessingImportantMostRecent = 1;
// Property and control type identifiers of UI Automation.
constexpr PROPERTYID kNamePropertyId = 30005;
constexpr PROPERTYID kControlTypePropertyId = 30003;
constexpr LONG kTextControlTypeId = 50020;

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

// The element a notification is raised on: a text element named with what is
// said, hosted by the window. The host provider of a window cannot raise events
// itself, so the notification needs a provider of its own. Its data never
// changes after it is made, so UI Automation may call it from any thread.
class SpeechProvider final : public IRawElementProviderSimple {
public:
    SpeechProvider(HWND window, std::wstring text) : window_(window), text_(std::move(text)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(riid, __uuidof(IUnknown)) ||
            IsEqualIID(riid, __uuidof(IRawElementProviderSimple))) {
            *object = static_cast<IRawElementProviderSimple *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    HRESULT STDMETHODCALLTYPE get_ProviderOptions(enum ProviderOptions *options) override
    {
        if (!options)
            return E_POINTER;
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown **pattern) override
    {
        if (!pattern)
            return E_POINTER;
        *pattern = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT *value) override
    {
        if (!value)
            return E_POINTER;
        VariantInit(value);
        if (property == kNamePropertyId) {
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(text_.c_str());
            if (!value->bstrVal) {
                value->vt = VT_EMPTY;
                return E_OUTOFMEMORY;
            }
        } else if (property == kControlTypePropertyId) {
            value->vt = VT_I4;
            value->lVal = kTextControlTypeId;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **host) override
    {
        if (!host)
            return E_POINTER;
        *host = nullptr;
        const UiaCalls &uia = Calls();
        return uia.hostProvider ? uia.hostProvider(window_, host) : S_OK;
    }

private:
    ~SpeechProvider() = default;
    volatile LONG references_ = 1;
    HWND window_;
    std::wstring text_;
};

} // namespace

bool RaiseUiaNotification(QWidget *widget, const QString &text)
{
    const UiaCalls &uia = Calls();
    if (!widget || text.isEmpty() || !uia.raise)
        return false;
    if (uia.listening && !uia.listening())
        return false;
    // Only a window that already has its native handle: asking for one
    // would create it.
    QWindow *window = widget->window()->windowHandle();
    if (!window || !window->handle())
        return false;
    const std::wstring said = text.toStdWString();
    auto *provider = new SpeechProvider(reinterpret_cast<HWND>(window->winId()), said);
    BSTR display = SysAllocString(said.c_str());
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

bool SpeechProviderAnswers(QWidget *widget, const QString &text)
{
    QWindow *window = widget ? widget->window()->windowHandle() : nullptr;
    if (!window || !window->handle())
        return false;
    auto *provider =
        new SpeechProvider(reinterpret_cast<HWND>(window->winId()), text.toStdWString());
    bool ok = true;
    // IUnknown and the provider interface, nothing else.
    void *unknown = nullptr;
    ok = ok && SUCCEEDED(provider->QueryInterface(__uuidof(IUnknown), &unknown)) && unknown;
    if (unknown)
        static_cast<IUnknown *>(unknown)->Release();
    void *dispatch = provider;
    ok = ok && provider->QueryInterface(__uuidof(IDispatch), &dispatch) == E_NOINTERFACE &&
         !dispatch;
    // Named with the text, a text element, nothing else.
    VARIANT name;
    ok = ok && SUCCEEDED(provider->GetPropertyValue(kNamePropertyId, &name)) &&
         name.vt == VT_BSTR &&
         QString::fromWCharArray(name.bstrVal, int(SysStringLen(name.bstrVal))) == text;
    VariantClear(&name);
    VARIANT type;
    ok = ok && SUCCEEDED(provider->GetPropertyValue(kControlTypePropertyId, &type)) &&
         type.vt == VT_I4 && type.lVal == kTextControlTypeId;
    VARIANT unknownProperty;
    ok = ok && SUCCEEDED(provider->GetPropertyValue(0, &unknownProperty)) &&
         unknownProperty.vt == VT_EMPTY;
    enum ProviderOptions options {};
    ok = ok && SUCCEEDED(provider->get_ProviderOptions(&options)) &&
         options == ProviderOptions_ServerSideProvider;
    // Hosted by the window.
    IRawElementProviderSimple *host = nullptr;
    ok = ok && SUCCEEDED(provider->get_HostRawElementProvider(&host));
    if (host)
        host->Release();
    provider->Release();
    return ok;
}
