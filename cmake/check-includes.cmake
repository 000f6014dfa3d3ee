# Holds the floors of the code: a folder of src/ includes only its own
# headers and those of the folders on the floors below it, so no include
# runs back up and no two folders include each other. The test
# `build_includes` runs it:  cmake -DSRC=<src folder> -P check-includes.cmake
#
# A folder new to src/ takes its floor here; an area that needs one on its
# own floor or above asks the window registry for it (ui/registry.h) or has
# what both need moved down a floor.
set(floors
  "core"
  "db print devices net sheet"
  "session common"
  "ui"
  "shell tables parties agents"
  "titles"
  "purchasing exchange"
  "sales"
  "documents reservations"
  "accounting reports printing stock"
  "app")

set(level 0)
foreach(floor IN LISTS floors)
  string(REPLACE " " ";" folders "${floor}")
  foreach(f IN LISTS folders)
    set(floor_of_${f} ${level})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(faults 0)
foreach(file IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(NOT DEFINED floor_of_${folder})
    message("${file}: the folder ${folder} has no floor in cmake/check-includes.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS "${SRC}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" target "${line}")
    if(target STREQUAL folder OR NOT DEFINED floor_of_${target})
      continue()
    endif()
    if(NOT floor_of_${target} LESS floor_of_${folder})
      string(STRIP "${line}" line)
      message("${file}: ${line} (${target} is not below ${folder})")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) out of their floors, in ${count} files")
endif()
message("${count} files, every include below its floor")
