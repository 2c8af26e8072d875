target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BandSaturator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BandSplitter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Crossovers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CurveShapes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirstHarmonicTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LevelMatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LiftStage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinearPhasePath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinearPhaseSplitter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Oversampler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessingPipeline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SaturationCurve.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SaturationEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimdBaseline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimdAvx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimdAvx512.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimdDispatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoftClipper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SplitFft.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SplitShape.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SubOctaveGenerator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TruePeakMeter.cpp)

# The vector library is header-only. It is reached through a folder of its own in the build
# tree, so that a cross build never sees the rest of the build machine's headers.
find_path(TORVEL_XSIMD_ROOT xsimd/xsimd.hpp NO_CMAKE_FIND_ROOT_PATH)
if(TORVEL_XSIMD_ROOT)
    set(_xsimdInclude "${CMAKE_BINARY_DIR}/xsimd-include")
    file(MAKE_DIRECTORY "${_xsimdInclude}")
    file(CREATE_LINK "${TORVEL_XSIMD_ROOT}/xsimd" "${_xsimdInclude}/xsimd" SYMBOLIC)
    target_include_directories(Torvel SYSTEM PRIVATE "${_xsimdInclude}")
    target_compile_definitions(Torvel PRIVATE TORVEL_HAVE_XSIMD=1)
else()
    message(STATUS "xsimd not found: the signal path's kernels are built as plain scalar code")
    target_compile_definitions(Torvel PRIVATE TORVEL_HAVE_XSIMD=0)
endif()

# The kernels give the same results on every instruction set only if no multiply and add is
# fused behind their back.
set(_kernelSources
    ${CMAKE_CURRENT_LIST_DIR}/SimdBaseline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimdAvx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimdAvx512.cpp)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set_property(SOURCE ${_kernelSources} APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)
endif()

# On x86-64 two files are compiled for wider instruction sets, chosen at run time.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|x64)$")
    set(_avx2Source ${CMAKE_CURRENT_LIST_DIR}/SimdAvx2.cpp)
    set(_avx512Source ${CMAKE_CURRENT_LIST_DIR}/SimdAvx512.cpp)
    set_property(SOURCE ${_avx2Source} ${_avx512Source} APPEND PROPERTY COMPILE_DEFINITIONS TORVEL_WIDE_KERNELS=1)
    if(MSVC)
        set_property(SOURCE ${_avx2Source} APPEND PROPERTY COMPILE_OPTIONS /arch:AVX2)
        set_property(SOURCE ${_avx512Source} APPEND PROPERTY COMPILE_OPTIONS /arch:AVX512)
    else()
        set_property(SOURCE ${_avx2Source} APPEND PROPERTY COMPILE_OPTIONS -mavx2)
        # GCC 12's own AVX-512 intrinsics start from deliberately undefined registers and warn
        # about them wherever they are inlined.
        set_property(SOURCE ${_avx512Source} APPEND PROPERTY COMPILE_OPTIONS -mavx2 -mavx512f -mavx512cd -mavx512dq
                                                                             -mavx512bw -mavx512vl -Wno-uninitialized)
        if(MINGW)
            # The Windows ABI does not promise 32- or 64-byte stack alignment, which the
            # compiler assumes for wide spills: let the assembler use unaligned moves throughout.
            set_property(SOURCE ${_avx2Source} ${_avx512Source} APPEND PROPERTY COMPILE_OPTIONS
                                                                         -Wa,-muse-unaligned-vector-move)
        endif()
    endif()
endif()
