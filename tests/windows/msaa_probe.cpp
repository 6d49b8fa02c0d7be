// Reads the running Kelvaro window through MSAA, the interface NVDA and JAWS
// ask first, and prints what they would hear for every control that takes
// the focus, and for the status bar, one line each, in UTF-8:
//   tab order | window class | role | name | description | children | first child's name
// Usage: msaa_probe [TITLE]   (default "Kelvaro": a window whose title starts
// or ends with it)
#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text, int length = -1) {
    if (!text) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty()) out.pop_back();  // the terminating NUL
    return out;
}

std::string take(BSTR text) {
    std::string out = text ? utf8(text, static_cast<int>(SysStringLen(text))) : std::string();
    SysFreeString(text);
    return out;
}

VARIANT child_id(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::string role_text(IAccessible* acc) {
    VARIANT role;
    VariantInit(&role);
    if (acc->get_accRole(child_id(CHILDID_SELF), &role) != S_OK || role.vt != VT_I4) return "?";
    wchar_t text[128] = L"";
    GetRoleTextW(static_cast<DWORD>(role.lVal), text, 128);
    return utf8(text);
}

struct Search {
    std::wstring prefix;
    HWND found = nullptr;
};

BOOL CALLBACK find_top(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t title[256] = L"";
    GetWindowTextW(hwnd, title, 256);
    // "Kelvaro", or a document's "NAME — Kelvaro"; a dialog by its title's start.
    const std::wstring text(title);
    const bool ends_with =
        text.size() >= search->prefix.size() &&
        text.compare(text.size() - search->prefix.size(), search->prefix.size(), search->prefix) == 0;
    if (IsWindowVisible(hwnd) && (text.rfind(search->prefix, 0) == 0 || ends_with)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collect(HWND hwnd, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
    return TRUE;
}

void describe(HWND hwnd, int order) {
    wchar_t cls[128] = L"";
    GetClassNameW(hwnd, cls, 128);
    IAccessible* acc = nullptr;
    const HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                  reinterpret_cast<void**>(&acc));
    if (hr != S_OK || !acc) {
        std::printf("%d|%s|error 0x%08lx|-|-|-|-\n", order, utf8(cls).c_str(), static_cast<unsigned long>(hr));
        return;
    }
    BSTR name = nullptr, description = nullptr;
    acc->get_accName(child_id(CHILDID_SELF), &name);
    acc->get_accDescription(child_id(CHILDID_SELF), &description);
    long children = 0;
    acc->get_accChildCount(&children);
    std::string first;
    if (children > 0) {
        BSTR child_name = nullptr;
        if (acc->get_accName(child_id(1), &child_name) == S_OK)
            first = take(child_name);
        else
            SysFreeString(child_name);
    }
    const std::string role = role_text(acc);
    std::printf("%d|%s|%s|%s|%s|%ld|%s\n", order, utf8(cls).c_str(), role.c_str(), take(name).c_str(),
                take(description).c_str(), children, first.c_str());
    acc->Release();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    CoInitialize(nullptr);
    Search search{argc > 1 ? argv[1] : L"Kelvaro"};
    EnumWindows(find_top, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        std::fprintf(stderr, "msaa_probe: no visible window whose title starts with the prefix\n");
        return 2;
    }
    std::vector<HWND> windows;
    EnumChildWindows(search.found, collect, reinterpret_cast<LPARAM>(&windows));
    int order = 0;
    for (HWND hwnd : windows) {
        const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
        wchar_t cls[128] = L"";
        GetClassNameW(hwnd, cls, 128);
        // The status bar takes no focus, but a screen reader reads it on a key.
        const bool status_bar = std::wstring(cls) == L"msctls_statusbar32";
        if (((style & WS_TABSTOP) || status_bar) && IsWindowVisible(hwnd)) describe(hwnd, order++);
    }
    std::fflush(stdout);
    CoUninitialize();
    return 0;
}
