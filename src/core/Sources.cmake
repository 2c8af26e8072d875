target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FactoryPresets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Parameters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Presets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SafeText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StrictUtf8.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextMatching.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TorvelAudioProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XmlGate.cpp)

# The factory presets' table, compiled in as FactoryPresetData::presets_fabrica_xml. The
# framework regenerates binary data only when its list of files changes, and rewrites that list
# at every configuration: an edit of the table configures again, so the build always carries it.
set(TORVEL_FACTORY_PRESETS ${CMAKE_CURRENT_LIST_DIR}/../../resources/presets_fabrica.xml)
juce_add_binary_data(TorvelFactoryPresets
    HEADER_NAME FactoryPresetData.h
    NAMESPACE FactoryPresetData
    SOURCES ${TORVEL_FACTORY_PRESETS})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TORVEL_FACTORY_PRESETS})
set_target_properties(TorvelFactoryPresets PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Torvel PRIVATE TorvelFactoryPresets)
