# pdfeditor_translation_qrc(<out-var> PREFIX <p> QM_NAME <name> TS_FILES <ts...>
#                           [EXTRA_QM_NAMES <names...>] [QT_QM <qt-qm-basename>])
# Compiles all TS_FILES into one <name>.qm at build time and writes a .qrc that embeds it
# under PREFIX. EXTRA_QM_NAMES are further .qm files of the same folder (made from
# <name>.ts files beside the others when present). QT_QM copies Qt's own translation.
function(pdfeditor_translation_qrc out_var)
  cmake_parse_arguments(T "" "PREFIX;QM_NAME;QT_QM;TARGET_DIR" "TS_FILES;EXTRA_QM_NAMES" ${ARGN})
  if(NOT T_TARGET_DIR)
    set(T_TARGET_DIR ${CMAKE_CURRENT_BINARY_DIR}/qm_${T_QM_NAME})
  endif()
  file(MAKE_DIRECTORY ${T_TARGET_DIR})
  get_target_property(lrelease Qt5::lrelease IMPORTED_LOCATION)
  set(qrc_body "<RCC><qresource prefix=\"${T_PREFIX}\">\n")
  set(outputs)
  set(qm ${T_TARGET_DIR}/${T_QM_NAME}.qm)
  if(T_TS_FILES)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${lrelease} -silent ${T_TS_FILES} -qm ${qm}
      DEPENDS ${T_TS_FILES} VERBATIM)
  else()
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E touch ${qm} VERBATIM)
  endif()
  list(APPEND outputs ${qm})
  string(APPEND qrc_body "  <file alias=\"${T_QM_NAME}.qm\">${qm}</file>\n")
  foreach(extra ${T_EXTRA_QM_NAMES})
    set(extra_qm ${T_TARGET_DIR}/${extra}.qm)
    set(extra_ts ${CMAKE_SOURCE_DIR}/resources/translations/${extra}.ts)
    if(EXISTS ${extra_ts})
      add_custom_command(OUTPUT ${extra_qm}
        COMMAND ${lrelease} -silent ${extra_ts} -qm ${extra_qm}
        DEPENDS ${extra_ts} VERBATIM)
    else()
      add_custom_command(OUTPUT ${extra_qm}
        COMMAND ${CMAKE_COMMAND} -E touch ${extra_qm} VERBATIM)
    endif()
    list(APPEND outputs ${extra_qm})
    string(APPEND qrc_body "  <file alias=\"${extra}.qm\">${extra_qm}</file>\n")
  endforeach()
  if(T_QT_QM)
    get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_TRANSLATIONS
                    OUTPUT_VARIABLE qt_tr_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(qt_qm ${T_TARGET_DIR}/${T_QT_QM}.qm)
    if(EXISTS ${qt_tr_dir}/${T_QT_QM}.qm)
      add_custom_command(OUTPUT ${qt_qm}
        COMMAND ${CMAKE_COMMAND} -E copy ${qt_tr_dir}/${T_QT_QM}.qm ${qt_qm}
        DEPENDS ${qt_tr_dir}/${T_QT_QM}.qm VERBATIM)
    else()
      add_custom_command(OUTPUT ${qt_qm} COMMAND ${CMAKE_COMMAND} -E touch ${qt_qm} VERBATIM)
    endif()
    list(APPEND outputs ${qt_qm})
    string(APPEND qrc_body "  <file alias=\"${T_QT_QM}.qm\">${qt_qm}</file>\n")
  endif()
  string(APPEND qrc_body "</qresource></RCC>\n")
  set(qrc ${T_TARGET_DIR}/${T_QM_NAME}.qrc)
  # Written only when it changes: a newer .qrc would run rcc and compile its output again on
  # every configure.
  file(CONFIGURE OUTPUT ${qrc} CONTENT "${qrc_body}" @ONLY)
  # rcc by hand: the .qm files exist only at build time, which AUTORCC cannot wait for.
  get_target_property(rcc Qt5::rcc IMPORTED_LOCATION)
  set(qrc_cpp ${T_TARGET_DIR}/qrc_${T_QM_NAME}.cpp)
  add_custom_command(OUTPUT ${qrc_cpp}
    COMMAND ${rcc} -name ${T_QM_NAME} -o ${qrc_cpp} ${qrc}
    DEPENDS ${qrc} ${outputs} VERBATIM)
  set_source_files_properties(${qrc_cpp} PROPERTIES SKIP_AUTOGEN ON GENERATED ON)
  set(${out_var} ${qrc_cpp} PARENT_SCOPE)
endfunction()
