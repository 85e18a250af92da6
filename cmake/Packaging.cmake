# Packages, built with cpack from a configured build folder:
#   - on Linux a Debian package (the release preset): velmar,
#     velmar_scripted, season_check and velmar-demo in /usr/games, the demo
#     season generator and the stand-in simulator in
#     /usr/lib/games/kaldora-velmar, man pages, a menu entry and the docs;
#   - in the Windows cross build a zip with both editions of kaldora.exe,
#     each in a folder named after the simulator edition it serves, and
#     season_check.exe.
# Binaries are stripped in both. Only the targets that the build defines are
# packed. scripts/package-check.sh builds both and runs lintian.

set(KV_KALDORA_WINDOWS_TARGET kaldora CACHE STRING
    "Target of kaldora for the simulator's Windows edition")
set(KV_KALDORA_DOS_TARGET kaldora_dos CACHE STRING
    "Target of kaldora for the simulator's DOS edition")
set(KV_PACKAGE_MAINTAINER
    "kaldora and velmar authors <maintainers@users.noreply.c-seed-aa14e2d0.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME kaldora-velmar)
set(CPACK_PACKAGE_VENDOR "kaldora and velmar authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "season manager for a 1990s Nascar racing simulator")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
# Checks made when cpack runs, not when the build is configured: the set-up
# for building and playing does not install the packaging tools.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingChecks.cmake)
set(kv_pkg ${PROJECT_SOURCE_DIR}/packaging)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(kv_editions windows ${KV_KALDORA_WINDOWS_TARGET} dos ${KV_KALDORA_DOS_TARGET})
  while(kv_editions)
    list(POP_FRONT kv_editions kv_edition kv_target)
    if(TARGET ${kv_target})
      install(TARGETS ${kv_target} RUNTIME DESTINATION kaldora-${kv_edition}-edition
              COMPONENT kaldora)
    endif()
  endwhile()
  if(TARGET season_check)
    install(TARGETS season_check RUNTIME DESTINATION . COMPONENT kaldora)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
          COMPONENT kaldora)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_COMPONENTS_ALL kaldora)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_PACKAGE_FILE_NAME kaldora-${PROJECT_VERSION}-win)
else()
  set(kv_doc share/doc/${CPACK_PACKAGE_NAME})
  set(kv_lib lib/games/${CPACK_PACKAGE_NAME})
  set(kv_out ${PROJECT_BINARY_DIR}/packaging)
  file(MAKE_DIRECTORY ${kv_out})

  configure_file(${kv_pkg}/velmar-demo.in ${kv_out}/velmar-demo @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  install(PROGRAMS ${kv_out}/velmar-demo DESTINATION games)
  # The demo's races as the player drives them, shared with the main jobs.
  install(FILES ${PROJECT_SOURCE_DIR}/scripts/demo-races.sh DESTINATION ${kv_lib})

  # One man page per command, made by help2man from its --help and
  # --version, in the build the package comes from (the release preset); a
  # command without a page is an error when cpack runs.
  option(KV_MAN_PAGES "Make the man pages of the commands (help2man)" OFF)
  set(kv_help2man)
  if(KV_MAN_PAGES)
    find_program(KV_HELP2MAN help2man)
    set(kv_help2man ${KV_HELP2MAN})
  endif()
  set(kv_commands)
  foreach(kv_target velmar velmar_scripted season_check)
    if(TARGET ${kv_target})
      install(TARGETS ${kv_target} RUNTIME DESTINATION games)
      list(APPEND kv_commands ${kv_target})
    endif()
  endforeach()
  foreach(kv_target demo_season standin_sim)
    if(TARGET ${kv_target})
      install(TARGETS ${kv_target} RUNTIME DESTINATION ${kv_lib})
    endif()
  endforeach()
  set(kv_summary_velmar "the DOS-style season manager")
  set(kv_summary_velmar_scripted "velmar without a display, played from a key script")
  set(kv_summary_season_check "check, chart or take back a season of kaldora and velmar")
  set(kv_summary_velmar-demo "play the demo season of velmar")
  set(CPACK_KV_MAN_PAGES)
  foreach(kv_command ${kv_commands} velmar-demo)
    set(kv_page ${kv_out}/${kv_command}.6.gz)
    list(APPEND CPACK_KV_MAN_PAGES ${kv_page})
    if(NOT kv_help2man)
      continue()
    endif()
    if(TARGET ${kv_command})
      set(kv_program $<TARGET_FILE:${kv_command}>)
    else()
      set(kv_program ${kv_out}/${kv_command})
    endif()
    add_custom_command(
      OUTPUT ${kv_page}
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${kv_help2man} --no-info --section 6
              --source "${CPACK_PACKAGE_NAME} ${PROJECT_VERSION}" --manual "Games Manual"
              --name "${kv_summary_${kv_command}}" --output ${kv_out}/${kv_command}.6
              ${kv_program}
      COMMAND gzip -9nf ${kv_out}/${kv_command}.6
      DEPENDS ${kv_program} ${kv_pkg}/velmar-demo.in
      COMMENT "Man page of ${kv_command}"
      VERBATIM)
  endforeach()
  if(kv_help2man)
    add_custom_target(kv_man_pages ALL DEPENDS ${CPACK_KV_MAN_PAGES})
    install(FILES ${CPACK_KV_MAN_PAGES} DESTINATION share/man/man6)
  endif()

  # The changelog in Debian's format, its newest entry naming this version.
  file(STRINGS ${kv_pkg}/changelog kv_changelog_top LIMIT_COUNT 1)
  if(NOT kv_changelog_top MATCHES "^${CPACK_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: its first entry is not version ${PROJECT_VERSION}")
  endif()
  add_custom_command(
    OUTPUT ${kv_out}/changelog.gz
    COMMAND gzip -9nc ${kv_pkg}/changelog > ${kv_out}/changelog.gz
    DEPENDS ${kv_pkg}/changelog
    VERBATIM)
  add_custom_target(kv_changelog ALL DEPENDS ${kv_out}/changelog.gz)

  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${kv_pkg}/copyright ${kv_out}/changelog.gz
          DESTINATION ${kv_doc})
  install(FILES ${kv_pkg}/velmar.desktop DESTINATION share/applications)
  install(FILES ${kv_pkg}/velmar.svg DESTINATION share/icons/hicolor/scalable/apps)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_DESCRIPTION
      "velmar is a full-screen DOS-style program, driven by keys, that runs a
championship season in a 1990s Nascar racing simulator against a field of
real drivers whose qualifying pace, car strengths and race data a season
author prepares race by race. Before each session it installs the race's
car set and strengths into the simulator and starts it; afterwards it reads
what the player saved, computes the starting grid, scores the race and keeps
the season's points and standings.

The package also holds velmar_scripted (velmar without a display, played
from a key script), season_check (checks a season before it is shared,
writes its history as CSV and HTML and takes back a scored race) and
velmar-demo, which sets up a demo season with a stand-in for the simulator
and plays it.")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KV_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
endif()

include(CPack)
