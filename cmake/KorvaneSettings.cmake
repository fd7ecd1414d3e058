# The compiler settings of every target of ours, in one place: each target links
# korvane_settings (PRIVATE) and repeats no option of its own.

option(KORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KORVANE_PCH "Use precompiled headers (OFF proves that every file of the program includes what it uses)" ON)
# The sanitized build (scripts/test.sh --sanitize) compiles the program's files eight to a unit of
# one folder: its tests run the same code, and the plain build, one file a unit as the program
# ships and without KORVANE_PCH, proves each file's includes.
option(KORVANE_PROGRAM_UNITS "Compile the program's files several to a unit" OFF)
# The test programs' precompiled headers are the test framework's (googletest, QTest): they keep
# them with KORVANE_PCH off too, where parsing those headers again in every test file would cost
# a third of a build and prove nothing of the program.
option(KORVANE_TEST_PCH "Test programs use precompiled headers even with KORVANE_PCH off" ON)

add_library(korvane_settings INTERFACE)
# Warnings are errors on our own code only (Qt, gtest and benchmark headers come in as system headers).
target_compile_options(korvane_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Werror)
# Text is QString: no silent conversion between QString and char*/QByteArray; no Qt macros
# (signals, slots, emit) that clash with other libraries' names.
target_compile_definitions(korvane_settings INTERFACE
  QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
# Line tables only (-g1): a backtrace names every function and line, and the build takes a
# third less time than with full debug information.
target_compile_options(korvane_settings INTERFACE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
if(KORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVANE_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
  endif()
  # Coverage for the fuzzer on every file of the program; the targets link the fuzzer itself.
  target_compile_options(korvane_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(KORVANE_SANITIZE OR KORVANE_FUZZ)
  target_compile_options(korvane_settings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(korvane_settings INTERFACE -fsanitize=address,undefined)
endif()

# The linker: lld links the test programs several times faster than the default one.
find_program(KORVANE_LLD ld.lld)
if(KORVANE_LLD)
  target_link_options(korvane_settings INTERFACE -fuse-ld=lld)
endif()

# Precompiled headers: korvane_pch(target HEADERS...) gives a target its own,
# korvane_pch_reuse(target FROM) shares another target's; both do nothing with KORVANE_PCH off.
# korvane_test_pch and korvane_test_pch_reuse are the same for the test programs' targets, which
# KORVANE_TEST_PCH keeps on.
function(korvane_pch target)
  if(KORVANE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

function(korvane_pch_reuse target from)
  if(KORVANE_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

function(korvane_test_pch target)
  if(KORVANE_PCH OR KORVANE_TEST_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

function(korvane_test_pch_reuse target from)
  if(KORVANE_PCH OR KORVANE_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
