; The Windows installer of Tavoreth, built by scripts/package-windows.sh with
; makensis -DVERSION=... -DSTAGE=<the portable folder> -DUNINSTALL_FILES=<its
; Delete list> -DICON=... -DLICENCE=<the licence page's text>
; -DHEADER_BITMAP=... -DWIZARD_BITMAP=... -DOUTFILE=...
;
; For the current user by default, with no administrator rights, into the
; user's programs folder (AppData\Local\Programs\Tavoreth); for all users into
; Program Files, chosen on the page after the licence (the installer then asks
; Windows for administrator rights) or with /AllUsers, from an installer run
; as administrator. /S installs (and uninstall.exe /S uninstalls) silently;
; /D=FOLDER, last on the command line, installs elsewhere.
;
; An installed Tavoreth is found (its folder, and whether it is for all users)
; and replaced in place; installed to another folder, the old copy is removed
; first, so that there is always one copy, one shortcut and one entry in the
; list of apps. Neither the installer nor the uninstaller touches the files
; while Tavoreth runs: they ask the user to close it, and the uninstaller
; never reports success while any of its files remain.
;
; Exit status: 0 done, 1 cancelled by the user, 2 stopped (Tavoreth still
; running, a file that could not be replaced or removed), 740 all users asked
; without administrator rights.

; A 64-bit installer, like the program: it runs where the program does (and
; under a wine without 32-bit support), and sees the 64-bit registry and
; Program Files as they are.
Target amd64-unicode
ManifestSupportedOS Win10
; Sharp at any scale: Windows does not blur it at 150 or 200 %.
ManifestDPIAware true
ManifestDPIAwareness "PerMonitorV2,System"
RequestExecutionLevel user
SetCompressor /SOLID lzma
; A file that cannot be replaced offers Retry and Cancel, never an Ignore
; that would leave two versions mixed.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

!define APP_ID "io.github.tavoreth.Tavoreth"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
; The mutexes the program holds while it runs (ui/desktop/RunningMark.h).
!define RUNNING_MUTEX "io.github.tavoreth.Tavoreth.Running"
; "Open with" for system files: a file type of our own that the two
; extensions list among those they can be opened with, never as their default.
!define PROGID "io.github.tavoreth.Tavoreth.System"
!define APPLICATION_KEY "Software\Classes\Applications\tavoreth.exe"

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
; The folder of a Tavoreth already installed in the chosen mode, or "".
Var Existing
; The install-mode page's two choices.
Var JustMeButton
Var EveryoneButton

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_BITMAP}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenRelaunched
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
Page custom InstallModePage InstallModeLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavoreth.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-Windows.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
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
LangString ModeTitle ${LANG_ENGLISH} "Choose Users"
LangString ModeTitle ${LANG_JAPANESE} "ユーザーの選択"
LangString ModeSubtitle ${LANG_ENGLISH} "Choose for whom Tavoreth is installed."
LangString ModeSubtitle ${LANG_JAPANESE} "Tavoreth を使うユーザーを選んでください。"
LangString ModeJustMe ${LANG_ENGLISH} "Only for &me (no administrator rights needed)"
LangString ModeJustMe ${LANG_JAPANESE} "自分だけ(&M) (管理者の権限は不要)"
LangString ModeEveryone ${LANG_ENGLISH} "For &everyone who uses this computer (asks for administrator rights)"
LangString ModeEveryone ${LANG_JAPANESE} "このコンピューターのすべてのユーザー(&E) (管理者の権限を求めます)"
LangString ElevationRefused ${LANG_ENGLISH} \
  "Windows did not give the installer administrator rights. Install only for you, or try again."
LangString ElevationRefused ${LANG_JAPANESE} \
  "管理者の権限が得られませんでした。自分だけにインストールするか、もう一度お試しください。"
LangString StillRunning ${LANG_ENGLISH} \
  "Tavoreth is running. Close every Tavoreth window, then choose Retry."
LangString StillRunning ${LANG_JAPANESE} \
  "Tavoreth が実行中です。Tavoreth の窓をすべて閉じてから [再試行] を選んでください。"
LangString OldNotRemoved ${LANG_ENGLISH} \
  "The Tavoreth installed in $Existing could not be removed. Close Tavoreth and run the installer again."
LangString OldNotRemoved ${LANG_JAPANESE} \
  "$Existing にインストールされた Tavoreth を削除できませんでした。Tavoreth を閉じてから、もう一度インストールしてください。"
LangString FilesRemain ${LANG_ENGLISH} \
  "Some files of Tavoreth in $INSTDIR could not be removed, perhaps because Tavoreth or solve-trace.exe is running. Close them and run the uninstaller again."
LangString FilesRemain ${LANG_JAPANESE} \
  "$INSTDIR の Tavoreth のファイルの一部を削除できませんでした。Tavoreth か solve-trace.exe が実行中かもしれません。閉じてから、もう一度アンインストールしてください。"
LangString SystemFileType ${LANG_ENGLISH} "Tavoreth system of equations"
LangString SystemFileType ${LANG_JAPANESE} "Tavoreth の連立方程式"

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

; Until no Tavoreth runs, asks the user to close it, with Retry and Cancel;
; Cancel (and a silent run, which cannot ask) stops with exit status 2.
!macro WaitUntilClosedFunction UN
Function ${UN}WaitUntilClosed
  ${Do}
    StrCpy $1 0
    ${ForEach} $2 1 2 + 1
      ${If} $2 == 1
        StrCpy $3 "${RUNNING_MUTEX}"
      ${Else}
        StrCpy $3 "Global\${RUNNING_MUTEX}"
      ${EndIf}
      ; SYNCHRONIZE is all it takes to open it.
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r3) p .r4'
      ${If} $4 != 0
        System::Call 'kernel32::CloseHandle(p r4)'
        StrCpy $1 1
      ${EndIf}
    ${Next}
    ${If} $1 == 0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Abort
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WaitUntilClosedFunction ""
!insertmacro WaitUntilClosedFunction "un."

; An administrator's installer or uninstaller, or none at all.
!macro RequireAdminFunction UN
Function ${UN}RequireAdmin
  UserInfo::GetAccountType
  Pop $1
  ${If} $1 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(AllUsersNeedsAdmin)" /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro RequireAdminFunction ""
!insertmacro RequireAdminFunction "un."

; The folder of the Tavoreth the mode's list of apps names, where its
; uninstaller still is.
Function FindExisting
  StrCpy $Existing ""
  ${If} $AllUsers == 1
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${Else}
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    StrCpy $Existing $0
  ${EndIf}
FunctionEnd

Function DefaultFolder
  ${If} $Existing != ""
    StrCpy $INSTDIR $Existing
  ${ElseIf} $AllUsers == 1
    StrCpy $INSTDIR "$PROGRAMFILES64\Tavoreth"
  ${Else}
    GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB} ; FOLDERID_UserProgramFiles
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
    ${EndIf}
    StrCpy $INSTDIR "$INSTDIR\Tavoreth"
  ${EndIf}
FunctionEnd

; The mode: /AllUsers; else where Tavoreth is installed already (the
; user's own copy first); else for the current user.
Function .onInit
  ${GetParameters} $R9
  StrCpy $AllUsers 0
  ClearErrors
  ${GetOptions} $R9 "/AllUsers" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${Else}
    Call FindExisting
    ${If} $Existing == ""
      ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $0 != ""
        StrCpy $AllUsers 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers == 1
    ${If} ${Silent}
      Call RequireAdmin
    ${Else}
      Call ElevateForAllUsers
    ${EndIf}
  ${EndIf}
  !insertmacro UseInstallMode $AllUsers
  Call FindExisting
  ; /D= on the command line has set the folder already.
  ${If} $INSTDIR == ""
    Call DefaultFolder
  ${EndIf}
FunctionEnd

; All users from a user's installer: the same installer again, started with
; administrator rights (Windows asks), and this one ends. Returns where
; the installer has the rights already, or Windows did not give them (the
; flag is then set).
Function RelaunchAsAdmin
  ClearErrors
  UserInfo::GetAccountType
  Pop $1
  ${If} $1 == "Admin"
    Return
  ${EndIf}
  System::Call 'shell32::ShellExecuteW(p $HWNDPARENT, w "runas", w "$EXEPATH", w "/AllUsers /Relaunched", p 0, i 1) p .r2'
  ${If} $2 > 32
    Quit
  ${EndIf}
  SetErrors
FunctionEnd

; For all users (asked for, or where Tavoreth is installed so): with
; administrator rights, or not at all.
Function ElevateForAllUsers
  Call RelaunchAsAdmin
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(AllUsersNeedsAdmin)"
    SetErrorLevel 740
    Quit
  ${EndIf}
FunctionEnd

; An installer started again with administrator rights has shown its
; licence already.
Function SkipWhenRelaunched
  ClearErrors
  ${GetOptions} $R9 "/Relaunched" $1
  ${IfNot} ${Errors}
    Abort
  ${EndIf}
FunctionEnd

; For whom: shown unless the command line or an installed copy has decided.
Function InstallModePage
  ClearErrors
  ${GetOptions} $R9 "/AllUsers" $1
  ${IfNot} ${Errors}
    Abort
  ${EndIf}
  ${If} $Existing != ""
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "$(ModeTitle)" "$(ModeSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 14u "$(ModeJustMe)"
  Pop $JustMeButton
  ${NSD_CreateRadioButton} 0 30u 100% 14u "$(ModeEveryone)"
  Pop $EveryoneButton
  ${If} $AllUsers == 1
    ${NSD_Check} $EveryoneButton
  ${Else}
    ${NSD_Check} $JustMeButton
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function InstallModeLeave
  ${NSD_GetState} $EveryoneButton $0
  ${If} $0 == ${BST_CHECKED}
    Call RelaunchAsAdmin
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(ElevationRefused)"
      Abort
    ${EndIf}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  !insertmacro UseInstallMode $AllUsers
  Call FindExisting
  Call DefaultFolder
FunctionEnd

Function RemoveExisting
  ${If} $Existing == ""
    Return
  ${EndIf}
  ; _?= runs it where it is and waits for it; it leaves itself behind.
  ClearErrors
  ExecWait '"$Existing\uninstall.exe" /S _?=$Existing' $0
  ${If} ${Errors}
  ${OrIf} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP "$(OldNotRemoved)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  Delete "$Existing\uninstall.exe"
  RMDir "$Existing"
FunctionEnd

Section "Tavoreth"
  Call WaitUntilClosed
  ; The copy installed before, in place or elsewhere, goes first, and with it
  ; any file this version no longer has.
  Call RemoveExisting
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

  ; Explorer's "Open with" for .tsv and .csv files.
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "$(SystemFileType)"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\tavoreth.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\tavoreth.exe" "%1"'
  WriteRegNone SHCTX "Software\Classes\.tsv\OpenWithProgids" "${PROGID}"
  WriteRegNone SHCTX "Software\Classes\.csv\OpenWithProgids" "${PROGID}"
  WriteRegStr SHCTX "${APPLICATION_KEY}" "FriendlyAppName" "Tavoreth"
  WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\tavoreth.exe" "%1"'
  WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" ".tsv" ""
  WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" ".csv" ""
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED
SectionEnd

; The uninstaller is for all users where the machine's list names its folder.
Function un.onInit
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Call un.RequireAdmin
    StrCpy $AllUsers 1
  ${EndIf}
  !insertmacro UseInstallMode $AllUsers
FunctionEnd

Section "Uninstall"
  Call un.WaitUntilClosed
  ; Delete sets the error flag for each file that is there and stays.
  ClearErrors
!include "${UNINSTALL_FILES}"
  ${If} ${Errors}
    ; The Start menu and the list of apps keep Tavoreth, so that its
    ; uninstaller can be run again once the files are free.
    MessageBox MB_OK|MB_ICONSTOP "$(FilesRemain)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  Delete "$SMPROGRAMS\Tavoreth.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  DeleteRegValue SHCTX "Software\Classes\.tsv\OpenWithProgids" "${PROGID}"
  DeleteRegValue SHCTX "Software\Classes\.csv\OpenWithProgids" "${PROGID}"
  ; The keys go only where nothing else is in them (another program's entry,
  ; the extension's default).
  DeleteRegKey /ifempty SHCTX "Software\Classes\.tsv\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.csv\OpenWithProgids"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED
  ; The folder last: once it is gone, so is everything else of ours.
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
