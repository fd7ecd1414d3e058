# Units: several source files compiled as one translation unit, so that the headers they share
# are parsed once per unit instead of once per file (header parsing is most of a file's compile).
# Ours, not CMake's unity build: a unit names its files by the path relative to the unit, never
# by an absolute path, so that another clone of the project takes the units from the compiler
# cache. The files of a unit share one anonymous namespace: a helper's name that two of them
# define is a compile error, or, with two signatures, a silent overload; the test unit_names
# (scripts/check_unit_names.py) keeps such names apart.

set(KORVANE_UNIT_SIZE 8)

# korvane_write_units(OUT NAME FILES...): writes units/NAME_<i>.cpp under the current binary
# folder, each including up to KORVANE_UNIT_SIZE of FILES in their order (relative paths are
# taken from the current source folder), and sets OUT to the units.
function(korvane_write_units out name)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/units)
  set(units)
  set(content "")
  set(count 0)
  set(unit 0)
  list(LENGTH ARGN total)
  foreach(f IN LISTS ARGN)
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${dir} ${abs})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR rest "${count} % ${KORVANE_UNIT_SIZE}")
    if(rest EQUAL 0 OR count EQUAL total)
      set(file ${dir}/${name}_${unit}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
      list(APPEND units ${file})
      set(content "")
      math(EXPR unit "${unit} + 1")
    endif()
  endforeach()
  set(${out} ${units} PARENT_SCOPE)
endfunction()

# korvane_program_units(TARGET): replaces a library's .cpp files by units of one folder each. The
# headers beside them stay in its sources, so that moc still finds them.
function(korvane_program_units target)
  get_target_property(sources ${target} SOURCES)
  set(kept)
  set(folders)
  foreach(f IN LISTS sources)
    if(f MATCHES "\\.cpp$")
      get_filename_component(folder ${f} DIRECTORY)
      file(RELATIVE_PATH key ${CMAKE_CURRENT_SOURCE_DIR} ${folder})
      string(MAKE_C_IDENTIFIER "${target}_${key}" key)
      list(APPEND folders ${key})
      list(APPEND files_${key} ${f})
      string(REGEX REPLACE "\\.cpp$" ".h" header ${f})
      if(EXISTS ${header})
        list(APPEND kept ${header})
      endif()
    else()
      list(APPEND kept ${f})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(units)
  foreach(key IN LISTS folders)
    korvane_write_units(folder_units ${key} ${files_${key}})
    list(APPEND units ${folder_units})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${units})
endfunction()
