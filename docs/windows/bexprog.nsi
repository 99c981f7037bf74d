; The Windows installer of bexprog, built by tools/windows_package.sh with makensis:
;   makensis -DVERSION=x.y.z -DSTAGE=<staged folder> -DOUTFILE=<installer> bexprog.nsi
; The staged folder holds bexprog.exe, share\, README.txt, LICENSE.txt and bexprog.ini; the
; package script writes share_files.nsh (one File line a data file) and share_remove.nsh (one
; Delete line a data file) beside it.
;
; What it does: the program and its data go to Program Files\bexprog; the site settings go to
; ProgramData\bexprog\bexprog.ini, and a site's own settings already there are kept (the
; supplied ones are put beside them as bexprog.ini.new); a Start-menu entry opens bexprog in a
; console window of 80 x 25 in the shared radio data folder (Public Documents\bexprog); the
; optional section puts the program folder on the system PATH. The uninstaller removes only
; the files the installer put there: the radio data folder, the site settings and anything a
; user put into the program folder stay.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "LogicLib.nsh"
!include "WinMessages.nsh"
!include "StrFunc.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
${StrStr}
${UnStrRep}

!ifndef VERSION
  !error "VERSION is not defined (makensis -DVERSION=...)"
!endif
!ifndef STAGE
  !error "STAGE is not defined (makensis -DSTAGE=...)"
!endif
!ifndef OUTFILE
  !define OUTFILE "bexprog-${VERSION}-setup.exe"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\bexprog"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "bexprog ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\bexprog"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "bexprog"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "bexprog installer: programmer for Bexlan two-way radios"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "2026 the bexprog developers"

LicenseData "${STAGE}\LICENSE.txt"
Page license
Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "bexprog (required)" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\bexprog.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  SetOutPath "$INSTDIR\share"
  !include "${STAGE}\share_files.nsh"

  ; The site settings: a file already there is the site's own and stays as it is.
  CreateDirectory "$APPDATA\bexprog"
  ${If} ${FileExists} "$APPDATA\bexprog\bexprog.ini"
    DetailPrint "Keeping the site settings $APPDATA\bexprog\bexprog.ini; the supplied ones are bexprog.ini.new"
    SetOutPath "$PLUGINSDIR"
    File "/oname=$APPDATA\bexprog\bexprog.ini.new" "${STAGE}\bexprog.ini"
  ${Else}
    SetOutPath "$APPDATA\bexprog"
    File "${STAGE}\bexprog.ini"
  ${EndIf}

  ; The radio data folder the Start-menu entry starts in (the shortcut's working folder is the
  ; output path when it is made).
  CreateDirectory "$DOCUMENTS\bexprog"
  SetOutPath "$DOCUMENTS\bexprog"
  CreateDirectory "$SMPROGRAMS\bexprog"
  ; cmd.exe sets the console to 80 columns by 25 rows before it starts the program; the window
  ; closes when the program ends.
  CreateShortCut "$SMPROGRAMS\bexprog\bexprog.lnk" "$SYSDIR\cmd.exe" \
    '/c mode con cols=80 lines=25 & "$INSTDIR\bexprog.exe"' "$INSTDIR\bexprog.exe" 0 \
    SW_SHOWNORMAL "" "Bexlan radio programmer"
  CreateShortCut "$SMPROGRAMS\bexprog\Uninstall bexprog.lnk" "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "bexprog ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the bexprog developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The program folder on the system PATH, for the batch commands in any console. A PATH too long
; for the installer's strings (1024 characters) is left alone rather than cut short.
Section /o "Add bexprog to the system PATH" SecPath
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 $0
  ${StrStr} $2 "$0;" "$INSTDIR;"
  ${If} $1 >= 1000
    DetailPrint "The system PATH is too long to change here; add $INSTDIR to it by hand"
  ${ElseIf} $2 != ""
    DetailPrint "$INSTDIR is on the system PATH already"
  ${Else}
    ${If} $0 == ""
      StrCpy $0 "$INSTDIR"
    ${Else}
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AddedToPath" 1
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
SectionEnd

; /ADDTOPATH on the command line chooses the PATH section, for a silent installation (/S).
Function .onInit
  SetShellVarContext all
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ADDTOPATH" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; The PATH entry, when this installer added it.
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 == 1
    ReadRegStr $1 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrLen $2 $1
    ${If} $2 < 1000
      ${UnStrRep} $1 "$1;" "$INSTDIR;" ""
      ; the appended ";" is taken off again
      StrLen $2 $1
      ${If} $2 > 0
        IntOp $2 $2 - 1
        StrCpy $1 $1 $2
      ${EndIf}
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$1"
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${Else}
      DetailPrint "The system PATH is too long to change here; take $INSTDIR off it by hand"
    ${EndIf}
  ${EndIf}

  Delete "$SMPROGRAMS\bexprog\bexprog.lnk"
  Delete "$SMPROGRAMS\bexprog\Uninstall bexprog.lnk"
  RMDir "$SMPROGRAMS\bexprog"

  !include "${STAGE}\share_remove.nsh"
  RMDir "$INSTDIR\share"
  Delete "$INSTDIR\bexprog.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only an empty folder goes: what a user put there stays.
  RMDir "$INSTDIR"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The radio data folder ($DOCUMENTS\bexprog) and the site settings ($APPDATA\bexprog) are the
  ; user's and the site's: they stay.
SectionEnd
