# Use ccache when it is installed and the caller has not chosen a launcher already.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(TORVEL_CCACHE ccache)
    if(TORVEL_CCACHE)
        set(CMAKE_C_COMPILER_LAUNCHER "${TORVEL_CCACHE}")
        set(CMAKE_CXX_COMPILER_LAUNCHER "${TORVEL_CCACHE}")
    endif()
endif()
