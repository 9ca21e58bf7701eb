# The optional parts of the build (number conversion with fast_float, gzip
# input with zlib, quorvane-analyze, the Python package, the R package's
# check). Each is chosen by a cache entry of three values:
#   AUTO  the part is used when what it needs is found; it is looked for
#         again at every configure, so that installing a package later and
#         configuring again is enough;
#   ON    the part is required: the configure fails when it cannot be used,
#         and says what to install;
#   OFF   the part is left out.
# 1, YES and TRUE count as ON; 0, NO and FALSE as OFF.

# quorvane_optional(NAME DEFAULT HELP): declares the cache entry NAME and
# sets NAME, in the caller's scope, to AUTO, ON or OFF.
function(quorvane_optional name default help)
  set(${name} ${default} CACHE STRING "${help}: AUTO (when found), ON (required) or OFF")
  set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
  string(TOUPPER "${${name}}" value)
  if(value MATCHES "^(ON|YES|TRUE|1)$")
    set(value ON)
  elseif(value MATCHES "^(OFF|NO|FALSE|0)$")
    set(value OFF)
  elseif(NOT value STREQUAL "AUTO")
    message(FATAL_ERROR "${name} is \"${${name}}\": give AUTO, ON or OFF")
  endif()
  set(${name} ${value} PARENT_SCOPE)
endfunction()

# quorvane_resolve(NAME TOPIC WITH WITHOUT UNMET): decides whether the part
# NAME is used, and says so in one line, "TOPIC: WITH" or "TOPIC: WITHOUT"
# and why. UNMET is empty when the part can be used, else why it cannot
# (what is missing, and the Debian packages that have it); NAME=ON then fails
# the configure. Sets QUORVANE_WITH_<PART> (NAME without its QUORVANE_) to
# ON or OFF in the caller's scope.
function(quorvane_resolve name topic with without unmet)
  string(REGEX REPLACE "^QUORVANE_" "QUORVANE_WITH_" result ${name})
  if(${name} STREQUAL "OFF")
    message(STATUS "${topic}: ${without} (${name} is OFF)")
    set(${result} OFF PARENT_SCOPE)
  elseif(NOT unmet STREQUAL "")
    if(${name} STREQUAL "ON")
      message(FATAL_ERROR "${name} is ON, but ${unmet}. Give the build what it needs, or set ${name} to AUTO or OFF.")
    endif()
    message(STATUS "${topic}: ${without} (${unmet})")
    set(${result} OFF PARENT_SCOPE)
  else()
    message(STATUS "${topic}: ${with}")
    set(${result} ON PARENT_SCOPE)
  endif()
endfunction()

# quorvane_find_header(VAR HEADER): sets VAR to the folder that holds HEADER
# (such as CLI/CLI.hpp), or to VAR-NOTFOUND; a folder found at an earlier
# configure that no longer holds it is searched again.
#
# A cross build takes a header-only library (HEADER inside a folder of its
# own) from the build machine when the target's root has none: that folder
# alone is linked into BINARY_DIR/build-machine-headers, which VAR then
# names, so that no other header of the build machine is seen.
function(quorvane_find_header var header)
  foreach(entry ${var} ${var}_ON_BUILD_MACHINE)
    if(${entry} AND NOT EXISTS "${${entry}}/${header}")
      unset(${entry} CACHE)
    endif()
  endforeach()
  find_path(${var} ${header})
  if(NOT ${var} AND CMAKE_CROSSCOMPILING AND header MATCHES "^([^/]+)/")
    set(folder ${CMAKE_MATCH_1})
    find_path(${var}_ON_BUILD_MACHINE ${header} NO_CMAKE_FIND_ROOT_PATH)
    if(${var}_ON_BUILD_MACHINE)
      set(linked ${CMAKE_BINARY_DIR}/build-machine-headers)
      file(MAKE_DIRECTORY ${linked})
      file(CREATE_LINK ${${var}_ON_BUILD_MACHINE}/${folder} ${linked}/${folder} SYMBOLIC)
      set(${var} ${linked} PARENT_SCOPE)
    endif()
  endif()
endfunction()
