# Extra link dependencies of the core library.
# The PDF reader sits on Poppler's Xpdf-derived private API; its headers live in the
# poppler include directory itself, not under a prefix. FreeType reads the outlines of
# exported fonts and fontconfig offers faces for fonts without a program; Concurrent runs
# the picture search; Xml reads XMP metadata.
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(Qt5 5.15 REQUIRED COMPONENTS Concurrent Xml)
target_link_libraries(pdfeditor_core PUBLIC
  PkgConfig::POPPLER PkgConfig::FREETYPE PkgConfig::FONTCONFIG Qt5::Concurrent Qt5::Xml)
# The scanner dialog searches and drives scanners through KSaneCore.
find_package(KSaneCore REQUIRED)
target_link_libraries(pdfeditor_core PUBLIC KSane::Core)
