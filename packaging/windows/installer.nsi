; The Windows installer: the zip's folder under Program Files, a Start-menu
; entry, Open With for the names states go by, an entry in Apps & features,
; and an uninstaller that removes exactly what was installed.
;   makensis -DVERSION=1.0 -DSOURCE=FOLDER -DFILES=files.nsh -DOUTPUT=SETUP.exe installer.nsi
; FILES lists the folder's files and subfolders (InstallerFiles.cmake).
; A 64-bit installer, as the program is: wine64 and 64-bit Windows run it.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\BrindlemoorEditor"
!define APP "Software\Classes\Applications\brindlemoor-editor.exe"

Name "Brindlemoor Editor ${VERSION}"
OutFile "${OUTPUT}"
InstallDir "$PROGRAMFILES64\Brindlemoor Editor"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!include "${FILES}"

; Open With offers the editor for these names: ZSNES, Snes9x, RetroArch and
; Mednafen states. It claims none of them as their default program.
!macro OpenWith DO
    !insertmacro ${DO} .zst
    !insertmacro ${DO} .zs1
    !insertmacro ${DO} .zs2
    !insertmacro ${DO} .zs3
    !insertmacro ${DO} .zs4
    !insertmacro ${DO} .zs5
    !insertmacro ${DO} .zs6
    !insertmacro ${DO} .zs7
    !insertmacro ${DO} .zs8
    !insertmacro ${DO} .zs9
    !insertmacro ${DO} .state
    !insertmacro ${DO} .state1
    !insertmacro ${DO} .state2
    !insertmacro ${DO} .state3
    !insertmacro ${DO} .state4
    !insertmacro ${DO} .state5
    !insertmacro ${DO} .state6
    !insertmacro ${DO} .state7
    !insertmacro ${DO} .state8
    !insertmacro ${DO} .state9
    !insertmacro ${DO} .000
    !insertmacro ${DO} .001
    !insertmacro ${DO} .002
    !insertmacro ${DO} .003
    !insertmacro ${DO} .004
    !insertmacro ${DO} .005
    !insertmacro ${DO} .006
    !insertmacro ${DO} .007
    !insertmacro ${DO} .008
    !insertmacro ${DO} .009
    !insertmacro ${DO} .mc0
    !insertmacro ${DO} .mc1
    !insertmacro ${DO} .mc2
    !insertmacro ${DO} .mc3
    !insertmacro ${DO} .mc4
    !insertmacro ${DO} .mc5
    !insertmacro ${DO} .mc6
    !insertmacro ${DO} .mc7
    !insertmacro ${DO} .mc8
    !insertmacro ${DO} .mc9
!macroend
!macro AddOpenWith EXTENSION
    WriteRegStr HKLM "${APP}\SupportedTypes" "${EXTENSION}" ""
    WriteRegStr HKLM "Software\Classes\${EXTENSION}\OpenWithList\brindlemoor-editor.exe" "" ""
!macroend
!macro RemoveOpenWith EXTENSION
    DeleteRegKey HKLM "Software\Classes\${EXTENSION}\OpenWithList\brindlemoor-editor.exe"
    DeleteRegKey /ifempty HKLM "Software\Classes\${EXTENSION}\OpenWithList"
    DeleteRegKey /ifempty HKLM "Software\Classes\${EXTENSION}"
!macroend

Section
    SetRegView 64
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Brindlemoor Editor.lnk" "$INSTDIR\brindlemoor-editor.exe"

    WriteRegStr HKLM "${APP}" "FriendlyAppName" "Brindlemoor Editor"
    WriteRegStr HKLM "${APP}\DefaultIcon" "" "$INSTDIR\brindlemoor-editor.exe,0"
    WriteRegStr HKLM "${APP}\shell\open\command" "" '"$INSTDIR\brindlemoor-editor.exe" "%1"'
    !insertmacro OpenWith AddOpenWith

    WriteRegStr HKLM "${KEY}" "DisplayName" "Brindlemoor Editor"
    WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${KEY}" "Publisher" "Brindlemoor Editor contributors"
    WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\brindlemoor-editor.exe,0"
    WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

; File by file, never the whole folder: a folder chosen by the user, such as
; Program Files itself, keeps everything that was there before.
Section "Uninstall"
    SetRegView 64
    SetShellVarContext all
    Delete "$SMPROGRAMS\Brindlemoor Editor.lnk"
    !insertmacro OpenWith RemoveOpenWith
    DeleteRegKey HKLM "${APP}"
    DeleteRegKey HKLM "${KEY}"
    !insertmacro UninstallFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
