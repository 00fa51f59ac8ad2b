; The Windows installer of Tavoreth, built by scripts/package-windows.sh with
; makensis -DVERSION=... -DSTAGE=<the portable folder> -DUNINSTALL_FILES=<its
; Delete list> -DICON=... -DOUTFILE=...
;
; For the current user by default, with no administrator rights, into the
; user's programs folder (AppData\Local\Programs\Tavoreth); for all users into
; Program Files with /AllUsers, from an installer run as administrator.
; /S installs (and uninstall.exe /S uninstalls) silently; /D=FOLDER, last on
; the command line, installs elsewhere.

; A 64-bit installer, like the program: it runs where the program does (and
; under a wine without 32-bit support), and sees the 64-bit registry and
; Program Files as they are.
Target amd64-unicode
ManifestSupportedOS Win10
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define APP_ID "io.github.tavoreth.Tavoreth"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"

Name "Tavoreth ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Tavoreth ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "Tavoreth"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Tavoreth ${VERSION} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 The Tavoreth developers (MIT License)"

; "1" when installing for every user of the machine.
Var AllUsers

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavoreth.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The installer speaks Japanese on a Japanese Windows, English elsewhere.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString AllUsersNeedsAdmin ${LANG_ENGLISH} \
  "Installing for all users needs administrator rights: run the installer as administrator."
LangString AllUsersNeedsAdmin ${LANG_JAPANESE} \
  "すべてのユーザー用のインストールには管理者の権限が必要です。管理者として実行してください。"

; The registry's view and the folders of the mode chosen: HKLM and the common
; Start menu for all users, HKCU and the user's own otherwise (SHCTX follows
; SetShellVarContext).
!macro UseInstallMode ALL_USERS
  ${If} ${ALL_USERS} == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

Function .onInit
  StrCpy $AllUsers 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "$(AllUsersNeedsAdmin)" /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  !insertmacro UseInstallMode $AllUsers
  ; /D= on the command line has set the folder already.
  ${If} $INSTDIR == ""
    ${If} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\Tavoreth"
    ${Else}
      GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB} ; FOLDERID_UserProgramFiles
      ${If} $INSTDIR == ""
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
      ${EndIf}
      StrCpy $INSTDIR "$INSTDIR\Tavoreth"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Tavoreth"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Tavoreth.lnk" "$INSTDIR\tavoreth.exe" "" "$INSTDIR\tavoreth.exe" 0 \
    SW_SHOWNORMAL "" "Tavoreth ${VERSION}"

  ; The entry in the system's list of installed apps.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Tavoreth"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Tavoreth developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavoreth.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; The uninstaller is for all users where the machine's list names its folder.
Function un.onInit
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "$(AllUsersNeedsAdmin)" /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  !insertmacro UseInstallMode $AllUsers
FunctionEnd

Section "Uninstall"
!include "${UNINSTALL_FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Tavoreth.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
