// The probe's functions (window_probe.h), run inside diz.exe.
#include "tests/win32/window_probe.h"

using diz::testing_support::ProbeMenu;

extern "C" __declspec(dllexport) DWORD WINAPI ProbeReadMenu(void* io) {
  auto* menu = static_cast<ProbeMenu*>(io);
  const HMENU handle = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(menu->menu));
  menu->count = GetMenuItemCount(handle);
  if (menu->count > static_cast<int>(sizeof menu->items / sizeof menu->items[0])) return 1;
  for (int i = 0; i < menu->count; ++i) {
    auto& item = menu->items[i];
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
    info.dwTypeData = item.text;
    info.cch = sizeof item.text / sizeof item.text[0];
    item.text[0] = L'\0';
    if (!GetMenuItemInfoW(handle, static_cast<UINT>(i), TRUE, &info)) return 1;
    item.state = info.fState;
    item.type = info.fType;
    item.id = info.wID;
    item.submenu = reinterpret_cast<UINT_PTR>(info.hSubMenu);
  }
  return 0;
}

// What the Control Panel's regional settings do in a Windows session, in
// this program: the marks the registry holds now are the ones in force.
extern "C" __declspec(dllexport) DWORD WINAPI ProbeTakeRegionalSettings(void*) {
  const struct {
    const wchar_t* name;
    LCTYPE type;
  } marks[] = {{L"sDecimal", LOCALE_SDECIMAL}, {L"sThousand", LOCALE_STHOUSAND}};
  for (const auto& mark : marks) {
    wchar_t value[16] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", mark.name, RRF_RT_REG_SZ,
                     nullptr, value, &size) != ERROR_SUCCESS ||
        !SetLocaleInfoW(LOCALE_USER_DEFAULT, mark.type, value)) {
      return 1;
    }
  }
  return 0;
}

// The keys the thread hooked has taken from its queue (their key-up messages),
// wherever it took them: its event loop, a dialog's or a menu's.
extern "C" {
__declspec(dllexport) volatile LONG ProbeKeysTaken = 0;
}

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeMessageHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == PM_REMOVE) {
    const UINT message = reinterpret_cast<const MSG*>(lp)->message;
    if (message == WM_KEYUP || message == WM_SYSKEYUP) InterlockedIncrement(&ProbeKeysTaken);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
