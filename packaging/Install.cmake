# Installs the program like any other of the machine's: the programs in bin/,
# the samples in share/orvidian/examples, the desktop entry and icons where
# desktops look for them, the manual pages, and the operator's part of the
# README with the Debian copyright and changelog in share/doc/orvidian. The
# .deb (scripts/package.sh) is made of these rules.
include(GNUInstallDirs)

install(TARGETS orvidian varlo-server beamline-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(ORVIDIAN_EXAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/orvidian/examples)
set(ORVIDIAN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orvidian)
install(FILES config/measdefs.cfg examples/demo.prm DESTINATION ${ORVIDIAN_EXAMPLES_DIR})
install(DIRECTORY config/keys/ DESTINATION ${ORVIDIAN_EXAMPLES_DIR}/keys FILES_MATCHING PATTERN "*.key")
install(PROGRAMS examples/notify-file.sh examples/notify-mail.sh DESTINATION ${ORVIDIAN_EXAMPLES_DIR})

install(FILES packaging/orvidian.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/icons/orvidian.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 64 128)
    install(FILES packaging/icons/orvidian-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME orvidian.png)
endforeach()
install(FILES packaging/copyright DESTINATION ${ORVIDIAN_DOC_DIR})

# Files that name other files are written for the prefix they are installed
# under (known only then), and the doc is cut from the README at that time.
install(CODE "
    set(ORVIDIAN_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
    set(ORVIDIAN_STAGE_DIR \"${PROJECT_BINARY_DIR}/install-stage\")
    set(ORVIDIAN_EXAMPLES_DIR \"${ORVIDIAN_EXAMPLES_DIR}\")
    set(ORVIDIAN_DOC_DIR \"${ORVIDIAN_DOC_DIR}\")
    set(ORVIDIAN_MAN_DIR \"${CMAKE_INSTALL_MANDIR}/man1\")
    set(ORVIDIAN_VERSION \"${PROJECT_VERSION}\")")
install(SCRIPT packaging/InstallWritten.cmake)

include(packaging/Package.cmake)
