target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Parameters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Presets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SafeText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StrictUtf8.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TorvelAudioProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XmlGate.cpp)
