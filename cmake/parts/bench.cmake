# The session benchmark (bench/run_session_bench.sh): a generator of a large
# laboratory session, the floor it is measured against, and a small driver
# that times a command.
if(PELOTRAN_BUILD_BENCH)
  foreach(tool make_session session_floor run_timed)
    add_executable(${tool} bench/${tool}.cc)
  endforeach()
  target_include_directories(make_session PRIVATE examples/tools)
endif()
