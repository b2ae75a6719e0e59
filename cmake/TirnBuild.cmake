# Shared build rules: warnings, sanitizers, ccache, and the helpers that every
# subsystem uses to declare its libraries, tests and benchmarks.

find_program(TIRN_CCACHE ccache)
if(TIRN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TIRN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TIRN_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
                    -Wno-missing-field-initializers)

if(TIRN_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TIRN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TIRN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TIRN_SANITIZE must be empty, 'address' or 'thread'")
endif()

# Sanitizer builds keep only the line tables their reports need (file and
# line in every stack) and optimise the product's code lightly: -O0 code runs
# the suites several times slower under the sanitizers. The test programs'
# own files (GoogleTest's heavy templates, little run time) stay at -O0,
# where they compile a third faster (TIRN_TEST_COMPILE_OPTIONS, given to the
# suites and to their precompiled headers alike, since GCC refuses a header
# built at another optimisation level). These come after the build type's
# own -g/-O and so win.
set(TIRN_TEST_COMPILE_OPTIONS "")
if(NOT TIRN_SANITIZE STREQUAL "")
  add_compile_options(-g1 -O1)
  set(TIRN_TEST_COMPILE_OPTIONS -O0)
endif()

# Unity builds: each target's sources compile in batches, one translation
# unit per batch, so the headers every file of a target includes, and the
# templates and inline functions they instantiate, are compiled once per
# batch instead of once per file (the precompiled headers below still cover
# the outside headers). A file that cannot share a unit with its neighbours
# is named in cmake/TirnUnity.cmake with the reason. GCC would take the
# batched files for headers and warn about every test fixture of an
# anonymous namespace (-Wsubobject-linkage); in one file of its own that
# warning does not apply, so it is off.
option(TIRN_UNITY "Compile each target's sources in unity batches" ON)
set(TIRN_UNITY_BATCH 8 CACHE STRING "Source files per unity batch (0: one batch per target)")
if(TIRN_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TIRN_UNITY_BATCH})
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
include(TirnUnity)

# Every object of the build is position-independent code, programs too
# (Qt asks it of everything that includes its headers), so all targets share
# one code model and so the precompiled headers below.
add_compile_options(-fPIC)

# TIRN_LINKER names the linker of every program and library (mold, lld,
# gold); empty keeps the compiler's own. scripts/ pass the fastest one
# installed. A linker the compiler cannot use stops the configure.
set(TIRN_LINKER "" CACHE STRING "Linker: empty (the compiler's default), mold, lld or gold")
if(NOT TIRN_LINKER STREQUAL "")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=${TIRN_LINKER}" TIRN_LINKER_WORKS_${TIRN_LINKER})
  if(NOT TIRN_LINKER_WORKS_${TIRN_LINKER})
    message(FATAL_ERROR "TIRN_LINKER=${TIRN_LINKER}: the compiler cannot link with it; install it or leave TIRN_LINKER empty")
  endif()
  add_link_options(-fuse-ld=${TIRN_LINKER})
endif()

# Precompiled headers: what nearly every translation unit includes, compiled
# once per build folder for each kind of target and reused by all targets of
# that kind (REUSE_FROM). Only outside headers go in, never the project's
# own, so a change to a library's header rebuilds only what includes it.
# Kinds: 'cxx' (the standard library), 'qt' (+ QtCore, QtGui, QtWidgets),
# 'gtest' (+ GoogleTest) and 'qt_gtest' (both). GoogleMock is left out: no
# suite uses it, and every test file would pay for loading it. Sharing
# needs one set of code-generation options and macros for all targets
# (hence -fPIC above); -Winvalid-pch reports a translation unit where GCC
# still turned the header down. Only GCC builds use them (clang rejects a
# precompiled header outright on any option difference, e.g. the fuzzers').
option(TIRN_PCH "Share precompiled headers between the targets (GCC only)" ON)
set(TIRN_PCH_ON OFF)
if(TIRN_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TIRN_PCH_ON ON)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
endif()

set(TIRN_PCH_CXX
    <algorithm> <array> <atomic> <cerrno> <chrono> <condition_variable> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <initializer_list> <iterator>
    <map> <memory> <mutex> <new> <optional> <set> <span> <sstream> <string> <string_view> <thread>
    <tuple> <type_traits> <utility> <vector>)
set(TIRN_PCH_QT
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDataStream> <QtCore/QList> <QtCore/QMap>
    <QtCore/QMetaObject> <QtCore/QMutex> <QtCore/QMutexLocker> <QtCore/QObject> <QtCore/QString>
    <QtCore/QStringList> <QtCore/QThread> <QtCore/QVariant> <QtGui/QGuiApplication>
    <QtWidgets/QApplication> <QtWidgets/QWidget>)
set(TIRN_PCH_GTEST <gtest/gtest.h>)

# tirn_setup_precompiled_headers(): the donor target of each kind, once
# Qt and GoogleTest are found. Each is an object library of one empty file
# that builds only when a target of its kind needs it.
function(tirn_setup_precompiled_headers)
  if(NOT TIRN_PCH_ON)
    return()
  endif()
  set(empty ${PROJECT_BINARY_DIR}/pch/Empty.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "// The donor of a shared precompiled header.\n")
  set(kinds cxx qt)
  if(TIRN_BUILD_TESTS)
    list(APPEND kinds gtest qt_gtest)
  endif()
  foreach(kind IN LISTS kinds)
    set(donor tirn_pch_${kind})
    add_library(${donor} OBJECT EXCLUDE_FROM_ALL ${empty})
    set(headers ${TIRN_PCH_CXX})
    # The donor takes only the include folders of Qt: a macro the header is
    # built with (QT_GUI_LIB ...) would have to be set in every target that
    # reuses it, and a library of Qt Core alone has not.
    if(kind MATCHES "qt")
      list(APPEND headers ${TIRN_PCH_QT})
      foreach(module Core Gui Widgets)
        target_include_directories(${donor} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
      endforeach()
      # Qt turns its debug checks off outside Debug builds in every target
      # that links it; a donor without that macro is turned down there.
      target_compile_definitions(${donor} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    endif()
    if(kind MATCHES "gtest")
      list(APPEND headers ${TIRN_PCH_GTEST})
      target_compile_options(${donor} PRIVATE ${TIRN_TEST_COMPILE_OPTIONS})
      target_include_directories(${donor} SYSTEM PRIVATE
          $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>)
      # Every suite is built with GoogleTest's own macros (GTEST_HAS_PTHREAD),
      # which its header reads: the donor has them too.
      target_compile_options(${donor} PRIVATE
          $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
      target_compile_definitions(${donor} PRIVATE
          $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_DEFINITIONS>)
    endif()
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${donor} PRIVATE ${headers})
  endforeach()
endfunction()

# tirn_precompile(<target> <kind>): the target reuses the precompiled header
# of that kind. The tirn_add_* helpers call it; targets declared with plain
# add_library/add_executable call it themselves.
function(tirn_precompile target kind)
  if(NOT TIRN_PCH_ON)
    return()
  endif()
  if(NOT kind MATCHES "^(cxx|qt|gtest|qt_gtest)$")
    message(FATAL_ERROR "tirn_precompile(${target}): unknown kind '${kind}'")
  endif()
  target_precompile_headers(${target} REUSE_FROM tirn_pch_${kind})
endfunction()

# _tirn_pch_kind(<out> <base kind> <libs...>): the base kind ('cxx' or
# 'gtest') with Qt when the libraries name a Qt module directly. The virtual
# instrument names a method 'emit', which Qt's headers make a macro: what
# links it gets the header without Qt (its own includes order them).
function(_tirn_pch_kind out base)
  set(qt OFF)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^Qt6::")
      set(qt ON)
    endif()
  endforeach()
  if("tirn_test_vi" IN_LIST ARGN)
    set(qt OFF)
  endif()
  if(qt AND base STREQUAL "cxx")
    set(${out} qt PARENT_SCOPE)
  elseif(qt)
    set(${out} qt_${base} PARENT_SCOPE)
  else()
    set(${out} ${base} PARENT_SCOPE)
  endif()
endfunction()

# Fuzzers need clang's libFuzzer. Every library of such a build carries the
# coverage instrumentation that guides the fuzzer; only the fuzz programs
# themselves link the fuzzer's driver.
if(TIRN_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TIRN_BUILD_FUZZERS needs clang (libFuzzer); configure with "
                        "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++, or use scripts/fuzz")
  endif()
  if(TIRN_SANITIZE STREQUAL "thread")
    message(FATAL_ERROR "TIRN_BUILD_FUZZERS works with TIRN_SANITIZE empty or 'address'")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  # Each configure names the seed folders of the fuzz programs it builds
  # anew; a program no longer built keeps none.
  file(GLOB stale_seeds "${CMAKE_BINARY_DIR}/bin/*.seeds")
  if(stale_seeds)
    file(REMOVE ${stale_seeds})
  endif()
endif()

# In the ThreadSanitizer build only the suites marked THREADED are built and
# run: everything else is covered by the AddressSanitizer build.
set(TIRN_TSAN_ONLY OFF)
if(TIRN_SANITIZE STREQUAL "thread")
  set(TIRN_TSAN_ONLY ON)
endif()

# tirn_add_shared_library(<target> SOURCES ... [LIBS ...] [PUBLIC_LIBS ...])
# A shared library of the product. Its headers are included from the source
# root ("eventports/MemoryHolder.h"); it exports through its own macro.
function(tirn_add_shared_library target)
  cmake_parse_arguments(ARG "MODULE" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  if(ARG_MODULE)
    add_library(${target} MODULE ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "")
  else()
    add_library(${target} SHARED ${ARG_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
      $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} PUBLIC ${ARG_PUBLIC_LIBS})
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
  _tirn_pch_kind(kind cxx ${ARG_LIBS} ${ARG_PUBLIC_LIBS})
  tirn_precompile(${target} ${kind})
  if(TIRN_TSAN_ONLY)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# tirn_add_generator(<target> SOURCES ... [LIBS ...])
# A program of the repository that writes data or tables at build time (a
# table generator). It runs on the build machine; tirn_add_generated_sources
# declares what it writes.
function(tirn_add_generator target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}/bin")
  _tirn_pch_kind(kind cxx ${ARG_LIBS})
  tirn_precompile(${target} ${kind})
endfunction()

# tirn_add_generated_sources(<target> GENERATOR <program target>
#                            OUTPUTS <file>... [INPUTS <file>...] [ARGS <arg>...])
# Every generated source is declared this way. The build runs
#     <program> <build>/generated [ARGS...] [INPUTS...]
# in the source root, before <target> compiles and again whenever the
# program or an input changes, and adds the OUTPUTS to <target>. OUTPUTS are
# paths below the build tree's generated/ folder and name every file the
# program writes (e.g. parammodel/AddressTable.cpp); generated headers are
# included by that path ("parammodel/AddressTable.h"). INPUTS are relative
# to the calling folder and reach the program as absolute paths. The
# program writes each output whole or fails with a non-zero exit status.
function(tirn_add_generated_sources target)
  cmake_parse_arguments(ARG "" "GENERATOR" "OUTPUTS;INPUTS;ARGS" ${ARGN})
  if(NOT ARG_GENERATOR OR NOT ARG_OUTPUTS)
    message(FATAL_ERROR "tirn_add_generated_sources(${target}) needs GENERATOR and OUTPUTS")
  endif()
  set(dir ${PROJECT_BINARY_DIR}/generated)
  set(outputs "")
  set(folders ${dir})
  foreach(output IN LISTS ARG_OUTPUTS)
    list(APPEND outputs ${dir}/${output})
    get_filename_component(folder ${dir}/${output} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(inputs "")
  foreach(input IN LISTS ARG_INPUTS)
    get_filename_component(path ${input} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND inputs ${path})
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folders}
    COMMAND $<TARGET_FILE:${ARG_GENERATOR}> ${dir} ${ARG_ARGS} ${inputs}
    DEPENDS ${ARG_GENERATOR} ${inputs}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Generating ${ARG_OUTPUTS}"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PRIVATE ${dir})
  # The rule belongs to this folder, which need not be the one declaring the
  # target: a target here carries it and orders it before the library (and
  # so before everything that includes what it writes).
  string(MD5 tag "${outputs}")
  string(SUBSTRING ${tag} 0 8 tag)
  add_custom_target(${target}_generated_${tag} DEPENDS ${outputs})
  add_dependencies(${target} ${target}_generated_${tag})
endfunction()

# tirn_add_gtest(<target> SOURCES ... LIBS ... [THREADED] [QT])
# One GoogleTest program; each of its tests becomes a CTest test. THREADED
# suites also run in the ThreadSanitizer build; QT suites get the offscreen
# platform and a fixed DPI.
set_property(GLOBAL PROPERTY TIRN_TSAN_TESTS "")
function(tirn_add_gtest target)
  if(NOT TIRN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "THREADED;QT" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(TIRN_TSAN_ONLY AND NOT ARG_THREADED)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${TIRN_TEST_COMPILE_OPTIONS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}/bin")
  # The environment every test program starts with (no machine MIDI ports;
  # offscreen Qt at a fixed DPI) is set by the program itself, so it holds
  # however the program is run. Test properties of discovered tests take one
  # value each, so it cannot travel there.
  if(ARG_QT)
    target_link_libraries(${target} PRIVATE tirn_test_environment_qt)
    _tirn_pch_kind(kind gtest Qt6::Core ${ARG_LIBS})
  else()
    target_link_libraries(${target} PRIVATE tirn_test_environment)
    _tirn_pch_kind(kind gtest ${ARG_LIBS})
  endif()
  tirn_precompile(${target} ${kind})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(label unit)
  if(ARG_THREADED)
    set(label threaded)
  endif()
  # Listing a sanitized program's tests can take seconds on a loaded machine.
  gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES LABELS ${label} TIMEOUT ${ARG_TIMEOUT})
  if(TIRN_TSAN_ONLY)
    set_property(GLOBAL APPEND PROPERTY TIRN_TSAN_TESTS ${target})
  endif()
endfunction()

# tirn_add_benchmark(<target> SOURCES ... LIBS ...)
# A Google Benchmark program, built only with TIRN_BUILD_BENCHMARKS. Its main
# (tests/support/BenchmarkMain.cpp) exits non-zero when a benchmark reports
# an error, so a figure that could not be taken fails the program.
function(tirn_add_benchmark target)
  if(NOT TIRN_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/BenchmarkMain.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}/bin")
  _tirn_pch_kind(kind cxx ${ARG_LIBS})
  tirn_precompile(${target} ${kind})
  set_property(GLOBAL APPEND PROPERTY TIRN_BENCHMARKS ${target})
endfunction()

# tirn_add_fuzzer(<target> SOURCES ... LIBS ... [SEEDS <folder>])
# A libFuzzer program (its sources define LLVMFuzzerTestOneInput), built only
# with TIRN_BUILD_FUZZERS. It gets the sanitizers of the build as well.
# SEEDS names the committed folder of real inputs the fuzzer starts from;
# without it, corpus/<Name> beside the first source <Name>Fuzzer.cpp. The
# folder must exist; bin/<target>.seeds tells scripts/fuzz where it is.
function(tirn_add_fuzzer target)
  if(NOT TIRN_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SEEDS)
    list(GET ARG_SOURCES 0 first)
    get_filename_component(first "${first}" ABSOLUTE)
    get_filename_component(folder "${first}" DIRECTORY)
    get_filename_component(name "${first}" NAME_WE)
    string(REGEX REPLACE "Fuzzer$" "" name "${name}")
    set(ARG_SEEDS "${folder}/corpus/${name}")
  endif()
  get_filename_component(ARG_SEEDS "${ARG_SEEDS}" ABSOLUTE)
  if(NOT IS_DIRECTORY "${ARG_SEEDS}")
    message(FATAL_ERROR "${target}: no seed folder ${ARG_SEEDS}")
  endif()
  file(WRITE "${CMAKE_BINARY_DIR}/bin/${target}.seeds" "${ARG_SEEDS}\n")
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}/bin")
  set_property(GLOBAL APPEND PROPERTY TIRN_FUZZERS ${target})
endfunction()

# Aggregate targets: 'tirn_tsan_tests' builds the threaded suites of the
# ThreadSanitizer build, 'tirn_benchmarks' every benchmark program,
# 'tirn_fuzzers' every fuzz program.
function(tirn_finish_test_groups)
  get_property(tsan GLOBAL PROPERTY TIRN_TSAN_TESTS)
  add_custom_target(tirn_tsan_tests)
  if(tsan)
    add_dependencies(tirn_tsan_tests ${tsan})
  endif()
  get_property(benches GLOBAL PROPERTY TIRN_BENCHMARKS)
  add_custom_target(tirn_benchmarks)
  if(benches)
    add_dependencies(tirn_benchmarks ${benches})
  endif()
  get_property(fuzzers GLOBAL PROPERTY TIRN_FUZZERS)
  add_custom_target(tirn_fuzzers)
  if(fuzzers)
    add_dependencies(tirn_fuzzers ${fuzzers})
  endif()
endfunction()
