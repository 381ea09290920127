; Included by the installer CPack makes (CPACK_NSIS_DEFINES), before
; NSIS.template.in's pages: what the installer and the uninstaller check,
; and their own words.

!include "LogicLib.nsh"
!include "FileFunc.nsh"

; tarvolin.exe holds a named mutex while it runs (app/main.cpp).
!define TARVOLIN_RUNNING_MARK "io.github.tarvolin.Tarvolin.running"
; Where a run that could not go on says why: a silent run has no other
; place, and an interactive one keeps the same record.
!define TARVOLIN_LOG "$TEMP\tarvolin-install.log"

!define TARVOLIN_UNINSTALL_TOP "Tarvolin bude odebrán z počítače. Vaše nastavení (vybraná verze CAD) zůstává v registru uživatele (HKCU\Software\Tarvolin), aby je příští instalace našla."
!define TARVOLIN_SETTINGS_STAY "Nastavení uživatelů zůstává v HKCU\Software\Tarvolin."

; One line appended to the log: UTF-16 with a byte-order mark, so that a
; folder's name outside the ANSI code page survives and Notepad reads it.
!macro TarvolinLog text
  Push $9
  ClearErrors
  FileOpen $9 "${TARVOLIN_LOG}" a
  ${IfNot} ${Errors}
    FileSeek $9 0 END
    FileWriteUTF16LE /BOM $9 "${text}$\r$\n"
    FileClose $9
  ${EndIf}
  Pop $9
!macroend

; Ends the run with status and a line in the log.
!macro TarvolinGiveUp status text
  !insertmacro TarvolinLog "${text} (stav ${status})"
  SetErrorLevel ${status}
  Quit
!macroend

; Windows can't replace or remove a program that runs: Tarvolin must be
; closed first. "Zrušit" (and a silent run, which can't ask) ends the run
; with status 4 and nothing changed. phase names the run in the log.
!macro TarvolinMustNotRun phase
  !define TARVOLIN_CHECK_ID ${__LINE__}
  tarvolin_check_${TARVOLIN_CHECK_ID}:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${TARVOLIN_RUNNING_MARK}") p .r0'
    IntPtrCmp $0 0 tarvolin_closed_${TARVOLIN_CHECK_ID}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Tarvolin je spuštěn. Zavřete ho a zvolte Opakovat." \
      /SD IDCANCEL IDRETRY tarvolin_check_${TARVOLIN_CHECK_ID}
    !insertmacro TarvolinGiveUp 4 "${phase}: Tarvolin je spuštěn, nic nebylo změněno"
  tarvolin_closed_${TARVOLIN_CHECK_ID}:
  !undef TARVOLIN_CHECK_ID
!macroend

; An update first removes the installation before it, with that
; installation's own uninstaller (silent, in place), so that no file of the
; old one stays behind. An entry whose uninstaller is gone is stale and
; skipped. A removal that fails ends the run with status 2; the user may
; try again first.
!macro TarvolinRemovePrevious
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ; Older installers wrote the path in quotes, some without.
  StrCpy $2 $0 1
  ${If} $2 == '"'
    StrCpy $0 $0 "" 1
  ${EndIf}
  StrCpy $2 $0 1 -1
  ${If} $2 == '"'
    StrCpy $0 $0 -1
  ${EndIf}
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0"
    ${GetParent} "$0" $1
    tarvolin_remove_previous:
    ClearErrors
    ; "-" stays when it could not be started at all.
    StrCpy $2 "-"
    ExecWait '"$0" /S _?=$1' $2
    ; A value that is gone reads as "" (and sets the error flag, so the
    ; flag is no guide here).
    ReadRegStr $3 HKLM "${UNINSTALL_KEY}" "UninstallString"
    ${If} $2 != 0
    ${OrIf} $3 != ""
      MessageBox MB_RETRYCANCEL|MB_ICONSTOP \
        "Předchozí instalaci Tarvolinu ($1) se nepodařilo odebrat. Zavřete programy, které s ní pracují, a zvolte Opakovat." \
        /SD IDCANCEL IDRETRY tarvolin_remove_previous
      !insertmacro TarvolinGiveUp 2 "instalace: předchozí instalaci v $1 se nepodařilo odebrat (její odinstalace skončila stavem $2)"
    ${EndIf}
    ; Run in place, the old uninstaller can't remove itself.
    Delete "$1\Uninstall.exe"
    RMDir "$1"
  ${EndIf}
!macroend
