# Instrumented builds: `make sanitize` (RESCUE_SANITIZE) and `make fuzz` (RESCUE_FUZZ, clang only).
option(RESCUE_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(RESCUE_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # -Wrestrict is GCC's; clang would warn about the unknown option.
  list(REMOVE_ITEM RESCUE_WARNINGS -Wno-restrict)
endif()

if(RESCUE_SANITIZE OR RESCUE_FUZZ)
  set(RESCUE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's vptr check misreads the member-pointer tables of the field descriptions.
    list(APPEND RESCUE_SANITIZER_FLAGS -fno-sanitize=vptr)
  else()
    # Clang's function-type check cannot compile the game's routines (coroutines).
    list(APPEND RESCUE_SANITIZER_FLAGS -fno-sanitize=function)
  endif()
  add_compile_options(${RESCUE_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

if(RESCUE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "RESCUE_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  # A fuzz build is not the gate for warnings; another compiler's new ones must not stop it.
  list(REMOVE_ITEM RESCUE_WARNINGS -Werror)
endif()
