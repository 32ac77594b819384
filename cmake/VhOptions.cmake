# Shared compile settings for every target of the project.
add_library(vh_options INTERFACE)
target_compile_options(vh_options INTERFACE
  -Wall -Wextra
  # Table rows name only the fields that differ from the struct's defaults; GCC 12 would warn
  # about every field a designated initializer leaves to its default.
  -Wno-missing-field-initializers
  # Bit-identical floating point on every machine (terrain, noise).
  -ffp-contract=off)
target_include_directories(vh_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(vh_options INTERFACE
  VH_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
  VH_SOURCE_ROOT="${CMAKE_SOURCE_DIR}"
  # Zero/identity-initialised GLM types everywhere.
  GLM_FORCE_CTOR_INIT GLM_ENABLE_EXPERIMENTAL)
if(VH_DEBUG_FEATURES)
  target_compile_definitions(vh_options INTERFACE VH_DEBUG_FEATURES=1)
endif()
# float-cast-overflow: GCC leaves it out of "undefined", and hostile files reach such casts.
if(VH_SANITIZE)
  target_compile_options(vh_options INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(vh_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(VH_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VH_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # clang 14 cannot assemble its function-type check in some of our files ("difference across
  # sections"); the other undefined-behaviour checks stay on.
  target_compile_options(vh_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vh_options INTERFACE -fsanitize=address,undefined)
endif()

# vh_add_module(name SOURCES ... DEPS ...): static library engine_<name>.
function(vh_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC vh_options ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# True when every project library named in the list was configured (modules can be left out).
function(vh_libs_present out)
  set(ok TRUE)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^(engine_|varnhold_)" AND NOT TARGET ${lib})
      set(ok FALSE)
    endif()
  endforeach()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

# vh_add_test(name SOURCES ... LIBS ...): one GoogleTest executable registered with CTest.
function(vh_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  vh_libs_present(present ${A_LIBS})
  if(NOT present)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE vh_options ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VH_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# vh_add_bench(name SOURCES ... LIBS ...): one Google Benchmark executable.
function(vh_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  vh_libs_present(present ${A_LIBS})
  if(NOT present)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE vh_options ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
