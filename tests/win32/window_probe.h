// The window tests' probe, a DLL the test program loads into diz.exe
// (RemoteProbe, window_driver.h) for what another process cannot do there
// under Wine: read a menu's entries (Wine's menus are each process's own),
// and take the regional settings up as a Windows session does after the
// Control Panel changed them (Wine reads them once per program and keeps
// them); and count the keys the window's thread takes from its queue (a
// WH_GETMESSAGE hook), so that a test knows when keys it sent were taken.
// Each function runs on a thread of its own in diz.exe, its argument a
// ProbeMenu in that process's memory.
//
//   ProbeMenu io{menu};          // in: the menu's handle
//   ProbeReadMenu(&io);          // out: io.count entries, io.items[0].text == L"Отменить запись"
//   ProbeTakeRegionalSettings(nullptr);   // sDecimal, sThousand of HKCU\Control
//   Panel\International
#pragma once

#include <windows.h>

#include <cstdint>

namespace diz::testing_support {

struct ProbeMenuItem {
  UINT state;             // MFS_GRAYED, MFS_CHECKED...
  UINT type;              // MFT_SEPARATOR...
  UINT id;                // the command it sends
  std::uint64_t submenu;  // its popup's handle, or 0
  wchar_t text[128];      // as the menu has it, a tab before the key's name
};

struct ProbeMenu {
  std::uint64_t menu;  // in
  int count;           // out: the entries, -1 when the handle is no menu
  ProbeMenuItem items[32];
};

inline constexpr const char* kProbeReadMenu = "ProbeReadMenu";
inline constexpr const char* kProbeTakeRegionalSettings = "ProbeTakeRegionalSettings";
inline constexpr const char* kProbeMessageHook = "ProbeMessageHook";  // HOOKPROC
inline constexpr const char* kProbeKeysTaken = "ProbeKeysTaken";      // LONG

}  // namespace diz::testing_support
