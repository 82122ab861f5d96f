# Installing the reader: the one executable (the book, the icon and the version block travel
# inside it), a desktop entry, the program icon in the sizes the desktop's menus pick from, the
# AppStream metainfo that software centres list, the manual page, and the copyright file and
# changelog that every Debian package carries. The same tree, under /usr, makes the Debian package.
include(GNUInstallDirs)

install(TARGETS ambervale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiler's version notes in .comment are of no use in a reader's copy; strip leaves them.
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ambervale\"
    COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${PROJECT_SOURCE_DIR}/resources/ambervale.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/example.palendor.ambervale.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/ambervale-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ambervale.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/ambervale.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian wants the manual page and the changelog compressed at the highest level and without a
# time stamp (gzip -9n), so that the package comes out the same on every build. They are
# compressed with the program, so that whatever builds the program can install it.
set(compressed_docs)
foreach(source IN ITEMS ambervale.1 changelog)
    set(copy ${CMAKE_BINARY_DIR}/packaging/${source})
    add_custom_command(OUTPUT ${copy}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${source} ${copy}
        COMMAND gzip -9nf ${copy}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source}
        COMMENT "Compressing ${source}"
        VERBATIM)
    list(APPEND compressed_docs ${copy}.gz)
endforeach()
add_custom_target(ambervale_docs DEPENDS ${compressed_docs})
add_dependencies(ambervale ambervale_docs)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ambervale.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The version has no Debian revision, so Debian counts the package as native: its changelog is
# changelog.gz, not changelog.Debian.gz.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ambervale)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ambervale)
# CPack's default would drop the fourth part of the version.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Palendor)
set(CPACK_PACKAGE_CONTACT "Palendor <books@palendor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for one book, stored inside the program")
set(CPACK_PACKAGE_DESCRIPTION [[
Ambervale shows a book on faith by Palendor in an HTML view, with back and
forward, print and print preview, find and text size, and a status bar that
passes along a quotation a minute. The book is stored inside the program.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.palendor.example/")
# The About box opens the maker's site through xdg-open and asks for Liberation Sans; neither
# shows up among the libraries the executable links. Nor does a proportional face for the menus,
# the toolbar and the book: with Liberation alone fontconfig answers sans-serif with Liberation
# Mono, so the package brings Debian's default, DejaVu.
# Read Aloud reaches the desktop's speech service through Qt's speech-dispatcher plugin, which
# the toolkit loads at run time: no library dependency brings it. The service itself is only
# recommended: without it the reader works and says why it cannot read aloud.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-liberation, fonts-dejavu-core, qt6-speech-speechd-plugin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher")
find_program(AMBERVALE_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(AMBERVALE_DPKG_SHLIBDEPS)
if(AMBERVALE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
        ", libqt6core6, libqt6gui6, libqt6widgets6, libqt6printsupport6"
        ", libqt6webenginecore6, libqt6webenginewidgets6, libqt6texttospeech6, libstdc++6, libc6")
endif()
# A source archive of the checkout only, without build trees.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/__pycache__/")
include(CPack)

if(BUILD_TESTING)
    # The About box's labels and the executable's version block against the project version.
    if(TARGET tst_version)
        target_link_libraries(tst_version PRIVATE av_view)
        target_compile_definitions(tst_version PRIVATE
            AMBERVALE_VERSION="${PROJECT_VERSION}"
            AMBERVALE_CPACK_CONFIG="${CMAKE_BINARY_DIR}/CPackConfig.cmake")
    endif()
    # What a stripped install puts under a prefix, and that the book survives the strip.
    add_test(NAME install_layout
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check-install.sh
            ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    set_tests_properties(install_layout PROPERTIES TIMEOUT 300 LABELS quick)
endif()
