# Cross build for the laboratory's Windows PCs with Debian's mingw-w64
# (package g++-mingw-w64-x86-64): a self-contained 64-bit pelotran.exe.
# The tests run under wine (package wine), which CTest starts as the
# emulator of every test program.
#
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake
#   (or: cmake --workflow --preset windows)
#
# The test program needs GoogleTest built for Windows. Unless GTest_DIR
# names such a build, it is built once per build tree from the sources of
# Debian's googletest package (PELOTRAN_GOOGLETEST_SOURCE, /usr/src/googletest).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELOTRAN_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model is the one GoogleTest's threads work with.
find_program(CMAKE_C_COMPILER NAMES ${PELOTRAN_MINGW_TRIPLE}-gcc-posix ${PELOTRAN_MINGW_TRIPLE}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${PELOTRAN_MINGW_TRIPLE}-g++-posix ${PELOTRAN_MINGW_TRIPLE}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${PELOTRAN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PELOTRAN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLLs of the compiler beside the program: it runs from a USB stick.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(PELOTRAN_WINE NAMES wine wine64)
if(PELOTRAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELOTRAN_WINE})
endif()

# GoogleTest for Windows, built at the first configure of a build tree (the
# toolchain file is read again for every compiler check; those skip this).
get_property(pelotran_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT pelotran_in_try_compile AND NOT GTest_DIR AND NOT PELOTRAN_BUILD_TESTS STREQUAL "OFF")
  set(PELOTRAN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
      "GoogleTest sources to build for Windows")
  set(pelotran_gtest_build ${CMAKE_BINARY_DIR}/googletest-mingw)
  set(pelotran_gtest_prefix ${pelotran_gtest_build}/install)
  if(NOT EXISTS ${pelotran_gtest_prefix}/lib/cmake/GTest/GTestConfig.cmake)
    if(NOT EXISTS ${PELOTRAN_GOOGLETEST_SOURCE}/CMakeLists.txt)
      message(FATAL_ERROR "GoogleTest sources not found in ${PELOTRAN_GOOGLETEST_SOURCE} "
                          "(apt-get install googletest)")
    endif()
    message(STATUS "Building GoogleTest for Windows in ${pelotran_gtest_build}")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -S ${PELOTRAN_GOOGLETEST_SOURCE} -B ${pelotran_gtest_build}/build
              --toolchain ${CMAKE_CURRENT_LIST_FILE} -DGTest_DIR=unused
              -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
              -Dgtest_disable_pthreads=OFF -DCMAKE_INSTALL_PREFIX=${pelotran_gtest_prefix}
      OUTPUT_QUIET RESULT_VARIABLE pelotran_gtest_result)
    if(pelotran_gtest_result EQUAL 0)
      execute_process(COMMAND ${CMAKE_COMMAND} --build ${pelotran_gtest_build}/build --parallel
                      OUTPUT_QUIET RESULT_VARIABLE pelotran_gtest_result)
    endif()
    if(pelotran_gtest_result EQUAL 0)
      execute_process(COMMAND ${CMAKE_COMMAND} --install ${pelotran_gtest_build}/build
                      OUTPUT_QUIET RESULT_VARIABLE pelotran_gtest_result)
    endif()
    if(NOT pelotran_gtest_result EQUAL 0)
      message(FATAL_ERROR "Building GoogleTest for Windows failed")
    endif()
  endif()
  set(GTest_DIR ${pelotran_gtest_prefix}/lib/cmake/GTest CACHE PATH "GoogleTest built for Windows")
endif()
