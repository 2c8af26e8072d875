target_sources(Torvel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TorvelPlugin.cpp)

# The Standalone program has an application and an entry point of its own (the framework's
# switches for both are on): its command line answers before any window is made, and its window
# is the framework's in a changed copy (framework/README.md) whose texts follow the interface
# language. The window is in the shared code, so that tests can open it.
if(TARGET Torvel_Standalone)
    target_sources(Torvel PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/StandaloneCommandLine.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StandaloneWindow.cpp)
    target_sources(Torvel_Standalone PRIVATE ${CMAKE_CURRENT_LIST_DIR}/StandaloneApp.cpp)
    target_compile_definitions(Torvel_Standalone PRIVATE
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT=1)
endif()
