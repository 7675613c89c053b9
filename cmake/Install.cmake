include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/OrvaneKit)

install(TARGETS OrvaneKit EXPORT OrvaneKit INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/OrvaneKit TYPE INCLUDE)

# Every dependency is private to the shared library, so the exported target is the whole package.
install(EXPORT OrvaneKit NAMESPACE OrvaneKit:: FILE OrvaneKitConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(OrvaneKitConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvaneKitConfigVersion.cmake DESTINATION ${package_dir})

# Relative to the file itself, so that `cmake --install --prefix` works.
file(RELATIVE_PATH pkgconfig_to_headers ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/orvanekit.pc.in orvanekit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orvanekit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
