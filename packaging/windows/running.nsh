; Included by the installer CPack makes (CPACK_NSIS_DEFINES): Windows can't
; replace or remove a program that runs, so the installer and the
; uninstaller ask the user to close Tarvolin first. tarvolin.exe holds a
; named mutex while it runs (app/runningmark_win.cpp).

!define TARVOLIN_RUNNING_MARK "io.github.tarvolin.Tarvolin.running"

; Goes on once Tarvolin is closed; "Cancel" (and a silent run, which can't
; ask) ends the installer or uninstaller with nothing changed.
!macro TarvolinMustNotRun
  !define TARVOLIN_CHECK_ID ${__LINE__}
  tarvolin_check_${TARVOLIN_CHECK_ID}:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${TARVOLIN_RUNNING_MARK}") p .r0'
    IntPtrCmp $0 0 tarvolin_closed_${TARVOLIN_CHECK_ID}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Tarvolin je spuštěn. Zavřete ho a zvolte Opakovat.$\n$\nTarvolin is running. Close it and choose Retry." \
      /SD IDCANCEL IDRETRY tarvolin_check_${TARVOLIN_CHECK_ID}
    ; SetOutPath made the folder; a fresh install leaves none behind.
    RMDir "$INSTDIR"
    SetErrorLevel 4
    Quit
  tarvolin_closed_${TARVOLIN_CHECK_ID}:
  !undef TARVOLIN_CHECK_ID
!macroend
