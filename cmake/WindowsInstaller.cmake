# The Windows installer, made with NSIS on the build machine by scripts/windows-installer.sh:
# Torvel-<version>-setup.exe in the build folder, made again when the module, the manual or the
# installer's script changes.
find_program(TORVEL_MAKENSIS makensis REQUIRED)
set(TORVEL_INSTALLER "${CMAKE_BINARY_DIR}/Torvel-${PROJECT_VERSION}-setup.exe")
file(GLOB _installerInputs CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/docs/manual*" "${PROJECT_SOURCE_DIR}/docs/images/*.png")
list(APPEND _installerInputs
    "${PROJECT_SOURCE_DIR}/packaging/windows/Torvel.nsi" "${PROJECT_SOURCE_DIR}/scripts/windows-installer.sh"
    "${PROJECT_SOURCE_DIR}/scripts/docs.sh" "${PROJECT_SOURCE_DIR}/LICENSE"
    "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" "${PROJECT_SOURCE_DIR}/resources/emblema_pequeno.svg")
add_custom_command(OUTPUT "${TORVEL_INSTALLER}"
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/windows-installer.sh"
            "$<GENEX_EVAL:$<TARGET_PROPERTY:Torvel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>" "${PROJECT_VERSION}"
            "${TORVEL_INSTALLER}"
    DEPENDS Torvel_VST3 ${_installerInputs}
    VERBATIM)
add_custom_target(Torvel_Installer ALL DEPENDS "${TORVEL_INSTALLER}")
