# JUCE is compiled once, into the plug-in's shared-code static library. Programs that
# need our classes (tests, benchmarks, torvel-render) link that library and borrow its
# include paths and definitions, so JUCE's module sources are never compiled twice.
function(torvel_link_shared_code target)
    target_link_libraries(${target} PRIVATE Torvel)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Torvel,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Torvel,COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:Torvel,COMPILE_OPTIONS>)
endfunction()
