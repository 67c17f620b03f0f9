# Writes the man page of oru6 and the package's changelog for the build's
# version (cmake -P; see packaging/CMakeLists.txt for the arguments).
file(STRINGS ${VERSION_FILE} VERSION LIMIT_COUNT 1)
if(NOT VERSION MATCHES "^([0-9]+\\.[0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "no version in ${VERSION_FILE}")
endif()
set(VERSION_SHORT ${CMAKE_MATCH_1})
set(BUILD ${CMAKE_MATCH_2})

# Dates from the last commit when there is one, so a rebuild of the same
# commit gives the same files.
set(epoch "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(epoch MATCHES "^[0-9]+$")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})  # string(TIMESTAMP) honours it
endif()
string(TIMESTAMP DATE "%Y-%m-%d" UTC)
string(TIMESTAMP CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

# English summary and description of the AppStream file (the elements
# without xml:lang), as roff.
file(READ ${METAINFO} xml)
function(xml_text in out)
  string(REGEX REPLACE "[ \t\r\n]+" " " t "${in}")
  string(STRIP "${t}" t)
  string(REPLACE "&lt;" "<" t "${t}")
  string(REPLACE "&gt;" ">" t "${t}")
  string(REPLACE "&amp;" "&" t "${t}")
  string(REPLACE "\\" "\\e" t "${t}")
  string(REPLACE "-" "\\-" t "${t}")
  string(REGEX REPLACE "^[.']" "\\\\&." t "${t}")
  set(${out} "${t}" PARENT_SCOPE)
endfunction()
string(REGEX MATCH "<summary>([^<]*)</summary>" _ "${xml}")
xml_text("${CMAKE_MATCH_1}" SUMMARY)
string(REGEX MATCH "<description>(.*)</description>" _ "${xml}")
set(description_xml "${CMAKE_MATCH_1}")
set(DESCRIPTION "")
string(REGEX MATCHALL "<(p|li)>[^<]*</(p|li)>" items "${description_xml}")
foreach(item ${items})
  string(REGEX MATCH "^<(p|li)>([^<]*)<" _ "${item}")
  set(kind ${CMAKE_MATCH_1})
  xml_text("${CMAKE_MATCH_2}" text)
  if(kind STREQUAL "p")
    string(APPEND DESCRIPTION ".PP\n${text}\n")
  else()
    string(APPEND DESCRIPTION ".IP \\(bu 2\n${text}\n")
  endif()
endforeach()
string(REGEX REPLACE "^\\.PP\n" "" DESCRIPTION "${DESCRIPTION}")
string(REGEX REPLACE "\n$" "" DESCRIPTION "${DESCRIPTION}")
if(SUMMARY STREQUAL "" OR DESCRIPTION STREQUAL "")
  message(FATAL_ERROR "${METAINFO}: no English summary or description")
endif()

file(MAKE_DIRECTORY ${MAN_DIR} ${DOC_DIR})
configure_file(${TEMPLATE} ${MAN_DIR}/oru6.1 @ONLY)
file(WRITE ${DOC_DIR}/changelog
     "oru6 (${VERSION}) unstable; urgency=medium\n\n"
     "  * Oru ${VERSION_SHORT}, build ${BUILD}.\n\n"
     " -- ${MAINTAINER}  ${CHANGELOG_DATE}\n")
foreach(f ${MAN_DIR}/oru6.1 ${DOC_DIR}/changelog)
  execute_process(COMMAND gzip -9nf ${f} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${f} failed")
  endif()
endforeach()
