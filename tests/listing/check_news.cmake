# NEWS read into the release's date and the listing's releases: the newest
# entry's date, every entry in order with its items (continued lines joined,
# XML's own characters escaped), and a configure stopped, naming NEWS, when
# the newest entry is not the version in CMakeLists.txt.
#   cmake -DSOURCE=... -DFIXTURE=... -P check_news.cmake
cmake_policy(VERSION 3.25)
include(${SOURCE}/cmake/news.cmake)

# The reader run on the fixture as a configure runs it, with this version in
# project(): in a child, since a mismatch stops it.
function(read version out rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -DPROJECT_VERSION=${version} -DSOURCE=${SOURCE}
                          -DNEWS=${FIXTURE} -P ${CMAKE_CURRENT_LIST_FILE}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  set(${out} "${output}" PARENT_SCOPE)
  set(${rc} "${status}" PARENT_SCOPE)
endfunction()

if(NEWS)  # the child: print what the reader made of the fixture
  nuporo_read_news(${NEWS})
  message("date=${NUPORO_RELEASE_DATE}\n${NUPORO_RELEASES_XML}")
  return()
endif()

read(0.2.0 out rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "reading ${FIXTURE} failed:\n${out}")
endif()
string(CONCAT want
  "date=2027-03-01\n"
  "    <release version=\"0.2.0\" date=\"2027-03-01\">\n"
  "      <description>\n        <ul>\n"
  "          <li>Louder &lt;explosions&gt; &amp; a longer tune.</li>\n"
  "          <li>One line.</li>\n"
  "        </ul>\n      </description>\n    </release>\n"
  "    <release version=\"0.1.0\" date=\"2026-12-19\">\n"
  "      <description>\n        <ul>\n"
  "          <li>The first release.</li>\n"
  "        </ul>\n      </description>\n    </release>\n")
if(NOT out STREQUAL want)
  message(FATAL_ERROR "${FIXTURE} read as\n${out}\nnot\n${want}")
endif()

# A version bumped without its entry: the configure stops and says where.
read(0.3.0 out rc)
# CMake wraps the message where the fixture's path makes it long: read as one line.
string(REGEX REPLACE "[ \n]+" " " flat "${out}")
if(rc EQUAL 0 OR NOT flat MATCHES "two_releases: the newest release is '0.2.0', not 0.3.0")
  message(FATAL_ERROR "a version without its NEWS entry was let through (status ${rc}):\n${out}")
endif()
