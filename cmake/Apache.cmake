# Apache httpd on loopback, for the tests, the examples and the benchmarks alike. It needs no test framework.
find_package(OpenSSL REQUIRED COMPONENTS SSL)

set(apache_sources ApacheServer.cpp Certificates.cpp ChildProcess.cpp Loopback.cpp)
list(TRANSFORM apache_sources PREPEND ${PROJECT_SOURCE_DIR}/tests/harness/)
add_library(orvanekit_apache STATIC EXCLUDE_FROM_ALL ${apache_sources})
target_link_libraries(orvanekit_apache PUBLIC orvanekit_internal OpenSSL::SSL)
