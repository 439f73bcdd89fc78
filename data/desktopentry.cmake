# Writes the menu entry at install time, when the prefix is known: the
# package installs below /usr, a per-user install below ~/.local, and
# the entry must start the program installed there whatever PATH holds.

# One argument of an Exec line as the Desktop Entry Specification asks:
# plain when it holds no reserved character, else in double quotes with
# " ` $ \ escaped, % doubled, and the backslashes of a string value doubled.
function(tw_exec_argument text out)
  if(text MATCHES "[\n\r\t]")
    message(FATAL_ERROR "No desktop entry can start a program below \"${text}\"")
  endif()
  if(text MATCHES "^[A-Za-z0-9/._+,:=@-]+$")
    set(${out} "${text}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "`" "\\`" text "${text}")
  string(REPLACE "$" "\\$" text "${text}")
  string(REPLACE "%" "%%" text "${text}")
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# template: the entry with @TW_EXEC@; bindir, appdir: install directories
# (relative to the prefix, or absolute); scratch: a folder of the build.
function(tw_install_desktop_entry template bindir appdir scratch)
  if(IS_ABSOLUTE "${bindir}")
    set(program "${bindir}/tunewell")
  else()
    set(program "${CMAKE_INSTALL_PREFIX}/${bindir}/tunewell")
  endif()
  if(NOT IS_ABSOLUTE "${appdir}")
    set(appdir "${CMAKE_INSTALL_PREFIX}/${appdir}")
  endif()
  cmake_path(NORMAL_PATH program)
  tw_exec_argument("${program}" TW_EXEC)
  configure_file("${template}" "${scratch}/tunewell.desktop" @ONLY)
  # file(INSTALL) adds DESTDIR, reports the file and lists it in the manifest.
  file(INSTALL DESTINATION "${appdir}" TYPE FILE FILES "${scratch}/tunewell.desktop")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
