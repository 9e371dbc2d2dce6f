; The per-user installer of diz.exe and diztable.exe: no administrator rights,
; into %LOCALAPPDATA%\Programs\dizel, a Start-menu shortcut that starts the
; window in the per-user data folder (diz.exe --user-data, %APPDATA%\dizel),
; and an uninstaller registered under HKCU's Uninstall key. Uninstalling
; removes the program and the shortcut, never the catalogue in %APPDATA%\dizel.
;
;   makensis -DVERSION=1.0 -DPUBLISHER=... -DSTAGE=dir -DICON=diz.ico -DOUTFILE=setup.exe diz.nsi
;
; STAGE holds diz.exe, diztable.exe and readme.txt.
; A 64-bit installer (diz.exe is one), which also runs where 32-bit programs do not.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define TITLE "Расчет времени судового дизеля"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\dizel"

Name "${TITLE}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\dizel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "dizel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${TITLE}: setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\diz.exe"
  File "${STAGE}\diztable.exe"
  File "${STAGE}\readme.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${TITLE}.lnk" "$INSTDIR\diz.exe" "--user-data" "$INSTDIR\diz.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\diz.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${TITLE}.lnk"
  Delete "$INSTDIR\diz.exe"
  Delete "$INSTDIR\diztable.exe"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
