target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Formatting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Hints.cpp)
