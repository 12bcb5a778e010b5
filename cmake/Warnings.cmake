# Warnings apply to our own targets only (through palvrenco_warnings), never to
# third-party headers, which come in as SYSTEM includes.
add_library(palvrenco_warnings INTERFACE)
target_compile_options(palvrenco_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
  -Wformat=2 -Wmisleading-indentation)
option(PALVRENCO_WERROR "Treat warnings as errors" OFF)
if(PALVRENCO_WERROR)
  target_compile_options(palvrenco_warnings INTERFACE -Werror)
endif()
# GCC 12's optimiser reports overlapping copies inside libstdc++'s own string
# concatenation and "maybe uninitialized" members of engaged std::optional
# values, neither of which can happen; silence the first and keep the second a
# warning there, so an optimised build with warnings as errors still builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(palvrenco_warnings INTERFACE -Wno-restrict -Wno-error=maybe-uninitialized)
endif()
