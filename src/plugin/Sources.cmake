target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TorvelPlugin.cpp)
