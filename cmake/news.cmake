# NEWS, the one place the releases' dates and what changed for players are
# written:
#   Nuporo VERSION (YYYY-MM-DD)
#
#   - a change players see, on one line or continued on indented lines
# The newest must be this version (project() in CMakeLists.txt), so a
# version bumped without its entry stops the configure. Sets
# NUPORO_RELEASE_DATE (the newest's date) and NUPORO_RELEASES_XML (every
# release as the listing's <release> elements).
function(nuporo_read_news file)
  file(STRINGS ${file} lines ENCODING UTF-8)
  set(xml "")
  set(newest "")
  set(item "")
  set(open FALSE)
  list(APPEND lines "")  # the file's end ends the last item
  foreach(line IN LISTS lines)
    if(item AND line MATCHES "^  +(.*)$")
      string(APPEND item " ${CMAKE_MATCH_1}")
      continue()
    endif()
    if(item)
      nuporo_xml_text("${item}" text)
      string(APPEND xml "          <li>${text}</li>\n")
      set(item "")
    endif()
    if(open AND line MATCHES "^- (.+)$")
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Nuporo ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
      if(open)
        string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
      else()
        set(newest ${CMAKE_MATCH_1})
        set(date ${CMAKE_MATCH_2})
      endif()
      string(APPEND xml "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\">\n"
                        "      <description>\n        <ul>\n")
      set(open TRUE)
    endif()
  endforeach()
  if(open)
    string(APPEND xml "        </ul>\n      </description>\n    </release>")
  endif()
  if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file}: the newest release is '${newest}', not ${PROJECT_VERSION} (CMakeLists.txt): "
                        "write its entry, 'Nuporo ${PROJECT_VERSION} (YYYY-MM-DD)' and what changed, at the top")
  endif()
  set(NUPORO_RELEASE_DATE ${date} PARENT_SCOPE)
  set(NUPORO_RELEASES_XML "${xml}" PARENT_SCOPE)
endfunction()

function(nuporo_xml_text text result)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

