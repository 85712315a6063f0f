# Installing and packaging: the two programs side by side in bin/ (topage
# looks for its lister beside itself), their manual pages, and the README with
# the sample text, the changelog and the copyright under the documentation
# folder. "cmake --install --strip" strips the programs; "cpack -G DEB" in the
# build folder makes a Debian package of the same files under /usr, stripped.
include(GNUInstallDirs)

install(TARGETS topage Morvelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install ("cmake --install --strip", and the package) also drops
# the sections that only name the compiler (.comment, .note), which the C
# library's start-up objects bring in.
if(NOT WIN32 AND CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program topage Morvelin)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                        RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR \"objcopy could not strip \${program}\")
        endif()
      endforeach()
    endif()")
endif()
install(FILES README.md doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES sample/Proba DESTINATION ${CMAKE_INSTALL_DOCDIR}/sample)

# The manual pages and the changelog are installed gzipped at the highest
# compression, without a name or time inside, so that every build gives the
# same bytes.
find_program(TOPAGE_GZIP gzip REQUIRED)
set(TOPAGE_GZIPPED_DIR ${CMAKE_BINARY_DIR}/gzipped)
set(gzipped "")
foreach(doc doc/topage.1 doc/Morvelin.1 doc/changelog)
  get_filename_component(name ${doc} NAME)
  set(out ${TOPAGE_GZIPPED_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${TOPAGE_GZIPPED_DIR}
                     COMMAND ${TOPAGE_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${doc} > ${out}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${doc}
                     VERBATIM)
  list(APPEND gzipped ${out})
endforeach()
add_custom_target(gzipped_docs ALL DEPENDS ${gzipped})
# A build of the programs alone (as tools/run.sh makes) can be installed too.
add_dependencies(topage gzipped_docs)
install(FILES ${TOPAGE_GZIPPED_DIR}/topage.1.gz ${TOPAGE_GZIPPED_DIR}/Morvelin.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TOPAGE_GZIPPED_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME topage)
set(CPACK_PACKAGE_CONTACT "topage maintainers <maintainers@topage.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a text file into a paged text file and list it page by page")
# The extended description, in lines shorter than 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "topage breaks the lines of a plain text file again at word boundaries,
groups them into pages of 20 lines closed by form-feed lines, writes the
result beside the file as NAME.page, and shows it page by page in its own
lister, Morvelin. The dialogue is in Hungarian and the texts are code page
852, as on the DOS screens the tool comes from.
.
Morvelin also lists any text file or pipe: page by page where form feeds
stand, else by screenfuls, with search, colour escapes (-R) and long lines
cut at the screen's edge (-S).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The package's dependencies are read from the programs by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The installed programs, run through pipes: from a fresh prefix, and from
# the Debian package installed with dpkg into a folder of its own, which
# lintian checks too.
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
    set_tests_properties(deb_test PROPERTIES TIMEOUT 600)
  endif()
  find_program(TOPAGE_LINTIAN lintian)
  if(TOPAGE_DPKG_SHLIBDEPS AND TOPAGE_LINTIAN)
    add_test(NAME lintian_test
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/install_test.sh lintian ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR})
    set_tests_properties(lintian_test PROPERTIES TIMEOUT 600)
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
