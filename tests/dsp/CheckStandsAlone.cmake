# Fails when a file of the signal path includes anything of the plug-in core: the processor
# hands the signal path its parameter values through a type of the signal path's own.
file(GLOB_RECURSE sources "${DSP_DIR}/*.h" "${DSP_DIR}/*.cpp")
foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "#include[ \t]+[\"<]core/")
    if(includes)
        message(FATAL_ERROR "${source} includes the plug-in core: ${includes}")
    endif()
endforeach()
