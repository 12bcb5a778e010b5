# Every dependency is a Debian package; see the table in the design notes and
# the install line in tools/setup.sh.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(CLI11 REQUIRED)
if(PALVRENCO_TESTS)
  find_package(GTest REQUIRED)
endif()
if(PALVRENCO_BENCH)
  find_package(benchmark REQUIRED)
endif()
