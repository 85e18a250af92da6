# Run by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): a package that
# lacks its Depends line or a man page is an error, not a warning.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(KV_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(KV_FILE file)
  if(NOT KV_DPKG_SHLIBDEPS OR NOT KV_FILE)
    message(FATAL_ERROR
            "The Debian package's Depends come from dpkg-shlibdeps and file: install "
            "dpkg-dev and file (./run.sh test installs them).")
  endif()
  foreach(page ${CPACK_KV_MAN_PAGES})
    if(NOT EXISTS ${page})
      message(FATAL_ERROR
              "${page} is missing: install help2man (./run.sh test installs it), then "
              "configure and build again.")
    endif()
  endforeach()
endif()
