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
  if(QUILLMAR_SHARED_LIBS)
    add_library(quillmar_${name} SHARED ${ARG_SOURCES})
  else()
    add_library(quillmar_${name} STATIC ${ARG_SOURCES})
  endif()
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
  quillmar_reuse_pch(quillmar_${name} ${host})
endfunction()

# `target` compiles with the precompiled header of `host`. Automatic moc
# leaves the header alone: it would otherwise run moc over every Qt header
# it names, for each target, and compile the result.
function(quillmar_reuse_pch target host)
  target_precompile_headers(${target} REUSE_FROM ${host})
  get_target_property(dir ${host} BINARY_DIR)
  set_property(SOURCE ${dir}/CMakeFiles/${host}.dir/cmake_pch.hxx TARGET_DIRECTORY ${target}
    PROPERTY SKIP_AUTOGEN ON)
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
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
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

# What tests and benchmarks compile against: every Qt module the program
# uses, and Qt Test without the two folder names that Qt6::Test writes into
# each test's compile line (QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR):
# with them no two tests could share a precompiled header, and no clone in
# another folder would find a test's object in the compiler cache.
function(quillmar_test_qt)
  if(TARGET quillmar_testqt)
    return()
  endif()
  add_library(quillmar_testqt INTERFACE)
  target_link_libraries(quillmar_testqt INTERFACE $<LINK_ONLY:Qt6::Test>
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport Qt6::Network Qt6::SerialPort)
  target_include_directories(quillmar_testqt SYSTEM INTERFACE
    $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(quillmar_testqt INTERFACE QT_TESTLIB_LIB)
  # One precompiled header for them all: the Qt modules whole, which
  # clang reads only as far as a source uses them.
  add_library(quillmar_pch_tests STATIC ${CMAKE_SOURCE_DIR}/cmake/pchhost.cpp)
  set_target_properties(quillmar_pch_tests PROPERTIES AUTOMOC OFF)
  target_compile_options(quillmar_pch_tests PRIVATE ${QUILLMAR_WARNINGS})
  target_link_libraries(quillmar_pch_tests PRIVATE quillmar_testqt)
  target_precompile_headers(quillmar_pch_tests PRIVATE
    <QtCore> <QtGui> <QtWidgets> <QtSql> <QtPrintSupport> <QtNetwork> <QtTest>
    <algorithm> <array> <functional> <map> <memory> <optional> <set> <vector>)
endfunction()

# A test or benchmark program: the Qt of every test, the shared precompiled
# header, the project's warnings. A test declares its test class in its
# source and includes the source's moc output ("tst_x.moc"); nothing else in
# the test programs needs moc. That one file is made by moc without the
# include folders: automatic moc would hand moc every Qt module's folder and
# moc would read the whole of Qt behind each test's includes (seconds per
# test, for the same output).
function(quillmar_test_program target)
  quillmar_test_qt()
  target_compile_options(${target} PRIVATE ${QUILLMAR_WARNINGS})
  target_link_libraries(${target} PRIVATE quillmar_testqt)
  quillmar_reuse_pch(${target} quillmar_pch_tests)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  get_target_property(sources ${target} SOURCES)
  set(mocdir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  foreach(src ${sources})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(STRINGS ${path} includes REGEX "^#include \"[^\"/]+\\.moc\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" moc ${line})
      # Ninja makes the output's folder; Unix Makefiles do not.
      add_custom_command(OUTPUT ${mocdir}/${moc}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${mocdir}
        COMMAND Qt6::moc ${path} -o ${mocdir}/${moc}
        DEPENDS ${path} Qt6::moc
        COMMENT "moc ${src}" VERBATIM)
      target_sources(${target} PRIVATE ${mocdir}/${moc})
      set_source_files_properties(${mocdir}/${moc} PROPERTIES HEADER_FILE_ONLY ON)
      target_include_directories(${target} PRIVATE ${mocdir})
    endforeach()
  endforeach()
endfunction()

# quillmar_add_test(<name> SOURCES ... LIBS ... [DATABASE])
# A QTest executable run by ctest offscreen. DATABASE runs it once per engine:
# <name>_sqlite, and <name>_postgresql against the server in QUILLMAR_TEST_PG.
function(quillmar_add_test name)
  cmake_parse_arguments(ARG "DATABASE;SLOW" "" "SOURCES;LIBS;FUNCTIONS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS})
  quillmar_test_program(test_${name})
  set(env "QT_QPA_PLATFORM=offscreen;QUILLMAR_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures")
  # FUNCTIONS: one entry a test function (and engine), `<name>_<function>`,
  # so they run side by side; SLOW adds each again under the label "slow"
  # with QUILLMAR_SLOW_TESTS=1 (`<name>_<function>_slow`).
  if(ARG_FUNCTIONS)
    set(engines none)
    if(ARG_DATABASE)
      set(engines sqlite postgresql)
    endif()
    set(variants regular)
    if(ARG_SLOW)
      list(APPEND variants slow)
    endif()
    foreach(fn ${ARG_FUNCTIONS})
      foreach(engine ${engines})
        foreach(variant ${variants})
          set(entry ${name}_${fn})
          set(entry_env "${env}")
          if(NOT engine STREQUAL "none")
            set(entry ${entry}_${engine})
            list(APPEND entry_env "QUILLMAR_TEST_ENGINE=${engine}")
          endif()
          if(variant STREQUAL "slow")
            set(entry ${entry}_slow)
            list(APPEND entry_env "QUILLMAR_SLOW_TESTS=1")
          endif()
          add_test(NAME ${entry} COMMAND test_${name} ${fn})
          set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${entry_env}")
          if(variant STREQUAL "slow")
            set_tests_properties(${entry} PROPERTIES LABELS slow)
          endif()
          if(engine STREQUAL "postgresql")
            set_tests_properties(${entry} PROPERTIES
              SKIP_REGULAR_EXPRESSION "PostgreSQL non disponibile: QUILLMAR_TEST_PG non impostata")
          endif()
        endforeach()
      endforeach()
    endforeach()
    return()
  endif()
  # A test passes or fails by what its functions did; one function skipped
  # (a case for PostgreSQL only, no printer here) hides nothing. ctest calls
  # it skipped only when a match means no function ran: the PostgreSQL run
  # without a server (a match would mark a failing test skipped too).
  if(ARG_DATABASE)
    foreach(engine sqlite postgresql)
      add_test(NAME ${name}_${engine} COMMAND test_${name})
      set_tests_properties(${name}_${engine} PROPERTIES
        ENVIRONMENT "${env};QUILLMAR_TEST_ENGINE=${engine}")
    endforeach()
    set_tests_properties(${name}_postgresql PROPERTIES
      SKIP_REGULAR_EXPRESSION "PostgreSQL non disponibile: QUILLMAR_TEST_PG non impostata")
  else()
    add_test(NAME ${name} COMMAND test_${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()
