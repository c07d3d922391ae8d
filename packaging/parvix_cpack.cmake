# `make package`: parvix_<version>_<arch>.deb through CPack. The version is
# project(VERSION); the dependencies come from dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parvix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Parvix authors <parvix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file splitter and joiner with a desktop window")
# The long description; CPack puts the summary line in front of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Parvix cuts a large file into numbered split files (data.001,
data.002 and so on) of a floppy size or a size you type, and joins
such a set back into the original file. The first split file carries
the original name and size. The window program parvix does it with a
few clicks; parvix-cli does the same from a terminal or a script.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The narrow face the window's texts are measured for (it falls back without).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian ships binaries stripped; the build keeps its debug information.
set(CPACK_STRIP_FILES ON)
# Folders as Debian makes them (rwxr-xr-x), whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

include(CPack)
