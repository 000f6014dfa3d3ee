# Helpers so that every library and test is a few lines.

set(QUILLMAR_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# The Qt headers each module brings to a library's precompiled header.
set(QUILLMAR_PCH_Core <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDate>
    <QtCore/QDateTime> <QtCore/QList> <QtCore/QHash> <QtCore/QObject> <functional> <memory> <optional>)
set(QUILLMAR_PCH_Sql <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtSql/QSqlError> <QtSql/QSqlRecord>)
set(QUILLMAR_PCH_Widgets <QtWidgets/QWidget> <QtWidgets/QLineEdit> <QtWidgets/QLabel>
    <QtWidgets/QPushButton> <QtWidgets/QTableView> <QtWidgets/QComboBox>)

# quillmar_add_library(<name> SOURCES ... [QT <modules>] [LIBS ...] [PRIVATE_LIBS ...])
# Makes target quillmar_<name>; headers are included as "<folder>/file.h" from src/.
# QT names the Qt modules its headers need (linked PUBLIC, and precompiled).
function(quillmar_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;QT;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(quillmar_${name} STATIC ${ARG_SOURCES})
  target_include_directories(quillmar_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(quillmar_${name} PRIVATE ${QUILLMAR_WARNINGS})
  set(pch ${QUILLMAR_PCH_Core})
  set(qtlibs Qt6::Core)
  foreach(m ${ARG_QT})
    list(APPEND qtlibs Qt6::${m})
    if(DEFINED QUILLMAR_PCH_${m})
      list(APPEND pch ${QUILLMAR_PCH_${m}})
    endif()
  endforeach()
  target_link_libraries(quillmar_${name} PUBLIC ${qtlibs} ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_precompile_headers(quillmar_${name} PRIVATE ${pch})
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
