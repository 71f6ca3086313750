# Where an installed KYR 5 puts its files, and its Debian package.
include(GNUInstallDirs)
# Debian looks for the copyright file and changelog under the package's name.
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kyr5)

set(KYR5_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# The programs, and the data they look for in ../share/kyr5 beside themselves.
set(KYR5_INSTALLED_PROGRAMS kyr5-cli kyr5-devsim)
if(KYR5_BUILD_GUI)
  list(APPEND KYR5_INSTALLED_PROGRAMS kyr5)
endif()
install(TARGETS ${KYR5_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Languages/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kyr5/Languages
        FILES_MATCHING PATTERN "*.lng")
# The report templates, with the description of their format for a company adapting them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Reports/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kyr5/Reports
        FILES_MATCHING PATTERN "*.rep" PATTERN "README.md")

# In the build tree the programs find the language files and report templates through links
# beside them.
foreach(program ${KYR5_INSTALLED_PROGRAMS})
  get_target_property(program_dir ${program} BINARY_DIR)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/Languages ${program_dir}/Languages SYMBOLIC)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/Reports ${program_dir}/Reports SYMBOLIC)
endforeach()

# Desktop integration: menu entry, file types, icons, AppStream, the udev rule.
install(FILES ${KYR5_PACKAGING_DIR}/io.kyr5.kyr5.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KYR5_PACKAGING_DIR}/io.kyr5.kyr5.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KYR5_PACKAGING_DIR}/kyr5-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME kyr5.xml)
install(FILES ${KYR5_PACKAGING_DIR}/icons/kyr5.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME io.kyr5.kyr5.svg)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${KYR5_PACKAGING_DIR}/icons/kyr5-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME io.kyr5.kyr5.png)
endforeach()
# udev reads its rules from /lib/udev/rules.d on Debian 12, whatever the prefix.
install(FILES ${KYR5_PACKAGING_DIR}/60-kyr5.rules DESTINATION /lib/udev/rules.d)

# Manual pages (compressed, as Debian wants them) and the documentation.
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(page kyr5.1 kyr5-cli.1 kyr5-devsim.1)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${KYR5_PACKAGING_DIR}/man/${page} > ${compressed}
    DEPENDS ${KYR5_PACKAGING_DIR}/man/${page} VERBATIM)
  list(APPEND KYR5_MAN_PAGES ${compressed})
endforeach()
add_custom_target(kyr5_man_pages ALL DEPENDS ${KYR5_MAN_PAGES})
install(FILES ${KYR5_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${KYR5_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(KYR5_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${KYR5_CHANGELOG}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${KYR5_PACKAGING_DIR}/changelog > ${KYR5_CHANGELOG}
  DEPENDS ${KYR5_PACKAGING_DIR}/changelog VERBATIM)
add_custom_target(kyr5_changelog ALL DEPENDS ${KYR5_CHANGELOG})
install(FILES ${KYR5_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: runtime dependencies computed from the programs' libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kyr5)
set(CPACK_PACKAGE_VENDOR "KYR 5 developers")
set(CPACK_PACKAGE_CONTACT "KYR 5 developers <kyr5@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "laser measuring set for CNC machine tools")
set(CPACK_PACKAGE_DESCRIPTION
    "KYR 5 works with a laser unit and a two-axis beam-position detector,\n\
connected over USB or Bluetooth. It shows the laser spot live, guides the\n\
operator through axial, circular, straightness and squareness measurements\n\
of a machine tool, evaluates them, writes the CNC programs that move the\n\
machine and prints reports. Without the hardware it runs on a simulated\n\
detector and laser unit.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bluez")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
