# Installing and packaging: the two programs side by side in bin/ (topage
# looks for its lister beside itself), their manual pages, and the README with
# the sample text under the documentation folder. "cpack -G DEB" in the build
# folder makes a Debian package of the same files under /usr.
include(GNUInstallDirs)

install(TARGETS topage Morvelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/topage.1 doc/Morvelin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES sample/Proba DESTINATION ${CMAKE_INSTALL_DOCDIR}/sample)

set(CPACK_PACKAGE_NAME topage)
set(CPACK_PACKAGE_CONTACT "topage developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a text file into a paged text file and list it page by page")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The package's dependencies are read from the programs by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The installed programs, run through pipes: from a fresh prefix, and from
# the Debian package installed with dpkg into a folder of its own.
if(TOPAGE_TESTS AND NOT WIN32)
  add_test(NAME install_test
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/install_test.sh install ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR})
  set_tests_properties(install_test PROPERTIES TIMEOUT 120)
  find_program(TOPAGE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(TOPAGE_DPKG_SHLIBDEPS)
    add_test(NAME deb_test
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/install_test.sh deb ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR})
    set_tests_properties(deb_test PROPERTIES TIMEOUT 300)
  endif()
endif()

# The manual pages render without a warning.
find_program(TOPAGE_MAN man)
if(TOPAGE_TESTS AND TOPAGE_MAN AND NOT WIN32)
  foreach(page topage Morvelin)
    add_test(NAME manpage_${page}
             COMMAND sh -c "out=$(LC_ALL=C.UTF-8 MANWIDTH=80 \"$0\" --warnings -l \"$1\" 2>&1 >/dev/null); echo \"$out\"; [ -z \"$out\" ]"
                     ${TOPAGE_MAN} ${PROJECT_SOURCE_DIR}/doc/${page}.1)
    set_tests_properties(manpage_${page} PROPERTIES TIMEOUT 60)
  endforeach()
endif()
