# Manual pages made from a program's own --help and --version by help2man, so that the page
# and the help cannot drift apart; what --help does not say (description, exit status,
# examples, files) comes from an include file beside the other manual sources in docs/man/.
# The page lands in <build>/man/<name>.1, where scripts/package.sh takes it from.
#
#   torvel_add_man_page(torvel-render "${PROJECT_SOURCE_DIR}/docs/man/torvel-render.h2m")
#
# The program must answer --help and --version without a display. The standalone program's
# page is still written by hand (docs/man/torvel.1.md) until it does; then one call like the
# one above, with docs/man/torvel.h2m, replaces it.
find_program(HELP2MAN help2man REQUIRED)

function(torvel_add_man_page target include)
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    set(page "${CMAKE_BINARY_DIR}/man/${name}.1")
    add_custom_command(OUTPUT "${page}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/man"
        COMMAND "${HELP2MAN}" --no-info --include "${include}" --output "${page}" "$<TARGET_FILE:${target}>"
        DEPENDS ${target} "${include}"
        COMMENT "Manual page ${name}(1) from ${name} --help"
        VERBATIM)
    add_custom_target(${target}_man ALL DEPENDS "${page}")
endfunction()
