# Installs the program where desktops look for it: the executable, a desktop entry named after
# the program's identifier (docks and notification servers find the program's name and icon
# through it) and the icon sizes in the hicolor theme. `cpack -G DEB` makes a package of the same.
include(GNUInstallDirs)

set(ZOLVA_IDENTIFIER com.zolvamo.desktop)
install(TARGETS zolva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${ZOLVA_IDENTIFIER}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(side 16 24 32 48 64 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/zolva-${side}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
          RENAME ${ZOLVA_IDENTIFIER}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/zolva.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ZOLVA_IDENTIFIER}.svg)

set(CPACK_PACKAGE_NAME zolva)
set(CPACK_PACKAGE_VENDOR "${ZOLVA_COMPANY_NAME}")
set(CPACK_PACKAGE_CONTACT "${ZOLVA_COMPANY_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened only when an update runs, so the linked-library scan does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libzip4")
include(CPack)
