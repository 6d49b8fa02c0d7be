#include "platform/accessible_name.h"

#include "platform/stock_labels.h"

#include <cctype>
#include <utility>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#if wxUSE_ACCESSIBILITY
#include <wx/access.h>
#endif

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>
#include <wx/spinctrl.h>
// The property and service identifiers are defined here, not imported.
#include <initguid.h>
#include <oleacc.h>
#endif

namespace kelvaro::platform {

#if wxUSE_ACCESSIBILITY
namespace {

// Names the control itself. Its children (a list's rows) keep what the
// system gives them: answering for them too would read every row as the
// list's name.
class NamedControlAccessible : public wxAccessible {
public:
    NamedControlAccessible(wxWindow* control, const wxString& name, const wxString& description)
        : wxAccessible(control), name_(name), description_(description) {}
    wxAccStatus GetName(int child, wxString* name) override {
        if (child != wxACC_SELF) return wxACC_NOT_IMPLEMENTED;
        *name = name_;
        return wxACC_OK;
    }
    wxAccStatus GetDescription(int child, wxString* description) override {
        if (child != wxACC_SELF || description_.empty()) return wxACC_NOT_IMPLEMENTED;
        *description = description_;
        return wxACC_OK;
    }

private:
    wxString name_;
    wxString description_;
};

}  // namespace
#endif

#ifdef __WXMSW__
namespace {

// A spin control takes the focus in its text part, a window of its own that
// wxWidgets gives no accessible object. Windows names that part after the
// label before it and gives it no description, so both are set on it
// through the system's annotation service.
HWND spin_text_part(wxSpinCtrl* spin) {
    HWND parent = ::GetParent(static_cast<HWND>(spin->GetHWND()));
    for (HWND child = parent ? ::GetWindow(parent, GW_CHILD) : nullptr; child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (spin->ContainsHWND(child)) return child;
    return nullptr;
}

IAccPropServices* annotation_service() {
    IAccPropServices* service = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                  reinterpret_cast<void**>(&service))))
        return nullptr;
    return service;
}

void annotate_spin(wxSpinCtrl* spin, const wxString& name, const wxString& description) {
    HWND text = spin_text_part(spin);
    IAccPropServices* service = text ? annotation_service() : nullptr;
    if (!service) return;
    const DWORD object = static_cast<DWORD>(OBJID_CLIENT);
    service->SetHwndPropStr(text, object, CHILDID_SELF, PROPID_ACC_NAME, name.wc_str());
    if (!description.empty())
        service->SetHwndPropStr(text, object, CHILDID_SELF, PROPID_ACC_DESCRIPTION, description.wc_str());
    service->Release();
    // The annotations live as properties of the window: removed with it.
    spin->Bind(wxEVT_DESTROY, [spin, text](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetWindow() != spin) return;
        if (IAccPropServices* s = annotation_service()) {
            MSAAPROPID props[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
            s->ClearHwndProps(text, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, props, 2);
            s->Release();
        }
    });
}

}  // namespace
#endif

#ifdef __WXGTK__
namespace {

// The GTK widget that holds the keyboard focus for a wx control.
GtkWidget* focus_widget(wxWindow* control) {
    if (auto* dv = dynamic_cast<wxDataViewCtrl*>(control)) return dv->GtkGetTreeView();
    if (auto* text = dynamic_cast<wxTextCtrl*>(control); text && text->IsMultiLine()) return text->GetConnectWidget();
    return control->GetConnectWidget() ? control->GetConnectWidget() : control->GetHandle();
}

AtkObject* accessible_of(wxWindow* control) {
    GtkWidget* widget = focus_widget(control);
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

// Every widget inside `widget` that can take the focus. A GtkComboBox gives
// the focus to a toggle button inside it, which must carry the name too.
void collect_focusable(GtkWidget* widget, std::vector<GtkWidget*>& out) {
    if (gtk_widget_get_can_focus(widget)) out.push_back(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                collect_focusable(child, *static_cast<std::vector<GtkWidget*>*>(data));
            },
            &out);
}

void name_widget(GtkWidget* widget, const wxString& name, const wxString& description) {
    AtkObject* acc = gtk_widget_get_accessible(widget);
    if (!acc) return;
    atk_object_set_name(acc, name.utf8_str());
    // Also when empty: a description that no longer holds must go.
    atk_object_set_description(acc, description.utf8_str());
}

}  // namespace
#endif

void set_accessible_name(wxWindow* control, const wxString& name, const wxString& description) {
    if (!control) return;
    control->SetName(name);
#if wxUSE_ACCESSIBILITY
    control->SetAccessible(new NamedControlAccessible(control, name, description));
#ifdef __WXMSW__
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) annotate_spin(spin, name, description);
#endif
#elif defined(__WXGTK__)
    if (GtkWidget* widget = focus_widget(control)) name_widget(widget, name, description);
    // A choice gives the focus to a button inside it: name that one too.
    if (dynamic_cast<wxChoice*>(control)) {
        std::vector<GtkWidget*> inner;
        if (GtkWidget* handle = control->GetHandle()) collect_focusable(handle, inner);
        for (GtkWidget* widget : inner) name_widget(widget, name, description);
    }
#endif
}

void link_label(wxWindow* label, wxWindow* control) {
#if defined(__WXGTK__) && !wxUSE_ACCESSIBILITY
    GtkWidget* gtk_label = label ? label->GetHandle() : nullptr;
    GtkWidget* target = control ? focus_widget(control) : nullptr;
    if (gtk_label && target && GTK_IS_LABEL(gtk_label)) gtk_label_set_mnemonic_widget(GTK_LABEL(gtk_label), target);
#else
    // Windows finds the control after its label in the tab order itself.
    (void)label;
    (void)control;
#endif
}

void mark_as_dialog(wxWindow* dialog) {
#if defined(__WXGTK__) && !wxUSE_ACCESSIBILITY
    if (GtkWidget* widget = dialog ? dialog->GetHandle() : nullptr)
        if (AtkObject* acc = gtk_widget_get_accessible(widget)) atk_object_set_role(acc, ATK_ROLE_DIALOG);
#else
    (void)dialog;
#endif
}

wxString get_accessible_name(wxWindow* control) {
#if wxUSE_ACCESSIBILITY
    wxString name;
    if (control && control->GetAccessible()) control->GetAccessible()->GetName(0, &name);
    return name;
#elif defined(__WXGTK__)
    AtkObject* acc = control ? accessible_of(control) : nullptr;
    const char* name = acc ? atk_object_get_name(acc) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
#else
    return control ? control->GetName() : wxString();
#endif
}

wxString get_accessible_description(wxWindow* control) {
#if wxUSE_ACCESSIBILITY
    wxString description;
    if (control && control->GetAccessible()) control->GetAccessible()->GetDescription(0, &description);
    return description;
#elif defined(__WXGTK__)
    AtkObject* acc = control ? accessible_of(control) : nullptr;
    const char* d = acc ? atk_object_get_description(acc) : nullptr;
    return d ? wxString::FromUTF8(d) : wxString();
#else
    return wxString();
#endif
}

std::vector<std::string> get_accessible_cells(wxWindow* control) {
    std::vector<std::string> cells;
#if defined(__WXGTK__) && !wxUSE_ACCESSIBILITY
    AtkObject* acc = control ? accessible_of(control) : nullptr;
    if (!acc) return cells;
    const int children = atk_object_get_n_accessible_children(acc);
    for (int i = 0; i < children; ++i) {
        AtkObject* child = atk_object_ref_accessible_child(acc, i);
        if (!child) continue;
        if (atk_object_get_role(child) == ATK_ROLE_TABLE_CELL) {
            const char* name = atk_object_get_name(child);
            cells.emplace_back(name ? name : "");
        }
        g_object_unref(child);
    }
#else
    (void)control;
#endif
    return cells;
}

#if defined(__WXGTK__) && !wxUSE_ACCESSIBILITY
namespace {

// A GtkMessageDialog names itself after its type ("Information", "Error",
// in English); a screen reader should hear its title, as the user sees it.
gboolean name_message_box(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (GTK_IS_MESSAGE_DIALOG(object)) {
        const char* title = gtk_window_get_title(GTK_WINDOW(object));
        if (title && *title)
            if (AtkObject* acc = gtk_widget_get_accessible(GTK_WIDGET(object))) atk_object_set_name(acc, title);
    }
    return TRUE;  // stay installed
}

}  // namespace
#endif

namespace {

// The length of a "(&N)" marker at `at` (or its full-width form), else 0.
std::size_t marker_length(const std::string& label, std::size_t at) {
    for (const auto& [open, close] :
         {std::pair<std::string_view, std::string_view>{"(", ")"}, {"\xEF\xBC\x88", "\xEF\xBC\x89"}}) {
        const std::size_t letter = at + open.size() + 1;
        if (label.compare(at, open.size(), open) == 0 && letter < label.size() && label[letter - 1] == '&' &&
            std::isalnum(static_cast<unsigned char>(label[letter])) &&
            label.compare(letter + 1, close.size(), close) == 0)
            return open.size() + 2 + close.size();
    }
    return 0;
}

}  // namespace

std::string spoken_label(const std::string& label) {
    static constexpr std::string_view triangle = "\xE2\x96\xBC";  // the menu button's: its role says so
    std::string out;
    out.reserve(label.size());
    for (std::size_t i = 0; i < label.size();) {
        if (const std::size_t marker = marker_length(label, i)) {
            i += marker;
        } else if (label.compare(i, triangle.size(), triangle) == 0) {
            i += triangle.size();
        } else if (label[i] == '&') {
            // "&&" is a literal ampersand.
            if (i + 1 < label.size() && label[i + 1] == '&') out.push_back('&');
            i += i + 1 < label.size() && label[i + 1] == '&' ? 2 : 1;
        } else {
            out.push_back(label[i++]);
        }
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

void name_by_labels(wxWindow* top) {
    if (!top) return;
    for (wxWindow* child : top->GetChildren()) {
        auto* control = dynamic_cast<wxControl*>(child);
        if (control && (dynamic_cast<wxAnyButton*>(child) || dynamic_cast<wxCheckBox*>(child) ||
                        dynamic_cast<wxRadioButton*>(child))) {
            const std::string spoken = spoken_label(control->GetLabel().utf8_string());
            if (!spoken.empty() && wxString::FromUTF8(spoken) != control->GetLabelText())
                set_accessible_name(control, wxString::FromUTF8(spoken), get_accessible_description(control));
        }
        name_by_labels(child);
    }
}

namespace {

// The first control that takes the focus and is not a button.
wxWindow* first_field(wxWindow* top) {
    for (wxWindow* child : top->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (!dynamic_cast<wxAnyButton*>(child) && child->IsEnabled() && child->AcceptsFocus()) return child;
        if (wxWindow* inner = first_field(child)) return inner;
    }
    return nullptr;
}

class LabelNamingHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        translate_dialog_buttons(dialog);
        name_by_labels(dialog);
        // Opened on its first field or choice, not on OK; once it shows.
        if (wxWindow* field = first_field(dialog)) dialog->CallAfter([field] { field->SetFocus(); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

void name_dialogs_by_labels() {
    static LabelNamingHook hook;
    static const bool installed = [] {
        hook.Register();
        return true;
    }();
    (void)installed;
}

void name_message_boxes_by_title() {
#if defined(__WXGTK__) && !wxUSE_ACCESSIBILITY
    static const bool installed = [] {
        g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, name_message_box, nullptr, nullptr);
        return true;
    }();
    (void)installed;
#endif
}

}  // namespace kelvaro::platform
