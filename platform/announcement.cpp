#include "platform/announcement.h"

#include <wx/statusbr.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef __WXMSW__
// wx's Windows headers first: they bring winsock2.h before windows.h.
#include <wx/msw/wrapwin.h>
// clang-format off
#include <ole2.h>
#include <uiautomationcore.h>
// clang-format on
#endif

#include "platform/accessible_name.h"

namespace kelvaro::platform {

#ifdef __WXGTK__
// Debian 12's ATK (2.46) has no announcement call (atk_object_announce came
// with 2.50), and Orca speaks a change of name only on the focused object.
// What Orca does speak by itself is an object of role "notification" whose
// "showing" state turns on: its name (Orca 43, Debian 12's; checked with its
// debug log) or, in other releases, the labels inside it, read whether
// visible or not when the notification sits in a status bar. So the source
// carries a small notification of our own with one label in it; an
// announcement names both and reports the notification as showing. Neither
// is a widget: nothing is drawn and the focus stays where it was.
namespace {

struct AnnouncementObject {
    AtkObject parent;
    AtkObject* child;  // the notification's label; none in the label
    gint index;        // in its parent: the label is the notification's first child
};

struct AnnouncementObjectClass {
    AtkObjectClass parent_class;
};

GType announcement_object_get_type();
G_DEFINE_TYPE(AnnouncementObject, announcement_object, ATK_TYPE_OBJECT)

AnnouncementObject* as_announcement(AtkObject* object) {
    return G_TYPE_CHECK_INSTANCE_CAST(object, announcement_object_get_type(), AnnouncementObject);
}

gint n_children(AtkObject* object) { return as_announcement(object)->child ? 1 : 0; }

AtkObject* ref_child(AtkObject* object, gint i) {
    AtkObject* child = as_announcement(object)->child;
    return i == 0 && child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint index_in_parent(AtkObject* object) { return as_announcement(object)->index; }

AtkStateSet* ref_state_set(AtkObject*) {
    AtkStateSet* states = atk_state_set_new();
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
    return states;
}

void finalize(GObject* object) {
    g_clear_object(&as_announcement(ATK_OBJECT(object))->child);
    G_OBJECT_CLASS(announcement_object_parent_class)->finalize(object);
}

void announcement_object_init(AnnouncementObject* self) {
    self->child = nullptr;
    self->index = -1;
}

void announcement_object_class_init(AnnouncementObjectClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = finalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = n_children;
    atk->ref_child = ref_child;
    atk->get_index_in_parent = index_in_parent;
    atk->ref_state_set = ref_state_set;
}

constexpr const char* NOTIFICATION_KEY = "kelvaro-announcement";

AtkObject* host_of(wxWindow* source) {
    GtkWidget* widget = source ? source->GetHandle() : nullptr;
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

AtkObject* new_object(AtkRole role, AtkObject* parent) {
    auto* object = ATK_OBJECT(g_object_new(announcement_object_get_type(), nullptr));
    atk_object_set_role(object, role);
    atk_object_set_parent(object, parent);
    return object;
}

// The notification kept with the source's accessible object, made at first use.
AnnouncementObject* notification_of(AtkObject* host, bool create) {
    auto* note = static_cast<AnnouncementObject*>(g_object_get_data(G_OBJECT(host), NOTIFICATION_KEY));
    if (note || !create) return note;
    AtkObject* object = new_object(ATK_ROLE_NOTIFICATION, host);
    note = as_announcement(object);
    note->child = new_object(ATK_ROLE_LABEL, object);
    as_announcement(note->child)->index = 0;
    g_object_set_data_full(G_OBJECT(host), NOTIFICATION_KEY, note, g_object_unref);
    return note;
}

}  // namespace
#endif

#ifdef __WXMSW__
namespace {

// UiaRaiseNotificationEvent (Windows 10 1709 and later) is what NVDA, JAWS
// and Narrator speak without the focus moving; looked up at run time, since
// older systems and MinGW's headers lack it. Its kind and processing are the
// documented values of NotificationKind_ActionCompleted and
// NotificationProcessing_ImportantMostRecent.
void raise_notification(HWND window, const wxString& text) {
    using HostProvider = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
    using RaiseNotification = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
    static const HMODULE core = ::LoadLibraryW(L"UIAutomationCore.dll");
    if (!core) return;
    const auto host =
        reinterpret_cast<HostProvider>(reinterpret_cast<void*>(::GetProcAddress(core, "UiaHostProviderFromHwnd")));
    const auto raise = reinterpret_cast<RaiseNotification>(
        reinterpret_cast<void*>(::GetProcAddress(core, "UiaRaiseNotificationEvent")));
    if (!host || !raise) return;
    IRawElementProviderSimple* provider = nullptr;
    if (FAILED(host(window, &provider)) || !provider) return;
    constexpr int action_completed = 2;
    constexpr int important_most_recent = 1;
    BSTR message = ::SysAllocString(text.wc_str());
    BSTR activity = ::SysAllocString(L"Kelvaro.Status");
    raise(provider, action_completed, important_most_recent, message, activity);
    ::SysFreeString(activity);
    ::SysFreeString(message);
    provider->Release();
}

}  // namespace
#endif

void announce(wxWindow* source, const wxString& text) {
    if (!source || text.empty()) return;
#ifdef __WXGTK__
    AtkObject* host = host_of(source);
    if (!host) return;
    // Orca reads a notification's labels without asking whether they are
    // visible only when it sits in a status bar.
    if (dynamic_cast<wxStatusBar*>(source)) atk_object_set_role(host, ATK_ROLE_STATUSBAR);
    AnnouncementObject* note = notification_of(host, true);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    atk_object_set_name(note->child, utf8);
    atk_object_set_name(ATK_OBJECT(note), utf8);
    atk_object_notify_state_change(ATK_OBJECT(note), ATK_STATE_SHOWING, TRUE);
#elif defined(__WXMSW__)
    raise_notification(static_cast<HWND>(source->GetHWND()), text);
#endif
}

void name_status_bar(wxWindow* bar, const wxString& name) {
#ifdef __WXMSW__
    (void)bar;
    (void)name;
#else
    set_accessible_name(bar, name);
#endif
}

void show_status(wxWindow* bar, const wxString& text) {
#ifdef __WXGTK__
    AtkObject* host = host_of(bar);
    if (!host) return;
    atk_object_set_role(host, ATK_ROLE_STATUSBAR);
    atk_object_set_name(host, text.utf8_str());
#else
    (void)bar;
    (void)text;
#endif
}

wxString last_announcement(wxWindow* source) {
#ifdef __WXGTK__
    AtkObject* host = host_of(source);
    AnnouncementObject* note = host ? notification_of(host, false) : nullptr;
    const char* name = note ? atk_object_get_name(note->child) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
#else
    (void)source;
    return wxString();
#endif
}

}  // namespace kelvaro::platform
