target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BandPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CurveView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Formatting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Hints.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Knob.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MeterBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReplaceQuestion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumAnalyser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemDialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TorvelAudioProcessorEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TorvelContent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ValueText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowMenus.cpp)
