# Run by `cmake --install`: writes the launcher entry with the program's installed path and installs it.
# RESCUE_BINDIR, RESCUE_APPLICATIONS_DIR, RESCUE_DESKTOP_IN and RESCUE_DESKTOP_OUT come from Install.cmake.
if(IS_ABSOLUTE "${RESCUE_BINDIR}")
  set(exe "${RESCUE_BINDIR}/rescue-run")
else()
  set(exe "${CMAKE_INSTALL_PREFIX}/${RESCUE_BINDIR}/rescue-run")
endif()

# Exec takes a quoted argument (so a prefix with blanks still starts): inside the quotes a backslash,
# double quote, backquote and dollar are escaped, a percent is doubled, and then, as for every
# string value, each backslash is doubled again.
string(REPLACE "\\" "\\\\" arg "${exe}")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" arg "${arg}")
endforeach()
string(REPLACE "%" "%%" arg "${arg}")
string(REPLACE "\\" "\\\\" arg "${arg}")
set(RESCUE_DESKTOP_EXEC "\"${arg}\"")
string(REPLACE "\\" "\\\\" RESCUE_DESKTOP_TRYEXEC "${exe}")

configure_file("${RESCUE_DESKTOP_IN}" "${RESCUE_DESKTOP_OUT}" @ONLY)
if(IS_ABSOLUTE "${RESCUE_APPLICATIONS_DIR}")
  set(dest "${RESCUE_APPLICATIONS_DIR}")
else()
  set(dest "${CMAKE_INSTALL_PREFIX}/${RESCUE_APPLICATIONS_DIR}")
endif()
file(INSTALL "${RESCUE_DESKTOP_OUT}" DESTINATION "${dest}")
