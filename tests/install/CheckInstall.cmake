# Installs the build into a scratch DESTDIR, as a package build does, and checks what a desktop
# needs: the program, its desktop entry (valid, naming that program, opening web addresses), its
# icon under the same name, the extension the engine loads into its web processes, and the
# AppStream metadata software centres read (valid, naming that entry, with a release for this
# version).
# Inputs: BUILD_DIR, DEST, APP_ID, VERSION, VALIDATOR (desktop-file-validate) and APPSTREAMCLI
# (either empty when missing).

file(REMOVE_RECURSE "${DEST}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${DEST}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

set(root "${DEST}/usr")
set(desktop "${root}/share/applications/${APP_ID}.desktop")
set(metainfo "${root}/share/metainfo/${APP_ID}.metainfo.xml")
foreach(f "${root}/bin/kestrun" "${desktop}" "${root}/share/icons/hicolor/scalable/apps/${APP_ID}.svg" "${metainfo}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${DEST}" "${DEST}/*")
set(extension "")
foreach(f IN LISTS installed)
  if(f MATCHES "^usr/lib(/[^/]+)?/kestrun/web-extensions/libkestrun-web-extension\\.so$")
    set(extension "${f}")
  elseif(NOT f MATCHES "^usr/(bin|share)/")
    message(FATAL_ERROR "installed outside the prefix's bin and share and the program's extension: ${f}")
  endif()
endforeach()
# The engine's processes load it; the program looks for it from its own folder.
if(NOT extension)
  message(FATAL_ERROR "the web-process extension is not installed")
endif()
# An installed program looks for it only where it was installed: no folder of the build tree, which
# anyone may make on another machine, is written into the program.
file(STRINGS "${root}/bin/kestrun" strings REGEX "web-extensions")
foreach(s IN LISTS strings)
  string(FIND "${s}" "${BUILD_DIR}/web-extensions" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the installed program names the build tree's extension folder: ${s}")
  endif()
endforeach()

file(STRINGS "${desktop}" lines)
set(exec "")
set(icon "")
set(mime "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Exec=(.*)$")
    set(exec "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Icon=(.*)$")
    set(icon "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^MimeType=(.*)$")
    set(mime "${CMAKE_MATCH_1}")
  endif()
endforeach()
# The address a desktop hands over arrives as the command line.
if(NOT exec MATCHES "^([^ ]+) %u$")
  message(FATAL_ERROR "Exec should be the program and %u: '${exec}'")
endif()
if(NOT EXISTS "${root}/bin/${CMAKE_MATCH_1}")
  message(FATAL_ERROR "Exec names a program that is not installed: '${exec}'")
endif()
if(NOT icon STREQUAL APP_ID)
  message(FATAL_ERROR "Icon should be the installed icon's name ${APP_ID}: '${icon}'")
endif()
foreach(type text/html application/xhtml+xml x-scheme-handler/http x-scheme-handler/https)
  string(FIND ";${mime};" ";${type};" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "MimeType lacks ${type}: '${mime}'")
  endif()
endforeach()

if(NOT VALIDATOR)
  message(FATAL_ERROR "desktop-file-validate is missing (scripts/install-deps installs desktop-file-utils)")
endif()
execute_process(COMMAND "${VALIDATOR}" "${desktop}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate:\n${out}")
endif()

if(NOT APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli is missing (scripts/install-deps installs appstream)")
endif()
# validate-tree validates the metadata file as `validate` does and checks that the desktop entry it
# launches is installed beside it; --strict fails on anything above a pedantic hint.
execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net --strict "${DEST}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree:\n${out}")
endif()
# The validator cannot know which version this build is: each version has its release entry.
file(READ "${metainfo}" xml)
foreach(expected "<id>${APP_ID}</id>" "<release version=\"${VERSION}\"")
  string(FIND "${xml}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${metainfo} lacks ${expected}")
  endif()
endforeach()

file(REMOVE_RECURSE "${DEST}")
