# The Debian package, made by CPack from the install rules
# (scripts/package.sh builds it in Release).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvidian)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Orvidian developers <orvidian@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "unattended scheduler for XAFS beamline measurements")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Orvidian runs an X-ray absorption (XAFS) beamline unattended. The operator\n"
    "fills a table of schedule lines, one per sample, checks it and starts it;\n"
    "the program walks the lines and drives the measurement program and the\n"
    "optics and gas mode changers through the Varlo message server, and asks\n"
    "the operator through on-screen prompts when a change needs a human.\n"
    ".\n"
    "The package holds the program (in Japanese, or in English with -e), the\n"
    "development message server varlo-server, the simulated beamline\n"
    "beamline-sim, and a sample configuration with a demo schedule to try it.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries come from what the programs link; Qt loads its platform
# plugins (X11 among them) at run time, and the Japanese interface needs a
# Japanese font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
