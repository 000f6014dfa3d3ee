# Helpers so that every library and test is a few lines.

set(QUILLMAR_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# The Qt headers each module brings to a library's precompiled header.
set(QUILLMAR_PCH_Core <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDate>
    <QtCore/QDateTime> <QtCore/QList> <QtCore/QHash> <QtCore/QObject> <functional> <memory> <optional>)
set(QUILLMAR_PCH_Sql <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtSql/QSqlError> <QtSql/QSqlRecord>)
set(QUILLMAR_PCH_Widgets <QtWidgets/QWidget> <QtWidgets/QLineEdit> <QtWidgets/QLabel>
    <QtWidgets/QPushButton> <QtWidgets/QTableView> <QtWidgets/QComboBox>)

# quillmar_add_library(<name> [WINDOWS|PRINTER] SOURCES ... [QT <modules>] [LIBS ...] [PRIVATE_LIBS ...])
# Makes target quillmar_<name>; headers are included as "<folder>/file.h" from src/.
# QT names the Qt modules its headers need (linked PUBLIC, and precompiled).
# A library is logic unless it says WINDOWS (window kits and windows) or
# PRINTER (the QPrinter back end: Qt PrintSupport brings Qt Widgets with it);
# quillmar_check_layers() refuses a logic library that links Qt Widgets.
function(quillmar_add_library name)
  cmake_parse_arguments(ARG "WINDOWS;PRINTER" "" "SOURCES;QT;LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_WINDOWS AND NOT ARG_PRINTER)
    set_property(GLOBAL APPEND PROPERTY QUILLMAR_LOGIC_TARGETS quillmar_${name})
  endif()
  add_library(quillmar_${name} STATIC ${ARG_SOURCES})
  target_include_directories(quillmar_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(quillmar_${name} PRIVATE ${QUILLMAR_WARNINGS})
  set(pchmods Core)
  set(qtlibs Qt6::Core)
  foreach(m ${ARG_QT})
    list(APPEND qtlibs Qt6::${m})
    if(DEFINED QUILLMAR_PCH_${m})
      list(APPEND pchmods ${m})
    endif()
  endforeach()
  target_link_libraries(quillmar_${name} PUBLIC ${qtlibs} ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  quillmar_shared_pch(host "${pchmods}")
  target_precompile_headers(quillmar_${name} REUSE_FROM ${host})
endfunction()

# One precompiled header per set of headers, built once by a small host
# library and reused by every library that needs that set: a few headers
# of some hundred megabytes each instead of one per library.
function(quillmar_shared_pch out modules)
  list(SORT modules)
  list(JOIN modules _ key)
  set(host quillmar_pch_${key})
  if(NOT TARGET ${host})
    add_library(${host} STATIC ${CMAKE_SOURCE_DIR}/cmake/pchhost.cpp)
    target_compile_options(${host} PRIVATE ${QUILLMAR_WARNINGS})
    set(headers)
    foreach(m ${modules})
      target_link_libraries(${host} PRIVATE Qt6::${m})
      list(APPEND headers ${QUILLMAR_PCH_${m}})
    endforeach()
    target_precompile_headers(${host} PRIVATE ${headers})
  endif()
  set(${out} ${host} PARENT_SCOPE)
endfunction()

# The targets `target` links, directly or through the libraries it links.
function(quillmar_linked_targets target out)
  set(seen ${${out}})
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    get_target_property(type ${t} TYPE)
    set(links)
    foreach(p INTERFACE_LINK_LIBRARIES LINK_LIBRARIES)
      if(type STREQUAL "INTERFACE_LIBRARY" AND p STREQUAL "LINK_LIBRARIES")
        continue()
      endif()
      get_target_property(l ${t} ${p})
      if(l)
        list(APPEND links ${l})
      endif()
    endforeach()
    foreach(l ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(TARGET ${l} AND NOT l IN_LIST seen)
        list(APPEND seen ${l})
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The build holds the layers: no logic library, and none of the given
# executables, links Qt Widgets (nor Qt PrintSupport, which brings it).
function(quillmar_check_layers)
  get_property(logic GLOBAL PROPERTY QUILLMAR_LOGIC_TARGETS)
  foreach(t ${logic} ${ARGN})
    set(linked)
    quillmar_linked_targets(${t} linked)
    foreach(bad Qt6::Widgets Qt6::PrintSupport)
      if(bad IN_LIST linked)
        set(path)
        foreach(l ${linked})
          if(l MATCHES "^quillmar_")
            list(APPEND path ${l})
          endif()
        endforeach()
        message(FATAL_ERROR "${t} holds no windows but links ${bad}; it links: ${path}")
      endif()
    endforeach()
  endforeach()
endfunction()

# quillmar_add_test(<name> SOURCES ... LIBS ... [DATABASE])
# A QTest executable run by ctest offscreen. DATABASE runs it once per engine:
# <name>_sqlite, and <name>_postgresql against the server in QUILLMAR_TEST_PG.
function(quillmar_add_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_compile_options(test_${name} PRIVATE ${QUILLMAR_WARNINGS})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  set(env "QT_QPA_PLATFORM=offscreen;QUILLMAR_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures")
  if(ARG_DATABASE)
    foreach(engine sqlite postgresql)
      add_test(NAME ${name}_${engine} COMMAND test_${name})
      set_tests_properties(${name}_${engine} PROPERTIES
        ENVIRONMENT "${env};QUILLMAR_TEST_ENGINE=${engine}"
        SKIP_REGULAR_EXPRESSION "SKIP   : ")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND test_${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${env}" SKIP_REGULAR_EXPRESSION "SKIP   : ")
  endif()
endfunction()
