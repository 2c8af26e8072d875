target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BandActivity.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControllerLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReaperEmbed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReaperVista.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShiftKey.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VistaLayout.cpp)

# The VST3 interfaces (funknown, the edit controller and the component handler) come from the
# SDK inside the framework's modules; a system include keeps its warnings out of our build.
set(TORVEL_VST3_SDK_DIR "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK"
    CACHE INTERNAL "The VST3 SDK that comes with the framework")
target_include_directories(Torvel SYSTEM PUBLIC "${TORVEL_VST3_SDK_DIR}")
