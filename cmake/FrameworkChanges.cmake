# The framework files the product carries changed copies of live in framework/, each with the
# framework version it follows and a note of what differs (framework/README.md). A plug-in
# client is replaced by pointing the framework's interface library for that format at our
# copy instead of the framework's own file; the other formats keep theirs.
#
#   torvel_replace_plugin_client(VST3 juce_audio_plugin_client_VST3.cpp
#                                "${CMAKE_CURRENT_SOURCE_DIR}/framework/...")
function(torvel_replace_plugin_client format original replacement)
    set(target juce_audio_plugin_client_${format})
    if(NOT TARGET ${target})
        return()
    endif()
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FILTER sources EXCLUDE REGEX "/${original}$")
    list(APPEND sources "${replacement}")
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
