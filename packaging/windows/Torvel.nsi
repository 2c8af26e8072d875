; The Windows installer: Torvel.vst3 into the common VST3 folder, the user manual and the licence
; into a folder of their own with shortcuts in the Start menu, and an uninstaller registered in
; the system's list of programs. /S runs the installer and the uninstaller without any window.
;
; makensis -DVERSION=1.6.1 -DSTAGE=<folder> -DOUTFILE=<setup.exe> Torvel.nsi
; STAGE holds Torvel.vst3, manual\ (the HTML manual), LICENSE.txt, copyright.txt, torvel.ico and
; files.nsh, which lists the manual's files for the install and uninstall sections.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "${STAGE}/files.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Torvel"
!define VST3_FOLDER "$COMMONFILES64\VST3"
!define SHORTCUTS "$SMPROGRAMS\Hornaviva"

Name "Torvel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Hornaviva\Torvel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Hornaviva"

!define MUI_ICON "${STAGE}/torvel.ico"
!define MUI_UNICON "${STAGE}/torvel.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\$(manualPage)"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(openManual)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used when Windows' own is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Spanish"

LangString manualPage ${LANG_ENGLISH} "manual.html"
LangString manualPage ${LANG_SPANISH} "manual.es.html"
LangString openManual ${LANG_ENGLISH} "Open the user manual"
LangString openManual ${LANG_SPANISH} "Abrir el manual"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Torvel"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "Hornaviva"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Torvel ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Hornaviva, GNU GPL version 3"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Torvel"
    ; An earlier bundle goes first, so that none of its files stays behind.
    RMDir /r "${VST3_FOLDER}\Torvel.vst3"
    SetOutPath "${VST3_FOLDER}"
    File /r "${STAGE}/Torvel.vst3"

    SetOutPath "$INSTDIR"
    File "${STAGE}/LICENSE.txt"
    File "${STAGE}/copyright.txt"
    !insertmacro InstallManual
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateDirectory "${SHORTCUTS}"
    CreateShortcut "${SHORTCUTS}\Torvel manual.lnk" "$INSTDIR\manual.html"
    CreateShortcut "${SHORTCUTS}\Manual de Torvel.lnk" "$INSTDIR\manual.es.html"

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "${VST3_FOLDER}\Torvel.vst3" "/S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Torvel"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Hornaviva"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://hornaviva.com"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    RMDir /r "${VST3_FOLDER}\Torvel.vst3"
    RMDir "${VST3_FOLDER}" ; only when no other plug-in is left in it

    ; Only the files this installer put there: the folder may have been one the user chose.
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\copyright.txt"
    !insertmacro UninstallManual
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\Hornaviva"

    Delete "${SHORTCUTS}\Torvel manual.lnk"
    Delete "${SHORTCUTS}\Manual de Torvel.lnk"
    RMDir "${SHORTCUTS}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
