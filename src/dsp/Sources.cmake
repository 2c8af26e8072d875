target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BandSaturator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BandSplitter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Crossovers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CurveShapes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirstHarmonicTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LevelMatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LiftStage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Oversampler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessingPipeline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SaturationCurve.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SaturationEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoftClipper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SubOctaveGenerator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TruePeakMeter.cpp)
