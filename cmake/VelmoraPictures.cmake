# velmora_add_pictures(<library> NAME <name> GENERATOR <program> SOURCES <files...>)
#
# Pictures are painted by code at build time, never copied in. The sources make a small program
# (its main() hands its list of pictures to PictureGenerator::run); the build runs it on the
# offscreen platform, and the painted pictures are compiled into <library> as the resource
# collection <name>. The library calls Q_INIT_RESOURCE(<name>) once before showing them (static
# libraries keep no automatic registration).
function(velmora_add_pictures library)
  cmake_parse_arguments(P "" "NAME;GENERATOR" "SOURCES" ${ARGN})
  add_executable(${P_GENERATOR} ${P_SOURCES})
  target_link_libraries(${P_GENERATOR} PRIVATE velmora_picturegenerator)

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${P_NAME})
  set(qrc ${dir}/${P_NAME}.qrc)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_${P_NAME}.cpp)
  # Leak reports of a sanitizer build would come from Qt's platform plugin, not from the painter.
  add_custom_command(OUTPUT ${qrc}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:${P_GENERATOR}> -platform offscreen ${dir} ${P_NAME}
    DEPENDS ${P_GENERATOR}
    COMMENT "Painting the pictures of ${P_NAME}"
    VERBATIM)
  add_custom_command(OUTPUT ${cpp}
    COMMAND Qt5::rcc --name ${P_NAME} --output ${cpp} ${qrc}
    DEPENDS ${qrc}
    WORKING_DIRECTORY ${dir}
    VERBATIM)
  set_source_files_properties(${cpp} PROPERTIES GENERATED ON SKIP_AUTOGEN ON)
  target_sources(${library} PRIVATE ${cpp})
endfunction()
