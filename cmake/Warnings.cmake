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
