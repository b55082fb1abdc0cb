# Fault injection, crash, concurrency and damaged-input tests of the built
# program, and the fuzz targets of the readers.
#
# tests/fault/fault_shim.cc is loaded into the program with LD_PRELOAD; it is
# built without sanitizers even in a sanitizer build, since it only counts
# and fails the program's calls into the C library.
#
# The fuzz targets (fuzz/*_fuzz.cc) are built twice: with a replay driver,
# in every build, which runs the committed seed corpus and the binary seeds
# written by fuzz/write_binary_seeds as ordinary tests; and, with
# -DPELOTRAN_FUZZ=ON and clang, as libFuzzer programs (scripts/test.d/30-fuzz.sh).
# Neither is built without the tests or the fuzzing (the packages).

# The shim and the runs it serves use fork and LD_PRELOAD: POSIX systems only.
if(PELOTRAN_BUILD_TESTS AND NOT WIN32)
  add_library(pelotran_fault_shim MODULE tests/fault/fault_shim.cc)
  target_compile_options(pelotran_fault_shim PRIVATE -fno-sanitize=all)
  target_link_options(pelotran_fault_shim PRIVATE -fno-sanitize=all)
  target_link_libraries(pelotran_fault_shim PRIVATE ${CMAKE_DL_LIBS})

  target_sources(pelotran_tests PRIVATE
    tests/fault/crash_concurrency_test.cc
    tests/fault/fault_injection_test.cc
    tests/fault/fault_support.cc
    tests/fault/mutation_test.cc
    tests/fault/read_ahead_equivalence_test.cc
  )
  target_include_directories(pelotran_tests PRIVATE tests/fault)
  target_compile_definitions(pelotran_tests PRIVATE
    PELOTRAN_FAULT_SHIM="$<TARGET_FILE:pelotran_fault_shim>"
    PELOTRAN_EXAMPLES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/examples"
    PELOTRAN_SPINNER_TOOL="$<TARGET_FILE:make_spinner_examples>"
    PELOTRAN_DIGICO_TOOL="$<TARGET_FILE:make_digico_examples>")
  add_dependencies(pelotran_tests pelotran_fault_shim make_spinner_examples make_digico_examples)

  # Peak memory of a run, for the large data file check of scripts/test.d/40-faults.sh.
  add_executable(peak_memory tests/fault/peak_memory.cc)
endif()

# The rest is the fuzz targets.
if(NOT PELOTRAN_BUILD_TESTS AND NOT PELOTRAN_FUZZ)
  return()
endif()

# fuzz/NAME.cc each.
set(PELOTRAN_FUZZ_TARGETS
  anisotropy_series_fuzz
  cryogenic_fuzz
  datafile_fuzz
  digico_fuzz
  dim_fuzz
  minisep_fuzz
  prn_fuzz
  spinner_fuzz
  susceptibility_series_fuzz
  text_fuzz
  token_fuzz
)
set(PELOTRAN_FUZZ_SEEDS ${CMAKE_CURRENT_BINARY_DIR}/fuzz-seeds)

add_executable(write_binary_seeds fuzz/write_binary_seeds.cc)
target_link_libraries(write_binary_seeds PRIVATE pelotran_core)
target_include_directories(write_binary_seeds PRIVATE examples/tools)

# What every fuzz target links besides its own source: the support of the
# fuzz targets and the tests' in-memory file system and reference reading.
set(PELOTRAN_FUZZ_SUPPORT_SOURCES fuzz/fuzz_support.cc tests/support/data_file_lines.cc
  tests/support/memory_file_system.cc)
foreach(target ${PELOTRAN_FUZZ_TARGETS})
  if(PELOTRAN_FUZZ)
    add_executable(${target} fuzz/${target}.cc ${PELOTRAN_FUZZ_SUPPORT_SOURCES})
    target_link_options(${target} PRIVATE ${PELOTRAN_FUZZER_LINK_OPTIONS})
  else()
    add_executable(${target} fuzz/${target}.cc ${PELOTRAN_FUZZ_SUPPORT_SOURCES}
      fuzz/replay_main.cc)
  endif()
  target_include_directories(${target} PRIVATE fuzz tests/support)
  target_link_libraries(${target} PRIVATE pelotran_core)
  if(PELOTRAN_BUILD_TESTS AND NOT PELOTRAN_FUZZ)
    add_test(NAME fuzz_replay.${target}
      COMMAND ${target} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target}
              ${PELOTRAN_FUZZ_SEEDS}/${target})
    set_tests_properties(fuzz_replay.${target} PROPERTIES FIXTURES_REQUIRED fuzz_seeds)
  endif()
endforeach()

if(PELOTRAN_BUILD_TESTS AND NOT PELOTRAN_FUZZ)
  add_test(NAME fuzz_replay.write_binary_seeds COMMAND write_binary_seeds ${PELOTRAN_FUZZ_SEEDS})
  set_tests_properties(fuzz_replay.write_binary_seeds PROPERTIES FIXTURES_SETUP fuzz_seeds)
endif()
