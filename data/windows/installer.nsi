; The Windows installer of Tavoreth, built by scripts/package-windows.sh with
; makensis -DVERSION=... -DSTAGE=<the portable folder> -DUNINSTALL_FILES=<its
; list of files and folders> -DUNINSTALL_LAUNCHER=<uninstall.exe> -DICON=...
; -DLICENCE=<the licence page's text> -DHEADER_BITMAP=... -DWIZARD_BITMAP=...
; -DOUTFILE=...
;
; For the current user by default, with no administrator rights, into the
; user's programs folder (AppData\Local\Programs\Tavoreth); for all users into
; Program Files, chosen on the page after the licence (the installer then asks
; Windows for administrator rights) or with /AllUsers, from an installer run
; as administrator. /S installs (and uninstall.exe /S uninstalls) silently;
; /D=FOLDER installs elsewhere (last and unquoted, or quoted anywhere).
;
; An installed Tavoreth is found (its folder, and whether it is for all users)
; and replaced in place; installed to another folder, the old copy is removed
; first, so that there is always one copy, one shortcut and one entry in the
; list of apps; a copy installed in the other mode is offered for removal
; (removed by /S). Neither the installer nor the uninstaller touches the
; files while Tavoreth or solve-trace.exe runs: they ask the user to close
; it, and the uninstaller removes nothing until every file of the program can
; go. uninstall.exe ends only when the uninstall has.
;
; Exit status: 0 done, 1 cancelled by the user, 2 stopped with nothing
; changed (Tavoreth or solve-trace.exe running, a file in use, a /D= folder
; that is no full path or cannot be written, another copy that could not be
; removed), 740 all users asked without administrator rights.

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
; The folder of a Tavoreth installed in the other mode (for all users when
; this one is for the current user, or the other way round), or "".
Var Other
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
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FitNextButton
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavoreth.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-Windows.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UninstallKeeps)"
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
  "Some files of Tavoreth in $INSTDIR could not be removed: a program opened them while the uninstaller worked. Close it and run the uninstaller again."
LangString FilesRemain ${LANG_JAPANESE} \
  "$INSTDIR の Tavoreth のファイルの一部を削除できませんでした。アンインストール中に別のプログラムがそれを開きました。そのプログラムを閉じてから、もう一度アンインストールしてください。"
LangString ProgramRunning ${LANG_ENGLISH} \
  "$R0 is running from $INSTDIR. Close it (end its command), then choose Retry. Nothing has been removed."
LangString ProgramRunning ${LANG_JAPANESE} \
  "$INSTDIR の $R0 が実行中です。終了させてから [再試行] を選んでください。まだ何も削除していません。"
LangString FileInUse ${LANG_ENGLISH} \
  "$R1 is in use by another program. Close that program, then choose Retry. Nothing has been removed."
LangString FileInUse ${LANG_JAPANESE} \
  "$R1 は別のプログラムが使用中です。そのプログラムを閉じてから [再試行] を選んでください。まだ何も削除していません。"
LangString UninstallKeeps ${LANG_ENGLISH} \
  "Tavoreth will be removed from $INSTDIR, the Start menu, the list of apps and Explorer's Open with. Your own data stays: your systems' files, the settings (the registry's HKEY_CURRENT_USER\Software\tavoreth) and the recovery copy of unsaved texts (%APPDATA%\tavoreth); so does any file of another program in the folder."
LangString UninstallKeeps ${LANG_JAPANESE} \
  "Tavoreth を $INSTDIR、スタート メニュー、アプリの一覧、エクスプローラーの [プログラムから開く] から削除します。あなたのデータは残ります: 連立方程式のファイル、設定 (レジストリの HKEY_CURRENT_USER\Software\tavoreth)、保存していないテキストの復元用コピー (%APPDATA%\tavoreth)。フォルダー内の別のプログラムのファイルも残ります。"
LangString FolderNotFull ${LANG_ENGLISH} \
  "/D=$INSTDIR is not a full path (such as C:\Tools\Tavoreth): nothing was installed."
LangString FolderNotFull ${LANG_JAPANESE} \
  "/D=$INSTDIR は完全なパス (C:\Tools\Tavoreth など) ではありません。何もインストールしていません。"
LangString FolderNotWritable ${LANG_ENGLISH} \
  "Tavoreth cannot be installed into $INSTDIR: the folder cannot be created or written to. Nothing was installed."
LangString FolderNotWritable ${LANG_JAPANESE} \
  "$INSTDIR にはインストールできません。フォルダーを作成できないか、書き込めません。何もインストールしていません。"
LangString OtherForMe ${LANG_ENGLISH} \
  "Tavoreth is also installed for you alone, in $Other. Remove that copy, so that the Start menu and the list of apps show Tavoreth once?"
LangString OtherForMe ${LANG_JAPANESE} \
  "Tavoreth は $Other にも (自分だけ用に) インストールされています。スタート メニューとアプリの一覧に二つ並ばないよう、そちらを削除しますか?"
LangString OtherForEveryone ${LANG_ENGLISH} \
  "Tavoreth is also installed for all users, in $Other. Remove that copy, so that the Start menu and the list of apps show Tavoreth once? (This needs administrator rights.)"
LangString OtherForEveryone ${LANG_JAPANESE} \
  "Tavoreth は $Other にも (すべてのユーザー用に) インストールされています。スタート メニューとアプリの一覧に二つ並ばないよう、そちらを削除しますか? (管理者の権限が必要です)"
LangString OtherNotRemoved ${LANG_ENGLISH} \
  "The Tavoreth in $Other could not be removed; it stays. Its own uninstaller (Settings, Apps) can remove it later."
LangString OtherNotRemoved ${LANG_JAPANESE} \
  "$Other の Tavoreth を削除できませんでした。そのまま残ります。後で [設定] の [アプリ] からアンインストールできます。"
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
  Call ReadFolderOption
  ${If} $INSTDIR == ""
    Call DefaultFolder
  ${EndIf}
FunctionEnd

; /D=FOLDER sets $INSTDIR, unquoted and last on the command line as NSIS
; itself reads it, or quoted ("/D=C:\With Space", as PowerShell's
; Start-Process -ArgumentList writes an argument with a space, or
; /D="C:\With Space"), anywhere after the program's own name. A folder that is
; not a full path (a drive's C:\... or a share's \\server\...) stops the
; installer with status 2 and says so, rather than installing elsewhere.
Function ReadFolderOption
  ; The command line as Windows gave it: NSIS cuts an unquoted /D= off its
  ; own copy ($CMDLINE), after ignoring a folder it does not take.
  System::Call 'kernel32::GetCommandLineW() w .r0'
  StrLen $1 $0
  ; The parameters start after the installer's own (perhaps quoted) path.
  StrCpy $4 $0 1
  ${If} $4 == '"'
    StrCpy $2 1
    ${DoWhile} $2 < $1
      StrCpy $4 $0 1 $2
      IntOp $2 $2 + 1
      ${IfThen} $4 == '"' ${|} ${Break} ${|}
    ${Loop}
  ${Else}
    StrCpy $2 0
  ${EndIf}
  StrCpy $3 ""
  ${DoWhile} $2 < $1
    StrCpy $4 $0 3 $2
    ${If} $4 == "/D="
      IntOp $5 $2 - 1
      StrCpy $6 ""
      ${If} $5 >= 0
        StrCpy $6 $0 1 $5
      ${EndIf}
      IntOp $2 $2 + 3
      StrCpy $3 $0 "" $2
      ${If} $6 == '"'
        ; "/D=FOLDER": up to the closing quote.
        StrCpy $7 '"'
      ${ElseIf} $6 == " "
      ${OrIf} $5 < 0
        StrCpy $7 $3 1
        ${If} $7 == '"'
          ; /D="FOLDER"
          StrCpy $3 $3 "" 1
        ${Else}
          ; /D=FOLDER: the rest of the line, as NSIS reads it.
          StrCpy $7 ""
        ${EndIf}
      ${Else}
        ; Part of another word, not an option.
        StrCpy $3 ""
        ${Continue}
      ${EndIf}
      ${If} $7 == '"'
        StrCpy $8 0
        StrLen $9 $3
        ${DoWhile} $8 < $9
          StrCpy $4 $3 1 $8
          ${IfThen} $4 == '"' ${|} ${Break} ${|}
          IntOp $8 $8 + 1
        ${Loop}
        StrCpy $3 $3 $8
      ${EndIf}
      ${Break}
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
  ${If} $3 == ""
    Return
  ${EndIf}
  StrCpy $INSTDIR $3
  StrCpy $4 $INSTDIR 1
  ${If} $4 == '"'
    StrCpy $INSTDIR $INSTDIR "" 1
    StrCpy $4 $INSTDIR 1 -1
    ${IfThen} $4 == '"' ${|} StrCpy $INSTDIR $INSTDIR -1 ${|}
  ${EndIf}
  ; Trailing spaces and a trailing backslash are not part of the folder.
  ${Do}
    StrCpy $4 $INSTDIR 1 -1
    StrLen $5 $INSTDIR
    ${IfThen} $5 <= 3 ${|} ${Break} ${|}
    ${If} $4 == " "
    ${OrIf} $4 == "\"
      StrCpy $INSTDIR $INSTDIR -1
    ${Else}
      ${Break}
    ${EndIf}
  ${Loop}
  StrCpy $4 $INSTDIR 2 1
  StrCpy $5 $INSTDIR 2
  ${If} $4 != ":\"
  ${AndIf} $5 != "\\"
    MessageBox MB_OK|MB_ICONSTOP "$(FolderNotFull)" /SD IDOK
    SetErrorLevel 2
    Quit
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

; The folder page's button reads Install; in Japanese インストール(&I), wider
; than NSIS's fixed button in a Japanese font (under wine's fonts it was
; clipped). Where its text does not fit, the button grows to the left, and
; Back moves with it.
Function FitNextButton
  GetDlgItem $0 $HWNDPARENT 1
  GetDlgItem $1 $HWNDPARENT 3
  System::Call 'user32::GetWindowTextW(p r0, w .r2, i ${NSIS_MAX_STRLEN})'
  SendMessage $0 ${WM_GETFONT} 0 0 $3
  System::Call 'user32::GetDC(p r0) p .r4'
  System::Call 'gdi32::SelectObject(p r4, p r3) p .r5'
  ; DT_CALCRECT | DT_SINGLELINE: the text's width, & taken as the mnemonic.
  System::Call '*(i 0, i 0, i 0, i 0) p .r6'
  System::Call 'user32::DrawTextW(p r4, w r2, i -1, p r6, i 0x420)'
  System::Call '*$6(i, i, i .r7, i)'
  System::Call 'gdi32::SelectObject(p r4, p r5)'
  System::Call 'user32::ReleaseDC(p r0, p r4)'
  ; The button's place in the window: left, top, right, bottom.
  System::Call 'user32::GetWindowRect(p r0, p r6)'
  System::Call 'user32::MapWindowPoints(p 0, p $HWNDPARENT, p r6, i 2)'
  System::Call '*$6(i .r8, i .r9, i .R0, i .R1)'
  ; A margin of half the button's height on each side.
  IntOp $R2 $R1 - $9
  IntOp $R3 $7 + $R2
  IntOp $R4 $R0 - $8
  ${If} $R3 > $R4
    IntOp $R5 $R3 - $R4
    IntOp $R6 $8 - $R5
    System::Call 'user32::SetWindowPos(p r0, p 0, i R6, i r9, i R3, i R2, i 0x14)'
    System::Call 'user32::GetWindowRect(p r1, p r6)'
    System::Call 'user32::MapWindowPoints(p 0, p $HWNDPARENT, p r6, i 2)'
    System::Call '*$6(i .r8, i .r9, i .R0, i .R1)'
    IntOp $R6 $8 - $R5
    System::Call 'user32::SetWindowPos(p r1, p 0, i R6, i r9, i 0, i 0, i 0x15)'
  ${EndIf}
  System::Free $6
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

; The folder exists (made now if need be) and can be written to, or the
; installer stops with status 2 and says so, before anything has changed.
Function CheckFolder
  ClearErrors
  CreateDirectory "$INSTDIR"
  FileOpen $0 "$INSTDIR\tavoreth-write-test.tmp" w
  ${If} ${Errors}
  ${OrIf} $0 == ""
    RMDir "$INSTDIR"
    MessageBox MB_OK|MB_ICONSTOP "$(FolderNotWritable)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  FileClose $0
  Delete "$INSTDIR\tavoreth-write-test.tmp"
FunctionEnd

; A Tavoreth installed in the other mode would be a second entry in the
; Start menu and the list of apps: the user is asked whether it goes (yes by
; default); a silent run removes it, and stops with status 2, nothing else
; changed, where it cannot (an all-users copy, from an installer without
; administrator rights).
Function RemoveOther
  ${If} $AllUsers == 1
    ReadRegStr $Other HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${Else}
    ReadRegStr $Other HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $Other == ""
    Return
  ${EndIf}
  ${IfNot} ${FileExists} "$Other\uninstall.exe"
    Return
  ${EndIf}
  ${If} $AllUsers == 1
    MessageBox MB_YESNO|MB_ICONQUESTION "$(OtherForMe)" /SD IDYES IDYES remove
  ${Else}
    MessageBox MB_YESNO|MB_ICONQUESTION "$(OtherForEveryone)" /SD IDYES IDYES remove
  ${EndIf}
  Return
  remove:
  ClearErrors
  ExecWait '"$Other\uninstall.exe" /S _?=$Other' $0
  ${If} ${Errors}
  ${OrIf} $0 != 0
    ${If} ${Silent}
      RMDir "$INSTDIR"
      SetErrorLevel 2
      Quit
    ${EndIf}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(OtherNotRemoved)"
    Return
  ${EndIf}
  ; An uninstaller of an older version leaves itself behind.
  Delete "$Other\uninstall.exe"
  RMDir "$Other"
FunctionEnd

Section "Tavoreth"
  Call WaitUntilClosed
  Call CheckFolder
  Call RemoveOther
  ; The copy installed before, in place or elsewhere, goes first, and with it
  ; any file this version no longer has.
  Call RemoveExisting
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  ; The uninstaller proper, and uninstall.exe, which runs it and waits.
  WriteUninstaller "$INSTDIR\uninstall-core.exe"
  File "/oname=uninstall.exe" "${UNINSTALL_LAUNCHER}"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Tavoreth.lnk" "$INSTDIR\tavoreth.exe" "" "$INSTDIR\tavoreth.exe" 0 \
    SW_SHOWNORMAL "" "Tavoreth ${VERSION}"

  ; The entry in the system's list of installed apps.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Tavoreth"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Tavoreth developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavoreth.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; uninstall.exe ends when the uninstall has, with its exit status.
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

; $1 = 1 when the file $0 is there and cannot go now: another program has it
; open, or runs it (Windows lets no one write to or delete a running program
; or a DLL it has loaded). Opening it for writing and deleting, shared with
; no one, asks Windows exactly that, and changes nothing.
Function un.FileInUse
  StrCpy $1 0
  System::Call 'kernel32::CreateFileW(w r0, i 0x40010000, i 0, p 0, i 3, i 0x80, p 0) p .r2 ?e'
  Pop $3
  ${If} $2 == -1
    ; Not there at all (2, 3) is no obstacle.
    ${If} $3 != 2
    ${AndIf} $3 != 3
      StrCpy $1 1
    ${EndIf}
  ${Else}
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
FunctionEnd

; One file of the program: the first that cannot go, in $R1.
!macro ProgramFile PATH
  ${If} $R1 == ""
    StrCpy $0 "$INSTDIR\${PATH}"
    Call un.FileInUse
    ${If} $1 == 1
      StrCpy $R1 "$0"
    ${EndIf}
  ${EndIf}
!macroend
!macro ProgramFolder PATH
!macroend

; Until every file of the program can go, names what holds one (the program
; that runs, else the file) and asks to close it, with Retry and Cancel;
; Cancel (and a silent run) stops with exit status 2, nothing removed.
Function un.WaitUntilFree
  ${Do}
    StrCpy $R0 ""
    ${ForEach} $R2 1 2 + 1
      ${If} $R2 == 1
        StrCpy $0 "$INSTDIR\tavoreth.exe"
      ${Else}
        StrCpy $0 "$INSTDIR\solve-trace.exe"
      ${EndIf}
      Call un.FileInUse
      ${If} $1 == 1
      ${AndIf} $R0 == ""
        ${GetFileName} $0 $R0
      ${EndIf}
    ${Next}
    StrCpy $R1 ""
    ${If} $R0 == ""
!include "${UNINSTALL_FILES}"
    ${EndIf}
    ${If} $R0 == ""
    ${AndIf} $R1 == ""
      Return
    ${EndIf}
    ${If} $R0 != ""
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDRETRY retry
    ${Else}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(FileInUse)" /SD IDCANCEL IDRETRY retry
    ${EndIf}
    SetErrorLevel 2
    Quit
    retry:
  ${Loop}
FunctionEnd
!macroundef ProgramFile
!macroundef ProgramFolder

; The uninstaller itself, last: uninstall.exe (data/windows/uninstall.c),
; which ran this one from a copy in the temporary folder and waits for it,
; removes itself and the folder once this one has ended; where this one was
; started some other way, uninstall.exe is not running and goes here.
Function un.RemoveUninstaller
  Delete "$INSTDIR\uninstall-core.exe"
  Delete "$INSTDIR\uninstall.exe"
FunctionEnd

Section "Uninstall"
  Call un.WaitUntilClosed
  ; Every file can go, or none goes: never half a program.
  Call un.WaitUntilFree
  ; Delete sets the error flag for each file that is there and stays.
  ClearErrors
!macro ProgramFile PATH
  Delete "$INSTDIR\${PATH}"
!macroend
!macro ProgramFolder PATH
!macroend
!include "${UNINSTALL_FILES}"
  ${If} ${Errors}
    ; Freed a moment ago and taken again since: the Start menu and the list
    ; of apps keep Tavoreth, so that its uninstaller can be run again.
    MessageBox MB_OK|MB_ICONSTOP "$(FilesRemain)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  ; A folder that still holds something not ours (a file the user or another
  ; program put there) stays, with it; that is no failure.
!macroundef ProgramFile
!macroundef ProgramFolder
!macro ProgramFile PATH
!macroend
!macro ProgramFolder PATH
  RMDir "$INSTDIR\${PATH}"
!macroend
!include "${UNINSTALL_FILES}"
  Delete "$SMPROGRAMS\Tavoreth.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  DeleteRegValue SHCTX "Software\Classes\.tsv\OpenWithProgids" "${PROGID}"
  DeleteRegValue SHCTX "Software\Classes\.csv\OpenWithProgids" "${PROGID}"
  ; The keys go only where nothing else is in them (another program's entry,
  ; the extension's default): an extension's key the installer made goes too.
  DeleteRegKey /ifempty SHCTX "Software\Classes\.tsv\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.csv\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.tsv"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.csv"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED
  ; The folder last: once it is gone, so is everything else of ours.
  Call un.RemoveUninstaller
  RMDir "$INSTDIR"
SectionEnd
