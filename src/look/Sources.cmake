target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Emblem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ThemeFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextContrast.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ThemeState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TorvelLookAndFeel.cpp)

# The emblem artwork, compiled in as BinaryData::emblema_pequeno_svg.
juce_add_binary_data(TorvelResources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../resources/emblema_pequeno.svg)
set_target_properties(TorvelResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Torvel PRIVATE TorvelResources)
