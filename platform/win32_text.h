// Shared by the Windows sources of this layer (and by tests that start
// programs there): the layer's UTF-8 texts as the system's UTF-16 and back,
// and the system's message for an error code. Windows only.
//
//   Utf16("D:\\Дизели\\DVI.Tex") == L"D:\\Дизели\\DVI.Tex"
//   Utf16("\xC4\xE8\xE7\xE5\xEB\xFC")  // not UTF-8: read in the ANSI code page,
//                                       // L"Дизель" where that is Windows-1251
//   Utf8(L"Дизель") == "Дизель"
//   SystemMessage(ERROR_ACCESS_DENIED) == "Access is denied" (in the system's
//                                         language; no final period, no line end)
#pragma once

#include <string>

namespace diz::os::win32 {

std::wstring Utf16(const std::string& text);
std::string Utf8(const std::wstring& text);
std::string SystemMessage(unsigned long code);

}  // namespace diz::os::win32
