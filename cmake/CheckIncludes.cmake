# cmake -DROOT=<dir> -DFOLDERS=<folder|folder...> -P CheckIncludes.cmake
# Fails, naming each file and line, when a source or header under ROOT/<folder> includes a file
# by a path with "..": from a file's own folder such a path could climb into another layer.
string(REPLACE "|" ";" folders "${FOLDERS}")
set(bad "")
foreach(folder ${folders})
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(line ${lines})
      file(RELATIVE_PATH rel ${ROOT} ${f})
      list(APPEND bad "${rel}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "spell includes from the top of src (\"platform/...\"), not with \"..\":\n  ${text}")
endif()
