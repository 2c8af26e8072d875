# The Windows build made on Linux with cmake/MinGWToolchain.cmake (scripts/windows.sh).
#
# The system's framework package takes zlib, libpng and libjpeg from the system instead of
# its own copies, also when it compiles for Windows: zlib comes from the MinGW root, libpng
# and libjpeg (and the tests' GoogleTest) from the prefix that scripts/windows.sh fills.
set(TORVEL_WINDOWS_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH
    "Prefix of the cross-built libpng, libjpeg and GoogleTest")

foreach(_library png16 jpeg)
    if(NOT EXISTS "${TORVEL_WINDOWS_DEPS}/lib/lib${_library}.a")
        message(FATAL_ERROR "${TORVEL_WINDOWS_DEPS}/lib/lib${_library}.a is missing: scripts/windows.sh builds it")
    endif()
endforeach()

find_package(ZLIB REQUIRED)

add_library(torvel_windows_png STATIC IMPORTED)
set_target_properties(torvel_windows_png PROPERTIES
    IMPORTED_LOCATION "${TORVEL_WINDOWS_DEPS}/lib/libpng16.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TORVEL_WINDOWS_DEPS}/include"
    INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

add_library(torvel_windows_jpeg STATIC IMPORTED)
set_target_properties(torvel_windows_jpeg PROPERTIES
    IMPORTED_LOCATION "${TORVEL_WINDOWS_DEPS}/lib/libjpeg.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TORVEL_WINDOWS_DEPS}/include")

# Every target that uses these framework modules links what they need.
target_link_libraries(juce_core INTERFACE ZLIB::ZLIB)
target_link_libraries(juce_graphics INTERFACE torvel_windows_png torvel_windows_jpeg)

set(GTest_DIR "${TORVEL_WINDOWS_DEPS}/lib/cmake/GTest" CACHE PATH "GoogleTest built for Windows")

# Test programs are listed when CTest runs (under Wine), not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# No benchmark library for Windows here; the speed figures come from the Linux build.
set(TORVEL_BUILD_BENCHMARKS OFF)

# Turns a path of this machine into the path Wine's programs see (drive Z: is the root).
function(torvel_wine_path out path)
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# The framework gives only applications a Windows version resource. The plug-in modules get
# the same one (company, description, product and version from the plug-in's own values),
# once the root list has made their targets.
function(torvel_add_version_resources)
    foreach(module Torvel_VST3 Torvel_AAX)
        if(TARGET ${module})
            _juce_add_resources_rc(Torvel ${module})
        endif()
    endforeach()
endfunction()
cmake_language(DEFER CALL torvel_add_version_resources)
