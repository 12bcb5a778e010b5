# PALVRENCO_SANITIZE: "" (none), "address" (ASan + UBSan) or "thread" (TSan).
set(PALVRENCO_SANITIZE "" CACHE STRING "Sanitizers: empty, address or thread")
if(PALVRENCO_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(PALVRENCO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT PALVRENCO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "PALVRENCO_SANITIZE must be empty, address or thread")
endif()

# PALVRENCO_FUZZ: the libFuzzer targets in fuzz/, with clang. Everything is
# built with coverage instrumentation, ASan and UBSan; the targets add the
# fuzzer's main.
option(PALVRENCO_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(PALVRENCO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PALVRENCO_FUZZ needs clang (CXX=clang++)")
  endif()
  # clang 14 cannot emit UBSan's function-type check inside coroutines (the
  # engine's routines), so that one check is off.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=function)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
