# Packages, built with cpack from a configured build folder:
#   - on Linux a Debian package with velmar, season_check and the docs;
#   - in the Windows cross build a zip with both editions of kaldora.exe,
#     each in a folder named after the simulator edition it serves.
# Only the targets that the build defines are packed.

set(KV_KALDORA_WINDOWS_TARGET kaldora CACHE STRING
    "Target of kaldora for the simulator's Windows edition")
set(KV_KALDORA_DOS_TARGET kaldora_dos CACHE STRING
    "Target of kaldora for the simulator's DOS edition")

set(CPACK_PACKAGE_NAME kaldora-velmar)
set(CPACK_PACKAGE_VENDOR "kaldora and velmar authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Season manager for a 1990s Nascar racing simulator, with a season checker")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(kv_editions windows ${KV_KALDORA_WINDOWS_TARGET} dos ${KV_KALDORA_DOS_TARGET})
  while(kv_editions)
    list(POP_FRONT kv_editions kv_edition kv_target)
    if(TARGET ${kv_target})
      install(TARGETS ${kv_target} RUNTIME DESTINATION kaldora-${kv_edition}-edition
              COMPONENT kaldora)
    endif()
  endwhile()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
          COMPONENT kaldora)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_COMPONENTS_ALL kaldora)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_PACKAGE_FILE_NAME kaldora-${PROJECT_VERSION}-win)
else()
  foreach(kv_target velmar season_check)
    if(TARGET ${kv_target})
      install(TARGETS ${kv_target} RUNTIME DESTINATION bin COMPONENT programs)
    endif()
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/${CPACK_PACKAGE_NAME}
          COMPONENT docs)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/${CPACK_PACKAGE_NAME}
          RENAME copyright COMPONENT docs)
  set(CPACK_GENERATOR DEB)
  set(CPACK_COMPONENTS_ALL programs docs)
  set(CPACK_DEB_COMPONENT_INSTALL OFF)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "kaldora and velmar authors <kaldora@localhost>")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
endif()

include(CPack)
