# Fails unless README.md shows each of the given files whole, as a code block
# indented by four spaces. Usage:
#   cmake -DREADME=README.md -DFILES="a;b" -P CheckReadme.cmake
file(READ "${README}" readme)
foreach(path IN LISTS FILES)
  file(STRINGS "${path}" lines)
  set(block "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      string(APPEND block "\n")
    else()
      string(APPEND block "    ${line}\n")
    endif()
  endforeach()
  string(FIND "${readme}" "${block}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${README} does not show ${path} as it stands")
  endif()
endforeach()
